# Scale communication: link layer, command set and connection management.
pondra_area_library(pondra_core_comms FOLDERS comms DEPS pondra_core_base Qt6::SerialPort)

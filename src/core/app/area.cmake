# The desktop program's rules that need no window: file-name choices, command enabling, the
# location tree's texts, serial port names, notes files and the gettext catalogues.
pondra_area_library(pondra_core_app FOLDERS app DEPS pondra_core_base pondra_core_analysis Qt6::SerialPort)

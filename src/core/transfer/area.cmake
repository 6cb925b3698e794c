# The daily data transfer: reads yesterday's data of each scale into the scale data file and
# drains the visit logs into the animal database.
pondra_area_library(pondra_core_transfer FOLDERS transfer DEPS pondra_core_comms pondra_core_animals pondra_core_base)

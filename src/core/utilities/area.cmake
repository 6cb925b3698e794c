# The data file utilities: merge, extract, export and delete chosen days of the scale data file.
pondra_area_library(pondra_core_utilities FOLDERS utilities DEPS pondra_core_base)

# The herd analyses: every window's computations, chart- and widget-free.
pondra_area_library(pondra_core_analysis FOLDERS analysis DEPS pondra_core_base)

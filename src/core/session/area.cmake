# The farm session: the one owner of the program's state that the desktop program's windows and
# pondra-cli share, announcing every change.
pondra_area_library(pondra_core_session FOLDERS session
  DEPS pondra_core_app pondra_core_transfer pondra_core_comms pondra_core_animals pondra_core_analysis pondra_core_base)

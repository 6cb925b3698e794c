pondra_test_area(test_analysis analysis pondra_core_analysis)
if(TARGET test_analysis AND TARGET pondra-cli)
  add_dependencies(test_analysis pondra-cli)  # the report command is tested through the real program
endif()

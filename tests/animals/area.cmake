pondra_test_area(test_animals animals pondra_core_animals)
if(TARGET test_animals)
  # The command-line tests run the built pondra-cli.
  add_dependencies(test_animals pondra-cli)
endif()

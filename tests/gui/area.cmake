pondra_test_area(test_gui gui pondra_gui)
if(TARGET test_gui)
  # The widgets find the catalogues and the help where the build lays them out.
  target_compile_definitions(test_gui PRIVATE
    PONDRA_TEST_SHARE_DIR="${PROJECT_BINARY_DIR}/share/pondra" PONDRA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The catalogues: every text of the sources is in the template, and every language is complete.
find_program(MSGCMP_EXECUTABLE msgcmp)
find_program(XGETTEXT_EXECUTABLE xgettext)
if(MSGCMP_EXECUTABLE AND XGETTEXT_EXECUTABLE)
  add_test(NAME po_template_current COMMAND ${CMAKE_COMMAND}
    -DXGETTEXT=${XGETTEXT_EXECUTABLE} -DMSGCMP=${MSGCMP_EXECUTABLE}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/fresh.pot
    -P ${CMAKE_CURRENT_SOURCE_DIR}/gui/CheckTemplate.cmake)
  foreach(code en es de nl fr ja zh ko ru da sv pt it)
    add_test(NAME po_complete_${code}
      COMMAND ${MSGCMP_EXECUTABLE} ${PROJECT_SOURCE_DIR}/po/${code}.po ${PROJECT_SOURCE_DIR}/po/pondra.pot)
  endforeach()
endif()

# The start-up transfer runs against the scale simulator.
if(TARGET test_gui AND TARGET pondra-scalesim)
  add_dependencies(test_gui pondra-scalesim)
endif()
# The data utilities' and analysis windows are checked against what the real pondra-cli writes.
if(TARGET test_gui AND TARGET pondra-cli)
  add_dependencies(test_gui pondra-cli)
endif()

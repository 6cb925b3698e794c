# Installs the build into DEST with DESTDIR, as a package would, and checks that the installed
# programs run and find their catalogues and help beside their own bin folder.
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(usr ${DEST}/usr)
foreach(file bin/pondra bin/pondra-cli bin/pondra-scalesim
    share/pondra/locale/de/LC_MESSAGES/pondra.mo share/pondra/help/index.html share/pondra/help/pondra.css
    share/pondra/help/screens/main-window.png
    share/applications/org.ferrault.pondra.desktop share/metainfo/org.ferrault.pondra.metainfo.xml
    share/icons/hicolor/scalable/apps/org.ferrault.pondra.svg share/man/man1/pondra-cli.1.gz
    share/man/man1/pondra-scalesim.1.gz share/man/man1/pondra.1.gz)
  if(NOT EXISTS ${usr}/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()
# Every translated help folder the build laid out.
file(GLOB translated_help RELATIVE ${BUILD_DIR} ${BUILD_DIR}/share/pondra/help/*/index.html)
foreach(file ${translated_help})
  if(NOT EXISTS ${usr}/${file})
    message(FATAL_ERROR "not installed: /usr/${file}")
  endif()
endforeach()

# The programs must not lean on the build's folders: the test settings pointing there are cleared.
set(clean_env ${CMAKE_COMMAND} -E env --unset=PONDRA_LOCALE_DIR --unset=PONDRA_HELP_DIR)
execute_process(COMMAND ${clean_env} ${usr}/bin/pondra-cli --help
  RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0 OR NOT help MATCHES "Usage: pondra-cli")
  message(FATAL_ERROR "the installed pondra-cli --help failed (${result}): ${help}")
endif()

execute_process(COMMAND ${clean_env} ${usr}/bin/pondra-cli paths
  RESULT_VARIABLE result OUTPUT_VARIABLE paths ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed pondra-cli does not find its files: ${errors}")
endif()
foreach(expected "catalogues: ${usr}/share/pondra/locale\n" "help: ${usr}/share/pondra/help/index.html\n")
  string(FIND "${paths}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected \"${expected}\" from the installed pondra-cli paths, got:\n${paths}")
  endif()
endforeach()

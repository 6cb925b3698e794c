# gettext catalogues: po/<code>.po compiled with msgfmt into
# share/pondra/locale/<code>/LC_MESSAGES/pondra.mo. The target pondra-update-po extracts the
# texts of the sources into po/pondra.pot and merges them into every catalogue.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
find_program(XGETTEXT_EXECUTABLE xgettext)
find_program(MSGMERGE_EXECUTABLE msgmerge)
find_program(MSGEN_EXECUTABLE msgen)

set(PONDRA_LANGUAGES en es de nl da pt fr sv it ja zh ko ru)
set(PONDRA_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(PONDRA_LOCALE_DIR ${PONDRA_SHARE_DIR}/locale)

set(mo_files)
foreach(code ${PONDRA_LANGUAGES})
  set(mo ${PONDRA_LOCALE_DIR}/${code}/LC_MESSAGES/pondra.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PONDRA_LOCALE_DIR}/${code}/LC_MESSAGES
    COMMAND ${MSGFMT_EXECUTABLE} --check-format -o ${mo} ${PONDRA_PO_DIR}/${code}.po
    DEPENDS ${PONDRA_PO_DIR}/${code}.po VERBATIM)
  list(APPEND mo_files ${mo})
endforeach()
add_custom_target(pondra_translations ALL DEPENDS ${mo_files})
install(DIRECTORY ${PONDRA_LOCALE_DIR} DESTINATION share/pondra)

set(PONDRA_ROOT ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/TranslatedSources.cmake)
if(XGETTEXT_EXECUTABLE AND MSGMERGE_EXECUTABLE)
  set(merge_commands)
  foreach(code ${PONDRA_LANGUAGES})
    list(APPEND merge_commands COMMAND ${MSGMERGE_EXECUTABLE} --quiet --update --backup=none --no-fuzzy-matching
      ${PONDRA_PO_DIR}/${code}.po ${PONDRA_PO_DIR}/pondra.pot)
  endforeach()
  # The English catalogue holds every text as written, so it is complete without translating.
  if(MSGEN_EXECUTABLE)
    list(APPEND merge_commands COMMAND ${MSGEN_EXECUTABLE} --output-file=${PONDRA_PO_DIR}/en.po ${PONDRA_PO_DIR}/en.po)
  endif()
  add_custom_target(pondra-update-po
    COMMAND ${XGETTEXT_EXECUTABLE} ${PONDRA_XGETTEXT_ARGS} -o ${PONDRA_PO_DIR}/pondra.pot ${PONDRA_TRANSLATED_SOURCES}
    ${merge_commands}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endif()

# gettext catalogues: po/<code>.po compiled with msgfmt into
# share/pondra/locale/<code>/LC_MESSAGES/pondra.mo. The target pondra-update-po extracts the
# texts of the sources into po/pondra.pot and merges them into every catalogue.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
find_program(XGETTEXT_EXECUTABLE xgettext)
find_program(MSGMERGE_EXECUTABLE msgmerge)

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

# The keywords that mark translatable texts in the sources.
set(PONDRA_XGETTEXT_ARGS --language=C++ --from-code=UTF-8 --no-location --sort-output
  --keyword=tr --keyword=QT_TR_NOOP --keyword=translate:2 --keyword=QT_TRANSLATE_NOOP:2
  --package-name=Pondra --msgid-bugs-address=)
set(PONDRA_TRANSLATED_SOURCES_GLOB
  ${PROJECT_SOURCE_DIR}/src/gui/*.cpp ${PROJECT_SOURCE_DIR}/src/gui/*.h
  ${PROJECT_SOURCE_DIR}/src/app/*.cpp ${PROJECT_SOURCE_DIR}/src/core/app/*.cpp
  ${PROJECT_SOURCE_DIR}/src/reports/*.cpp)
if(XGETTEXT_EXECUTABLE AND MSGMERGE_EXECUTABLE)
  file(GLOB_RECURSE translated_sources CONFIGURE_DEPENDS ${PONDRA_TRANSLATED_SOURCES_GLOB})
  set(merge_commands)
  foreach(code ${PONDRA_LANGUAGES})
    list(APPEND merge_commands COMMAND ${MSGMERGE_EXECUTABLE} --quiet --update --backup=none --no-fuzzy-matching
      ${PONDRA_PO_DIR}/${code}.po ${PONDRA_PO_DIR}/pondra.pot)
  endforeach()
  add_custom_target(pondra-update-po
    COMMAND ${XGETTEXT_EXECUTABLE} ${PONDRA_XGETTEXT_ARGS} -o ${PONDRA_PO_DIR}/pondra.pot ${translated_sources}
    ${merge_commands}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endif()

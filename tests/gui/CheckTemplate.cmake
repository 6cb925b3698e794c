# Fails when a translatable text of the sources is missing from po/pondra.pot.
set(PONDRA_ROOT ${SOURCE_DIR})
include(${SOURCE_DIR}/src/gui/TranslatedSources.cmake)
execute_process(COMMAND ${XGETTEXT} ${PONDRA_XGETTEXT_ARGS} -o ${OUT} ${PONDRA_TRANSLATED_SOURCES}
  RESULT_VARIABLE extracted ERROR_QUIET)
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
execute_process(COMMAND ${MSGCMP} --use-untranslated ${SOURCE_DIR}/po/pondra.pot ${OUT} RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "po/pondra.pot misses texts of the sources: build the target pondra-update-po")
endif()

# Where the translatable texts are and how xgettext finds them; shared by the catalogue targets
# and the test that keeps po/pondra.pot current. Expects PONDRA_ROOT (the source folder).
set(PONDRA_XGETTEXT_ARGS --language=C++ --from-code=UTF-8 --no-location --sort-output
  --keyword=tr --keyword=QT_TR_NOOP --keyword=translate:2 --keyword=QT_TRANSLATE_NOOP:2
  --package-name=Pondra)
file(GLOB PONDRA_TRANSLATED_SOURCES
  ${PONDRA_ROOT}/src/gui/*.cpp ${PONDRA_ROOT}/src/gui/*.h ${PONDRA_ROOT}/src/gui/framework/*.cpp
  ${PONDRA_ROOT}/src/app/*.cpp
  ${PONDRA_ROOT}/src/core/app/*.cpp ${PONDRA_ROOT}/src/reports/*.cpp)

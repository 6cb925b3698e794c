# Where the translatable texts are and how xgettext finds them; shared by the catalogue targets
# and the test that keeps po/pondra.pot current. Expects PONDRA_ROOT (the source folder).
set(PONDRA_XGETTEXT_ARGS --language=C++ --from-code=UTF-8 --no-location --sort-output
  --keyword=tr --keyword=QT_TR_NOOP --keyword=translate:2 --keyword=QT_TRANSLATE_NOOP:2
  --package-name=Pondra)
# The core's texts are every area's, under the one context "pondra" (common/Texts.h).
file(GLOB_RECURSE PONDRA_TRANSLATED_SOURCES
  ${PONDRA_ROOT}/src/gui/*.cpp ${PONDRA_ROOT}/src/gui/*.h ${PONDRA_ROOT}/src/app/*.cpp
  ${PONDRA_ROOT}/src/core/*.cpp ${PONDRA_ROOT}/src/core/*.h ${PONDRA_ROOT}/src/cli/*.cpp
  ${PONDRA_ROOT}/src/reports/*.cpp)
# A stable order keeps the template the same on every machine.
list(SORT PONDRA_TRANSLATED_SOURCES)

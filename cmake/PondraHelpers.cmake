# Each area of the program is one folder whose sources are gathered automatically,
# so a new file needs no edit of a shared list.

# pondra_area_library(NAME FOLDERS dir... DEPS target...): a static library of the folders' sources.
function(pondra_area_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(sources)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/core)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pondra_test_area(NAME FOLDER DEPS...): one GoogleTest program of FOLDER's tests, run by ctest.
function(pondra_test_area name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE pondra_test_support GTest::gtest GTest::gmock ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    # One value per property: the module splits a list value into separate properties.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "PONDRA_BIN_DIR=set:${PROJECT_BINARY_DIR}/bin")
endfunction()

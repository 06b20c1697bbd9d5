# zv_add_test(NAME [SERIAL] SOURCES file... LIBS lib...)
# One GoogleTest program, its cases registered with CTest one by one. SERIAL
# cases run alone, for those that measure the real clock.
function(zv_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  set(properties)
  if(T_SERIAL)
    set(properties PROPERTIES RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Parameter values would make unstable names (some print as raw bytes).
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES ${properties})
endfunction()

# Helpers shared by the test programs, included as "tests/support/...".
add_library(zv_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/pcx_fixture.cpp)
target_include_directories(zv_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zv_test_support PUBLIC zv_codecs GTest::gtest)

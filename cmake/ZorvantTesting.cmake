# The properties of a test that opens a real window: it keeps to the real
# clock, so it runs alone; and under the sanitizers its leak check is off,
# since the X, GL and sound drivers that SDL loads are unloaded again before
# the check at exit, so their leaks can be neither named nor suppressed (the
# headless tests check our own code for leaks).
set(ZORVANT_WINDOW_TEST_PROPERTIES RUN_SERIAL TRUE)
if(ZORVANT_SANITIZE)
  list(APPEND ZORVANT_WINDOW_TEST_PROPERTIES ENVIRONMENT
       "ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1:check_initialization_order=1")
endif()

# zv_add_test(NAME [WINDOW] SOURCES file... LIBS lib...)
# One GoogleTest program, its cases registered with CTest one by one. WINDOW
# for a program whose cases open a real window.
function(zv_add_test name)
  cmake_parse_arguments(T "WINDOW" "" "SOURCES;LIBS" ${ARGN})
  set(properties)
  if(T_WINDOW)
    set(properties PROPERTIES ${ZORVANT_WINDOW_TEST_PROPERTIES})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Parameter values would make unstable names (some print as raw bytes).
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES ${properties})
endfunction()

# Helpers shared by the test programs, included as "tests/support/...".
add_library(zv_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/pcx_fixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/timeline.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/recording_text.cpp)
target_include_directories(zv_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zv_test_support PUBLIC zv_codecs zv_machine GTest::gtest PRIVATE ZLIB::ZLIB)

# The game in a web page, built with emscripten (scripts/web.sh): the same
# libraries as the desktop build on the web machine, the page in
# ${CMAKE_BINARY_DIR}/page. The build's tools and data files come from a
# native build, the libraries from Debian's source packages, built by
# scripts/web.sh.
set(ZORVANT_HOST_BUILD "" CACHE PATH "The native build whose tools and data files the page uses")
set(ZORVANT_WEB_DEPS "" CACHE PATH "The libraries scripts/web.sh built from Debian's sources")
if(NOT IS_DIRECTORY "${ZORVANT_HOST_BUILD}/run" OR NOT IS_DIRECTORY "${ZORVANT_WEB_DEPS}/lib")
  message(FATAL_ERROR "Build the page with scripts/web.sh: it needs a native build and the libraries")
endif()

# The C++20 algorithms emscripten's library lacks.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/compat/std_algorithms.h>")
# The game ends by throwing ProgramExit.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

foreach(tool bankgen fontgen)
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${ZORVANT_HOST_BUILD}/bin/${tool})
endforeach()

# zv_web_library(<target> <archive>): one of the libraries from Debian's sources.
function(zv_web_library target archive)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${ZORVANT_WEB_DEPS}/lib/${archive}
                        INTERFACE_INCLUDE_DIRECTORIES ${ZORVANT_WEB_DEPS}/include)
endfunction()
zv_web_library(PkgConfig::ADPLUG libadplug_opl.a)
zv_web_library(ZLIB::ZLIB libz.a)
zv_web_library(PNG::PNG libpng.a)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
# One thread: the music device's queue has its two sides on it.
add_library(Threads::Threads INTERFACE IMPORTED)

set(ZORVANT_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(ZORVANT_WEB_DATA_DIR ${ZORVANT_HOST_BUILD}/run)

add_subdirectory(platform)
add_subdirectory(intro)
add_subdirectory(game)

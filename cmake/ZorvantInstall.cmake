# What `cmake --install` puts under its prefix: the two programs in
# libexec/zorvant, the data files in share/zorvant, the launcher `zorvant`
# (which plays the game in the player's own folder, linked to both), the
# desktop entry, the icon in several sizes, the AppStream metainfo and the
# man page, and the screenshots where the gallery has made them. The sources
# of the launcher, the desktop entry, the metainfo and the man page are in
# assets/install.
include(GNUInstallDirs)

set(install_sources ${PROJECT_SOURCE_DIR}/assets/install)
set(install_build ${CMAKE_BINARY_DIR}/install-files)
set(programs_dir ${CMAKE_INSTALL_LIBEXECDIR}/zorvant)
set(data_dir ${CMAKE_INSTALL_DATADIR}/zorvant)

# zv_launcher(<file> <programs folder> <data folder>): the launcher, with
# both folders relative to where it lies.
function(zv_launcher file programs data)
  set(ZORVANT_PROGRAMS ${programs})
  set(ZORVANT_DATA ${data})
  configure_file(${install_sources}/zorvant.in ${file} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()

# The installed launcher, and one in the build folder that plays from build/run.
file(RELATIVE_PATH programs_from_bin /${CMAKE_INSTALL_BINDIR} /${programs_dir})
file(RELATIVE_PATH data_from_bin /${CMAKE_INSTALL_BINDIR} /${data_dir})
zv_launcher(${install_build}/zorvant ${programs_from_bin} ${data_from_bin})
zv_launcher(${CMAKE_BINARY_DIR}/zorvant run run)

# The screenshots, the menu and a game in play in 4:3, are made by the
# gallery target and installed when it has made them. The metainfo can name
# them only by a web address, which the project does not have yet: where
# someone puts them on the web, ZORVANT_SCREENSHOT_URL is the folder's.
set(ZORVANT_SCREENSHOT_URL "" CACHE STRING "The web folder of the screenshots, for the metainfo")
set(screenshots menu play)
set(ZORVANT_METAINFO_SCREENSHOTS "")
if(ZORVANT_SCREENSHOT_URL)
  set(captions "The main menu" "A game in play")
  string(APPEND ZORVANT_METAINFO_SCREENSHOTS "  <screenshots>\n")
  foreach(shot caption IN ZIP_LISTS screenshots captions)
    set(kind "")
    if(shot STREQUAL "menu")
      set(kind " type=\"default\"")
    endif()
    string(APPEND ZORVANT_METAINFO_SCREENSHOTS "    <screenshot${kind}>\n"
           "      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"640\" height=\"480\">"
           "${ZORVANT_SCREENSHOT_URL}/${shot}.png</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND ZORVANT_METAINFO_SCREENSHOTS "  </screenshots>")
endif()
foreach(shot ${screenshots})
  install(FILES ${CMAKE_BINARY_DIR}/screenshots/${shot}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvant/screenshots OPTIONAL)
endforeach()
configure_file(${install_sources}/zorvant.metainfo.xml.in
               ${install_build}/${ZORVANT_APP_ID}.metainfo.xml @ONLY)
configure_file(${install_sources}/zorvant.desktop.in ${install_build}/${ZORVANT_APP_ID}.desktop
               @ONLY)
configure_file(${install_sources}/zorvant.6 ${install_build}/zorvant.6 @ONLY)

# The icon: the title program's robot, drawn by artgen at each size.
set(icon_sizes 16 24 32 48 64 128 256)
set(icons)
foreach(size ${icon_sizes})
  set(icon ${install_build}/icons/${size}x${size}/${ZORVANT_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${install_build}/icons/${size}x${size}
    COMMAND artgen icon-${size} ${PROJECT_SOURCE_DIR}/assets/art ${icon}
    DEPENDS artgen ${PROJECT_SOURCE_DIR}/assets/art/robot.txt
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icons})

# The window's icon: the 64x64 one, built into the programs.
set(window_icon ${install_build}/icons/64x64/${ZORVANT_APP_ID}.png)
set(window_icon_source ${install_build}/window_icon.cpp)
add_custom_command(
  OUTPUT ${window_icon_source}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${window_icon} -DOUTPUT=${window_icon_source}
          -P ${PROJECT_SOURCE_DIR}/cmake/EmbedWindowIcon.cmake
  DEPENDS ${window_icon} ${PROJECT_SOURCE_DIR}/cmake/EmbedWindowIcon.cmake
  COMMENT "Building the window's icon into the programs"
  VERBATIM)
add_library(zv_window_icon STATIC ${window_icon_source})
target_include_directories(zv_window_icon PRIVATE ${PROJECT_SOURCE_DIR})

install(TARGETS zorvant zintro RUNTIME DESTINATION ${programs_dir})
get_property(data_files GLOBAL PROPERTY ZORVANT_DATA_FILES)
install(FILES ${data_files} DESTINATION ${data_dir})
install(PROGRAMS ${install_build}/zorvant DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${install_build}/${ZORVANT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${install_build}/${ZORVANT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${install_build}/zorvant.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

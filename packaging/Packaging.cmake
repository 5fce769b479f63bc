# Installing the game for the whole system, to any prefix (`cmake --install`),
# and what the Debian package is made of (packaging/build-deb, run by
# scripts/package, makes the package from such an install):
#
#   games/gridgoal               -> ../lib/games/gridgoal/Gridgoal
#   games/gridgoal-reg, games/gridgoal-engine
#   lib/games/gridgoal/          the program, and its help beside it, where
#                                it looks for it, as links into share/help:
#     Gridgoal.chm               -> ../../../share/help/C/gridgoal/Gridgoal.chm
#     help                       -> ../../../share/help/C/gridgoal/html
#   share/help/C/gridgoal/       Gridgoal.chm, and the help's pages in html/
#   share/games/gridgoal/bench/  the positions of `gridgoal-engine bench`
#   share/applications, share/mime/packages, share/icons/hicolor,
#   share/metainfo, share/man, share/doc/gridgoal
#
# The programs are in games/ as Debian wants games; the program itself lives
# apart because the help is looked for beside it. The desktop entries are
# written when they are installed, so that they run the program of the
# prefix they are installed to. A layout for the Linux desktop: other
# systems install nothing from here.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)
set(GRIDGOAL_GAMES_DIR games)
set(GRIDGOAL_PROGRAM_DIR lib/games/gridgoal)
set(GRIDGOAL_HELP_DIR ${CMAKE_INSTALL_DATADIR}/help/C/gridgoal)
set(GRIDGOAL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/gridgoal)
set(GRIDGOAL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/gridgoal)
# The game's AppStream id and where its screenshot is published. The
# project has no domain of its own yet: like the package's maintainer
# address, these stand on velmora.invalid until it has one.
set(GRIDGOAL_APPSTREAM_ID invalid.velmora.gridgoal)
set(GRIDGOAL_SCREENSHOT_URL "https://gridgoal.velmora.invalid/screenshot.png"
    CACHE STRING "Where docs/screenshot.png is published, for software centres")
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${staged})

# The package's version is the changelog's; it must be the program's. The
# date of its entry is the release's date.
file(STRINGS ${packaging}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^gridgoal \\(${GRIDGOAL_PRODUCT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not start with version ${GRIDGOAL_PRODUCT_VERSION}: "
                      "${changelog_head}")
endif()
file(STRINGS ${packaging}/debian/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/debian/changelog: no date in \"${changelog_trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(LENGTH "${day}" day_length)
if(day_length EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(GRIDGOAL_RELEASE_DATE ${year}-${month}-${day})

# The programs, and the links that put the game among the games.
install(TARGETS Gridgoal RUNTIME DESTINATION ${GRIDGOAL_PROGRAM_DIR})
install(TARGETS gridgoal-reg gridgoal-engine RUNTIME DESTINATION ${GRIDGOAL_GAMES_DIR})
function(gridgoal_install_link name target destination)
  file(CREATE_LINK ${target} ${staged}/links/${destination}/${name} SYMBOLIC)
  install(FILES ${staged}/links/${destination}/${name} DESTINATION ${destination})
endfunction()
file(MAKE_DIRECTORY ${staged}/links/${GRIDGOAL_GAMES_DIR} ${staged}/links/${GRIDGOAL_PROGRAM_DIR})
gridgoal_install_link(gridgoal ../${GRIDGOAL_PROGRAM_DIR}/Gridgoal ${GRIDGOAL_GAMES_DIR})

# The help: architecture-independent, so in share/, and found beside the
# program through two links.
install(FILES ${CMAKE_BINARY_DIR}/Gridgoal.chm DESTINATION ${GRIDGOAL_HELP_DIR})
foreach(page ${GRIDGOAL_HELP_SOURCES})
  install(FILES ${CMAKE_BINARY_DIR}/help/${page} DESTINATION ${GRIDGOAL_HELP_DIR}/html)
endforeach()
gridgoal_install_link(Gridgoal.chm ../../../${GRIDGOAL_HELP_DIR}/Gridgoal.chm ${GRIDGOAL_PROGRAM_DIR})
gridgoal_install_link(help ../../../${GRIDGOAL_HELP_DIR}/html ${GRIDGOAL_PROGRAM_DIR})

# What `gridgoal-engine bench` reads when no file is named. A build for an
# installation points the engine at the installed copy (scripts/package does).
install(FILES ${CMAKE_SOURCE_DIR}/bench/positions.tsv ${CMAKE_SOURCE_DIR}/bench/medium-tail.tsv
        DESTINATION ${GRIDGOAL_DATA_DIR}/bench)

# The desktop: the menu entry, the entry that installs a player file, the
# player file type, the icons and the software centres' description. The
# entries name the program by its full path under the prefix installed to.
install(CODE "
  set(GRIDGOAL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${GRIDGOAL_GAMES_DIR}/gridgoal\")
  set(GRIDGOAL_PRODUCT_VERSION ${GRIDGOAL_PRODUCT_VERSION})
  foreach(entry gridgoal gridgoal-player-install)
    file(READ \"${packaging}/\${entry}.desktop.in\" text)
    string(CONFIGURE \"\${text}\" text @ONLY)
    file(WRITE \"${staged}/\${entry}.desktop\" \"\${text}\")
  endforeach()")
install(FILES ${staged}/gridgoal.desktop ${staged}/gridgoal-player-install.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/gridgoal-player.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/ui/icons/gridgoal.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/ui/icons/gridgoal.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-gridgoal-player.svg)
configure_file(${packaging}/gridgoal.metainfo.xml.in
               ${staged}/${GRIDGOAL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${GRIDGOAL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog, compressed as Debian wants them (gzip at
# its best, with no name or time stamp inside); the copyright; the README.
set(gzipped "")
foreach(source docs/man/gridgoal.6 docs/man/gridgoal-reg.1 docs/man/gridgoal-engine.1
               packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${staged}/${name}.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${source} > ${staged}/${name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND gzipped ${staged}/${name}.gz)
endforeach()
add_custom_target(gridgoal_package_docs ALL DEPENDS ${gzipped})
install(FILES ${staged}/gridgoal.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/gridgoal-reg.1.gz ${staged}/gridgoal-engine.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged}/changelog.gz ${packaging}/debian/copyright ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${GRIDGOAL_DOC_DIR})

# The Qt plugins the program loads as it runs, for the package's
# dependencies: the X11 platform (the icons are PNG images, which Qt reads
# without a plugin). Qt's own description of each plugin says where it is.
set(plugins QXcbIntegrationPlugin)
set(plugin_files "")
foreach(plugin ${plugins})
  find_package(Qt6${plugin} CONFIG REQUIRED PATHS ${Qt6Gui_DIR} NO_DEFAULT_PATH)
  string(APPEND plugin_files "$<TARGET_FILE:Qt6::${plugin}>\n")
endforeach()
file(GENERATE OUTPUT ${staged}/qt-plugins.txt CONTENT "${plugin_files}")

# Installing the game, and its Debian package (cpack -G DEB; see
# scripts/package). The program lives in lib/gridgoal with its help beside
# it, where it looks for it; bin/gridgoal starts it.
set(CMAKE_INSTALL_DOCDIR share/doc/gridgoal)
include(GNUInstallDirs)
set(GRIDGOAL_PACKAGE_PREFIX /usr)
set(GRIDGOAL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/gridgoal)
set(GRIDGOAL_PACKAGE_PROGRAM ${GRIDGOAL_PACKAGE_PREFIX}/${GRIDGOAL_PROGRAM_DIR}/Gridgoal)

install(TARGETS Gridgoal RUNTIME DESTINATION ${GRIDGOAL_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/Gridgoal.chm DESTINATION ${GRIDGOAL_PROGRAM_DIR})
foreach(page ${GRIDGOAL_HELP_SOURCES})
  install(FILES ${CMAKE_BINARY_DIR}/help/${page} DESTINATION ${GRIDGOAL_PROGRAM_DIR}/help)
endforeach()
install(TARGETS gridgoal-reg gridgoal-engine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${GRIDGOAL_PROGRAM_DIR}/Gridgoal ${CMAKE_BINARY_DIR}/packaging/gridgoal SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/gridgoal DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${CMAKE_SOURCE_DIR}/packaging/gridgoal.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/gridgoal.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/gridgoal-player-install.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/gridgoal-player-install.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/gridgoal.desktop
              ${CMAKE_BINARY_DIR}/packaging/gridgoal-player-install.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/gridgoal-player.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/ui/icons/gridgoal.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/src/app/ui/icons/gridgoal.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-gridgoal-player.svg)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME gridgoal)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${GRIDGOAL_PRODUCT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paper soccer against a friend or the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "Gridgoal is paper soccer on a grid of 9 x 13 points: two sides move the ball step by step, it bounces on touched points, and a side wins when it enters the goal it attacks. Play a friend at the same mouse or the computer at three levels, keep password-protected player profiles with statistics and high scores, and carry a profile to another computer in a player file.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${GRIDGOAL_PACKAGE_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Gridgoal developers <gridgoal@velmora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the program links: Qt's X11 platform and SVG icon
# engine (both plugins), and the fonts the windows use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, fonts-freefont-ttf, fonts-liberation, fonts-roboto-unhinted")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils")
set(CPACK_GENERATOR DEB)
include(CPack)

# What `cmake --install` puts where, and the Debian packages `cpack -G DEB`
# makes from it. Included at the end of the top-level CMakeLists.txt, after
# every program target exists.
#
# Installed layout (prefix /usr for the packages):
#   games/quelbrook                    launcher: runs the game from the player's
#                                      XDG data folder, where ./.vornixstate lands
#   libexec/quelbrook/quelbrook        the program
#   libexec/quelbrook/data  ->         relative link to the data folder, so the
#   share/quelbrook/data/              engine still finds "data" beside itself
#   share/applications/<id>.desktop, share/metainfo/<id>.metainfo.xml,
#   share/icons/hicolor/<n>x<n>/apps/<id>.png, share/man/man6/quelbrook.6.gz,
#   share/doc/quelbrook/{copyright,changelog.Debian.gz}
#   and for the score service (component "scores", when it is built):
#   sbin/quelbrook-scores, lib/systemd/system/quelbrook-scores.service,
#   share/man/man8/quelbrook-scores.8.gz,
#   share/doc/quelbrook-scores/{copyright,changelog.Debian.gz}
# A game started from the build folder (build/bin/quelbrook) keeps its data
# beside it and its state file in whatever folder it was started from.

include(GNUInstallDirs)

set(QUELBROOK_APP_ID "org.quelbrook.Quelbrook" CACHE STRING
    "Reverse-DNS id of the desktop entry, the icons and the AppStream metainfo")
set(QUELBROOK_HOMEPAGE "https://quelbrook.example.org/" CACHE STRING
    "Web page of the game (AppStream metainfo, Debian control)")
set(QUELBROOK_SCREENSHOTS_URL "${QUELBROOK_HOMEPAGE}screenshots/" CACHE STRING
    "Where docs/screenshots/ (play.png, menu.png) is published, for the AppStream metainfo")
set(QUELBROOK_INSTALL_GAMESDIR games CACHE STRING
    "Folder of the launcher, relative to the prefix or absolute (Debian keeps games in /usr/games)")
set(QUELBROOK_MAINTAINER "Quelbrook maintainers <maintainers@quelbrook.example.org>" CACHE STRING
    "Maintainer of the Debian packages")
# The date of this version: AppStream release and Debian changelog entry.
set(QUELBROOK_RELEASE_DATE "2026-12-15")
set(QUELBROOK_RELEASE_DATE_RFC2822 "Tue, 15 Dec 2026 12:00:00 +0000")

set(_pkg_dir ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)
set(_libexec ${CMAKE_INSTALL_LIBEXECDIR}/quelbrook)
set(_share ${CMAKE_INSTALL_DATADIR}/quelbrook)

# --- The game (component "game") ---------------------------------------------

install(TARGETS quelbrook RUNTIME DESTINATION ${_libexec} COMPONENT game)
install(DIRECTORY ${QUELBROOK_DATA_DIR}/ DESTINATION ${_share}/data COMPONENT game)

# The link from the program's folder to the data folder, relative so that the
# tree works under any prefix and inside a package.
file(RELATIVE_PATH _data_link ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quelbrook ${CMAKE_INSTALL_FULL_DATADIR}/quelbrook/data)
install(CODE "
  set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_libexec}/data\")
  message(STATUS \"Installing: \${_link} -> ${_data_link}\")
  file(REMOVE_RECURSE \"\${_link}\")
  file(CREATE_LINK \"${_data_link}\" \"\${_link}\" SYMBOLIC)
  " COMPONENT game)

# Files that name installed paths are configured twice: here, keeping the
# text @INSTALL_PREFIX@, and when installing, where `cmake --install --prefix`
# or CPack has chosen the prefix. <configured> lands in <destination>.
set(INSTALL_PREFIX "@INSTALL_PREFIX@")
function(quelbrook_install_with_prefix configured destination component)
  get_filename_component(_name ${configured} NAME)
  install(CODE "
    file(READ \"${configured}\" _text)
    string(REPLACE \"@INSTALL_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" _text \"\${_text}\")
    set(_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${_name}\")
    message(STATUS \"Installing: \${_file}\")
    file(WRITE \"\${_file}\" \"\${_text}\")
    " COMPONENT ${component})
endfunction()

# The launcher finds the program relative to its own real location.
if(IS_ABSOLUTE "${QUELBROOK_INSTALL_GAMESDIR}")
  set(_games_full ${QUELBROOK_INSTALL_GAMESDIR})
  set(QUELBROOK_LAUNCHER ${QUELBROOK_INSTALL_GAMESDIR}/quelbrook)
else()
  set(_games_full ${CMAKE_INSTALL_PREFIX}/${QUELBROOK_INSTALL_GAMESDIR})
  set(QUELBROOK_LAUNCHER ${INSTALL_PREFIX}/${QUELBROOK_INSTALL_GAMESDIR}/quelbrook)
endif()
file(RELATIVE_PATH QUELBROOK_LAUNCHER_TO_PROGRAM ${_games_full} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quelbrook/quelbrook)
configure_file(${_pkg_dir}/quelbrook.in ${_out}/quelbrook @ONLY)
install(PROGRAMS ${_out}/quelbrook DESTINATION ${QUELBROOK_INSTALL_GAMESDIR} COMPONENT game)

# The desktop entry runs the launcher by its full path: a desktop session's
# PATH need not hold the games folder.
configure_file(${_pkg_dir}/quelbrook.desktop.in ${_out}/install/${QUELBROOK_APP_ID}.desktop @ONLY)
quelbrook_install_with_prefix(${_out}/install/${QUELBROOK_APP_ID}.desktop ${CMAKE_INSTALL_DATADIR}/applications game)

configure_file(${_pkg_dir}/quelbrook.metainfo.xml.in ${_out}/${QUELBROOK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${QUELBROOK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# Icons: the frog card face (frame 4 of the sprite sheet, 128 x 128 at
# x 0, y 128) scaled to the usual hicolor sizes, made after the data folder.
find_program(QUELBROOK_CONVERT convert DOC "ImageMagick's convert (package imagemagick), draws the icons")
if(NOT QUELBROOK_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is missing: run tools/setup.sh (package imagemagick)")
endif()
set(_sheet ${QUELBROOK_DATA_DIR}/${QUELBROOK_GAME_NUMBER}/gfx.png)
set(_icons)
foreach(_size 16 32 48 64 128 256)
  set(_icon ${_out}/icons/${_size}x${_size}/${QUELBROOK_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_icon}
    COMMAND ${QUELBROOK_CONVERT} ${_sheet} -crop 128x128+0+128 +repage
            -filter Lanczos -resize ${_size}x${_size} -strip
            -define png:exclude-chunks=date,time PNG32:${_icon}
    DEPENDS ${_sheet}
    COMMENT "Drawing the ${_size} x ${_size} icon"
    VERBATIM)
  list(APPEND _icons ${_icon})
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps COMPONENT game)
endforeach()

# Man pages and the Debian changelog, compressed without name or time stamp.
configure_file(${_pkg_dir}/changelog.in ${_out}/changelog.Debian @ONLY)
set(_gz)
foreach(_page quelbrook.6 quelbrook-scores.8)
  add_custom_command(
    OUTPUT ${_out}/${_page}.gz
    COMMAND gzip -9nc ${_pkg_dir}/${_page} > ${_out}/${_page}.gz
    DEPENDS ${_pkg_dir}/${_page})
  list(APPEND _gz ${_out}/${_page}.gz)
endforeach()
add_custom_command(
  OUTPUT ${_out}/changelog.Debian.gz
  COMMAND gzip -9nc ${_out}/changelog.Debian > ${_out}/changelog.Debian.gz
  DEPENDS ${_out}/changelog.Debian)
list(APPEND _gz ${_out}/changelog.Debian.gz)

add_custom_target(install_files ALL DEPENDS ${_icons} ${_gz})
add_dependencies(install_files game_data)

install(FILES ${_out}/quelbrook.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${_pkg_dir}/copyright ${_out}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelbrook COMPONENT game)

# --- The score service (component "scores") ----------------------------------

if(TARGET quelbrook-scores)
  install(TARGETS quelbrook-scores RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT scores)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_SBINDIR}")
    set(QUELBROOK_SCORES_PROGRAM ${CMAKE_INSTALL_SBINDIR}/quelbrook-scores)
  else()
    set(QUELBROOK_SCORES_PROGRAM ${INSTALL_PREFIX}/${CMAKE_INSTALL_SBINDIR}/quelbrook-scores)
  endif()
  configure_file(${_pkg_dir}/quelbrook-scores.service.in ${_out}/install/quelbrook-scores.service @ONLY)
  quelbrook_install_with_prefix(${_out}/install/quelbrook-scores.service lib/systemd/system scores)
  install(FILES ${_pkg_dir}/copyright ${_out}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quelbrook-scores COMPONENT scores)
  install(FILES ${_out}/quelbrook-scores.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT scores)
endif()

# --- Debian packages: cpack -G DEB ------------------------------------------

set(CPACK_PACKAGE_NAME quelbrook)
set(CPACK_PACKAGE_VENDOR "Quelbrook")
set(CPACK_PACKAGE_CONTACT "${QUELBROOK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
if(TARGET quelbrook-scores)
  list(APPEND CPACK_COMPONENTS_ALL scores)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELBROOK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUELBROOK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quelbrook)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "memory game with a shoot-out
Sixteen cards lie face down. Steer a character over them with the keyboard,
a gamepad or the mouse and turn them two at a time: a matching pair scores
and flies away, a mismatched pair comes alive as two creatures that chase
the character until they are shot.

Three difficulties, local score tables and an optional online top five
from a score service (package quelbrook-scores).")

set(CPACK_DEBIAN_SCORES_PACKAGE_NAME quelbrook-scores)
set(CPACK_DEBIAN_SCORES_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SCORES_DESCRIPTION "score service for the Quelbrook game
An HTTP/1.0 service that accepts the scores the game submits and answers
with the online top five of every difficulty. It comes with a systemd unit
(not enabled) that runs it on 127.0.0.1:8642 with its database in
/var/lib/quelbrook-scores.")

include(CPack)

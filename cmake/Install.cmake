# Installing Corvane Prime (cmake --install) and its Debian package (cpack -G DEB):
#
#   bin/                              corvane, corvane-prime
#   share/corvane-prime/              what the programs read at run time (schemas,
#                                     deployment defaults, skins, help page)
#   share/applications/, share/icons/hicolor/, share/metainfo/
#                                     the desktop entry, the icons, the AppStream file
#   share/doc/corvane-prime/          copyright and changelog of the package
#
# Included at the end of the top CMakeLists.txt, when every program is defined.

include(GNUInstallDirs)

# --- where the programs find their shared files --------------------------------------
#
# An installed program reads <program folder>/../share/corvane-prime/ and nothing else.
# A program of the build tree has no such folder next to it: the build writes the marker
# file "corvane-build-share" next to every program it links, naming the source tree's
# share folder (src/base/SharedFiles.h). The install rules below copy the programs only,
# never the marker, so an installed program cannot reach the build or the source tree,
# and no path of the build machine is compiled into it.

file(RELATIVE_PATH CORVANE_SHARE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}")
if(NOT CORVANE_SHARE_FROM_BIN STREQUAL "../share")
  message(FATAL_ERROR "The programs look for their files in <bin folder>/../share/corvane-prime/: "
                      "CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_BINDIR}) and CMAKE_INSTALL_DATADIR "
                      "(${CMAKE_INSTALL_DATADIR}) must be the folders bin and share of one prefix.")
endif()

# corvane_executables(DIR OUT): every executable target defined in DIR and below it.
function(corvane_executables dir out)
  set(found)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    corvane_executables("${subdirectory}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

corvane_executables("${PROJECT_SOURCE_DIR}" CORVANE_EXECUTABLES)
set(CORVANE_PROGRAM_FOLDERS)
foreach(target ${CORVANE_EXECUTABLES})
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  list(APPEND CORVANE_PROGRAM_FOLDERS "${folder}")
endforeach()
list(REMOVE_DUPLICATES CORVANE_PROGRAM_FOLDERS)
foreach(folder ${CORVANE_PROGRAM_FOLDERS})
  file(GENERATE OUTPUT "${folder}/corvane-build-share" CONTENT "${PROJECT_SOURCE_DIR}/share\n")
endforeach()

# --- the programs and their shared files ---------------------------------------------

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/share/corvane-prime/" DESTINATION ${CMAKE_INSTALL_DATADIR}/corvane-prime)

# --- desktop integration (with the desktop program only) -----------------------------

set(CORVANE_ICON_SVG "${PROJECT_SOURCE_DIR}/share/icons/hicolor/scalable/apps/corvane-prime.svg")
set(CORVANE_ICON_SIZES 16 24 32 48 64 128 256)
set(CORVANE_METAINFO "${PROJECT_SOURCE_DIR}/share/metainfo/jp.tallowmere.corvaneprime.metainfo.xml")

file(READ "${CORVANE_METAINFO}" metainfo)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CORVANE_METAINFO}")
if(NOT metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(WARNING "${CORVANE_METAINFO} has no <release> entry for version ${PROJECT_VERSION}")
endif()

if(TARGET corvane-prime)
  install(TARGETS corvane-prime RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_SOURCE_DIR}/share/applications/corvane-prime.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES "${CORVANE_METAINFO}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES "${CORVANE_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The bitmap icons are rendered from the one SVG at build time.
  find_program(CORVANE_RSVG_CONVERT rsvg-convert)
  if(CORVANE_RSVG_CONVERT)
    set(pictures)
    foreach(size ${CORVANE_ICON_SIZES})
      set(folder "${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps")
      add_custom_command(
        OUTPUT "${folder}/corvane-prime.png"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${CORVANE_RSVG_CONVERT} --width=${size} --height=${size} --output "${folder}/corvane-prime.png"
                "${CORVANE_ICON_SVG}"
        DEPENDS "${CORVANE_ICON_SVG}"
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
      list(APPEND pictures "${folder}/corvane-prime.png")
      install(FILES "${folder}/corvane-prime.png" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(corvane_icons ALL DEPENDS ${pictures})
    set(CORVANE_ICONS_RENDERED ON)
  else()
    message(WARNING "rsvg-convert (librsvg2-bin, see scripts/setup) is missing: only the scalable icon is installed")
    set(CORVANE_ICONS_RENDERED OFF)
  endif()
endif()

# --- package documentation -----------------------------------------------------------

set(CORVANE_DOC_FOLDER "${CMAKE_BINARY_DIR}/package-doc")
file(MAKE_DIRECTORY "${CORVANE_DOC_FOLDER}")
# The date of the changelog entry: SOURCE_DATE_EPOCH when set (a reproducible build),
# else the day of configuring.
string(TIMESTAMP CORVANE_PACKAGE_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
set(CORVANE_PACKAGE_MAINTAINER "Corvane Prime developers <corvane-prime@tallowmere.jp>"
    CACHE STRING "The maintainer named in the Debian package")
file(CONFIGURE OUTPUT "${CORVANE_DOC_FOLDER}/copyright" @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Corvane Prime
Upstream-Contact: @CORVANE_PACKAGE_MAINTAINER@

Files: *
Copyright: 2026 Tallowmere
License: proprietary
 All rights reserved. This program may be used and copied only as its licence from
 Tallowmere allows.
")
file(CONFIGURE OUTPUT "${CORVANE_DOC_FOLDER}/changelog" @ONLY CONTENT
"corvane-prime (@PROJECT_VERSION@) unstable; urgency=medium

  * Corvane Prime @PROJECT_VERSION@.

 -- @CORVANE_PACKAGE_MAINTAINER@  @CORVANE_PACKAGE_DATE@
")
# Debian keeps the changelog compressed, without a time stamp in the gzip header.
find_program(CORVANE_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${CORVANE_DOC_FOLDER}/changelog.gz"
  COMMAND ${CORVANE_GZIP} -n -9 -c "${CORVANE_DOC_FOLDER}/changelog" > "${CORVANE_DOC_FOLDER}/changelog.gz"
  DEPENDS "${CORVANE_DOC_FOLDER}/changelog"
  VERBATIM)
add_custom_target(corvane_package_doc ALL DEPENDS "${CORVANE_DOC_FOLDER}/changelog.gz")
install(FILES "${CORVANE_DOC_FOLDER}/copyright" "${CORVANE_DOC_FOLDER}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane-prime)

# --- the Debian package: cpack -G DEB in the build folder ----------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane-prime)
set(CPACK_PACKAGE_VENDOR Tallowmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "rate Japanese horse races from speed indices\n"
    "Corvane Prime opens the race-day data archives (.lzh) of the data\n"
    "service, computes every runner's run indices and overall index under a\n"
    "profile, ranks and marks the runners, rates the race, forecasts its\n"
    "running and proposes bets, and shows it all as a race card. It keeps\n"
    "the run indices in an embedded Firebird database and exports its\n"
    "predictions as text, HTML and files for other programs.\n"
    "The package holds the desktop program corvane-prime and the\n"
    "command-line program corvane.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run
# time is named here: the embedded Firebird engine (a plugin of the client library).
# The windows' platform plugins (xcb, offscreen) come with libqt6gui6 and the TLS
# backend with libqt6network6, both found through the linked libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core")
# Not needed to run, but used when there: Qt's Japanese texts, the Wayland platform
# plugin and the SVG icon engine of the icon theme.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, libqt6svg6")
include(CPack)

# The test of the installed tree installs what the build made: all of it, first.
if(TARGET test_install)
  add_dependencies(test_install corvane_package_doc)
  if(TARGET corvane_icons)
    add_dependencies(test_install corvane_icons)
  endif()
endif()

# cmake/Install.cmake: installing Vinalis (cmake --install) and packaging it
# for Debian (cpack -G DEB, in the build folder).
#
# The layout under the prefix:
#
#   lib/vinalis/                 the program directory: the program vinalis, the
#                                catalogue vinalis2008.cdb, the guide ratgeber/,
#                                and the scenario runner vinalis-scenario, which
#                                plays scenarios against the program beside it
#   bin/vinalis                  a launcher that starts lib/vinalis/vinalis
#   bin/vinalis-catalog          the catalogue builder
#   share/applications/ID.desktop, share/metainfo/ID.metainfo.xml
#   share/icons/hicolor/SxS/apps/ID.png (16 to 256 pixels)
#   share/man/man1/           the manual pages of vinalis, vinalis-catalog and
#                                vinalis-scenario (made by scdoc from docs/man/)
#   share/doc/vinalis/           the package's copyright file and changelog
#   share/lintian/overrides/vinalis  what lintian need not report
#
# ID is VINALIS_APPLICATION_ID, a reverse domain name as the desktop's
# software centres want it. The program directory is not under the
# multiarch library folder: it holds one program's files, as lib/<package>/
# does on Debian.

include(GNUInstallDirs)

set(VINALIS_APPLICATION_ID "org.example.vinalis" CACHE STRING
    "Reverse-domain id of the desktop entry, AppStream metainfo and icon (use a domain of your own)")
set(VINALIS_PACKAGE_MAINTAINER "Vinalis <vinalis@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
# The release date of PROJECT_VERSION, for the metainfo; renew both together.
set(VINALIS_RELEASE_DATE "2026-12-18")
set(VINALIS_INSTALL_PROGRAM_DIR "lib/vinalis")

# The program names its desktop entry and icon (window icon, Wayland app id).
target_compile_definitions(vinalis_qt PRIVATE VINALIS_APPLICATION_ID="${VINALIS_APPLICATION_ID}")
# The catalogue builder's --version.
target_compile_definitions(vinalis-catalog PRIVATE VINALIS_VERSION="${PROJECT_VERSION}")

# --- the desktop's files ---------------------------------------------------------

# The icons, drawn at each size from the paths of the main menu's picture of
# the wine row (the picture generator's drawing, tools/pictures/).
add_executable(vinalis-make-icons ${PROJECT_SOURCE_DIR}/packaging/make_icons.cpp)
target_link_libraries(vinalis-make-icons PRIVATE vinalis_picture_kit)
set(VINALIS_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VINALIS_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
set(VINALIS_ICONS)
foreach(size IN LISTS VINALIS_ICON_SIZES)
  list(APPEND VINALIS_ICONS ${VINALIS_ICON_DIR}/${size}x${size}/apps/${VINALIS_APPLICATION_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${VINALIS_ICONS}
  COMMAND vinalis-make-icons ${VINALIS_ICON_DIR} ${VINALIS_APPLICATION_ID}
  DEPENDS vinalis-make-icons
  COMMENT "Zeichne die Programmsymbole"
  VERBATIM)
add_custom_target(vinalis-icons ALL DEPENDS ${VINALIS_ICONS})

set(VINALIS_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${VINALIS_APPLICATION_ID}.desktop)
set(VINALIS_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${VINALIS_APPLICATION_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vinalis.desktop.in ${VINALIS_DESKTOP_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vinalis.metainfo.xml.in ${VINALIS_METAINFO_FILE} @ONLY)

# --- manual pages, copyright and changelog -----------------------------------

# Each manual page is written once, in scdoc's markup (docs/man/NAME.1.scd),
# and made into a compressed roff page dated by the release. Without scdoc
# the pages are left out (and the package test's lintian run says so).
set(VINALIS_MAN_PAGES vinalis vinalis-catalog vinalis-scenario)
set(VINALIS_MAN_DIR ${CMAKE_BINARY_DIR}/packaging/man)
find_program(VINALIS_SCDOC scdoc)
find_program(VINALIS_GZIP gzip)
set(VINALIS_MAN_FILES)
if(VINALIS_SCDOC AND VINALIS_GZIP)
  foreach(page IN LISTS VINALIS_MAN_PAGES)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${VINALIS_MAN_DIR}/${page}.1.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VINALIS_MAN_DIR}
      COMMAND sh -c "SOURCE_DATE_EPOCH=$(date -u -d \"$1\" +%s) \"$2\" < \"$3\" | \"$4\" -9n > \"$5\""
              sh ${VINALIS_RELEASE_DATE} ${VINALIS_SCDOC} ${source} ${VINALIS_GZIP} ${output}
      DEPENDS ${source}
      COMMENT "Setze die Handbuchseite ${page}(1)"
      VERBATIM)
    list(APPEND VINALIS_MAN_FILES ${output})
  endforeach()
  add_custom_target(vinalis-man-pages ALL DEPENDS ${VINALIS_MAN_FILES})
else()
  message(WARNING "scdoc or gzip not found: the manual pages are not built (Debian package scdoc)")
endif()

# The Debian changelog is kept by hand; its newest entry must name the
# version that the package gets.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian VINALIS_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VINALIS_CHANGELOG_TOP MATCHES "^vinalis \\(${PROJECT_VERSION}-1\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian does not begin with version ${PROJECT_VERSION}-1: ${VINALIS_CHANGELOG_TOP}")
endif()
set(VINALIS_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${VINALIS_CHANGELOG}
  COMMAND sh -c "\"$1\" -9nc < \"$2\" > \"$3\"" sh ${VINALIS_GZIP} ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian ${VINALIS_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
  COMMENT "Packe das Änderungsprotokoll"
  VERBATIM)
add_custom_target(vinalis-changelog ALL DEPENDS ${VINALIS_CHANGELOG})

# The launcher finds the program directory relative to its own folder.
file(RELATIVE_PATH VINALIS_LAUNCHER_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VINALIS_INSTALL_PROGRAM_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/vinalis.in ${CMAKE_BINARY_DIR}/packaging/vinalis @ONLY)

# --- install ---------------------------------------------------------------------

install(TARGETS vinalis vinalis-scenario RUNTIME DESTINATION ${VINALIS_INSTALL_PROGRAM_DIR})
if(VINALIS_BUILD_SAMPLE_CATALOG)
  install(FILES ${VINALIS_PROGRAM_DIR}/vinalis2008.cdb DESTINATION ${VINALIS_INSTALL_PROGRAM_DIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ratgeber DESTINATION ${VINALIS_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/vinalis DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vinalis-catalog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VINALIS_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VINALIS_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS VINALIS_ICON_SIZES)
  install(FILES ${VINALIS_ICON_DIR}/${size}x${size}/apps/${VINALIS_APPLICATION_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(VINALIS_MAN_FILES)
  install(FILES ${VINALIS_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${VINALIS_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vinalis)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vinalis)

# --- the Debian package ----------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vinalis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vinalis")
# GPL-3.0-or-later for the code, CC-BY-SA-4.0 for the content (LICENSE);
# the package carries both in share/doc/vinalis/copyright.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "${VINALIS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German pocket wine guide / Weinführer")
set(CPACK_PACKAGE_DESCRIPTION
"Vinalis is a German wine guide: look wines up in the catalogue by keyword,
country, region, colour, taste and quality; read each wine's quality,
type, description and vintage recommendations; keep bookmarks with notes
of your own; read about grape varieties and serving temperatures. It keeps
the screens of a 240-pixel-wide handheld, zoomed on the desktop. Every
user keeps bookmarks in a private copy of the catalogue.

Vinalis ist ein Weinführer: Weine im Katalog nach Stichwort, Land, Region,
Farbe, Geschmack und Qualität suchen, Qualitätsstufe, Art, Beschreibung
und Jahrgangsempfehlungen lesen, Lesezeichen mit eigenen Notizen führen,
über Rebsorten und die richtige Trinktemperatur lesen. Jeder Benutzer
führt seine Lesezeichen in einer eigenen Kopie des Katalogs.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VINALIS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt, SQLite and ICU libraries (and what they need) as dpkg-shlibdeps
# finds them in the programs; beyond those: xdg-open for the guide, and the
# fonts whose widths the screens are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dancingscript, fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/__pycache__/")
include(CPack)

# cmake/Install.cmake: installing Vinalis (cmake --install, and debian/rules
# through it). The layout under the prefix, by GNUInstallDirs:
#
#   bin/vinalis                  the program
#   bin/vinalis-catalog          the catalogue builder
#   libexec/vinalis/vinalis-scenario
#                                the scenario runner, which plays scenarios
#                                against the installed screens
#   share/vinalis/               the program's data: the catalogue
#                                vinalis2008.cdb and the guide ratgeber/
#   share/applications/ID.desktop, share/metainfo/ID.metainfo.xml
#   share/icons/hicolor/SxS/apps/ID.png (16 to 256 pixels) and
#   share/icons/hicolor/scalable/apps/ID.svg
#   share/man/man1/              the manual pages of vinalis, vinalis-catalog and
#                                vinalis-scenario (made by scdoc from docs/man/)
#   share/doc/vinalis/           the catalogue's source format FORMAT.md, the
#                                copyright file and the changelog
#
# ID is VINALIS_APPLICATION_ID, a reverse domain name as the desktop's
# software centres want it. The programs find share/vinalis/ relative to
# their own folder, so an installation moved whole (another prefix, a
# package unpacked anywhere) still finds its data. Each user runs from a
# private copy of the catalogue (installation/program_directory.h); only
# the build folder's bin/, which holds the marker file vinalis.portabel,
# runs in place.

set(VINALIS_APPLICATION_ID "org.example.vinalis" CACHE STRING
    "Reverse-domain id of the desktop entry, AppStream metainfo and icon (use a domain of your own)")
set(VINALIS_SCREENSHOT_URL "https://${VINALIS_SUPPORT_URL}/bilder" CACHE STRING
    "Web folder that holds the pictures of docs/screens/ for the AppStream metainfo")
set(VINALIS_DEVELOPER_NAME "Vinalis" CACHE STRING "The developer named in the AppStream metainfo")
option(VINALIS_INSTALL_BUILDS
       "cmake --install first builds what it installs (off where the build tool runs the install itself)" ON)
# The release date of PROJECT_VERSION, for the metainfo; renew both together.
set(VINALIS_RELEASE_DATE "2026-12-18")
set(VINALIS_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vinalis)
set(VINALIS_INSTALL_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/vinalis)
set(VINALIS_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/vinalis)

# The build folder's programs run in place: the marker says so.
file(WRITE ${VINALIS_PROGRAM_DIR}/vinalis.portabel
     "Vinalis runs in this folder and keeps its bookmarks in the catalogue here.\n")

# Each program finds the data from its own folder.
file(RELATIVE_PATH VINALIS_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VINALIS_INSTALL_DATA_DIR})
file(RELATIVE_PATH VINALIS_DATA_FROM_HELPER /prefix/${VINALIS_INSTALL_HELPER_DIR} /prefix/${VINALIS_INSTALL_DATA_DIR})
target_compile_definitions(vinalis PRIVATE VINALIS_DATA_FROM_PROGRAM="${VINALIS_DATA_FROM_BIN}")
target_compile_definitions(vinalis-scenario PRIVATE VINALIS_DATA_FROM_PROGRAM="${VINALIS_DATA_FROM_HELPER}")
# The program names its desktop entry and icon (window icon, Wayland app id).
target_compile_definitions(vinalis_qt PRIVATE VINALIS_APPLICATION_ID="${VINALIS_APPLICATION_ID}")
# The catalogue builder's --version.
target_compile_definitions(vinalis-catalog PRIVATE VINALIS_VERSION="${PROJECT_VERSION}")

# --- the desktop's files ---------------------------------------------------------

# The icons, drawn at each size from the paths of the main menu's picture of
# the wine row (the picture generator's drawing, tools/pictures/); the
# scalable one is the same picture drawn as SVG (packaging/vinalis.svg).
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

# --- manual pages and changelog ----------------------------------------------

# Each manual page is written once, in scdoc's markup (docs/man/NAME.1.scd,
# with the installed paths filled in), and made into a compressed roff page
# dated by the release, hyphenated by German rules. Without scdoc the pages
# are left out (and the package's build, which needs them, fails).
set(VINALIS_MAN_PAGES vinalis vinalis-catalog vinalis-scenario)
set(VINALIS_MAN_DIR ${CMAKE_BINARY_DIR}/packaging/man)
set(VINALIS_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/vinalis)
set(VINALIS_FULL_HELPER_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/vinalis)
find_program(VINALIS_SCDOC scdoc)
find_program(VINALIS_GZIP gzip REQUIRED)
set(VINALIS_MAN_FILES)
if(VINALIS_SCDOC)
  foreach(page IN LISTS VINALIS_MAN_PAGES)
    set(source ${VINALIS_MAN_DIR}/${page}.1.scd)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd ${source} @ONLY)
    set(output ${VINALIS_MAN_DIR}/${page}.1.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/make_man_page.sh ${VINALIS_RELEASE_DATE} ${VINALIS_SCDOC} ${source}
              ${VINALIS_GZIP} ${output}
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/packaging/make_man_page.sh
      COMMENT "Setze die Handbuchseite ${page}(1)"
      VERBATIM)
    list(APPEND VINALIS_MAN_FILES ${output})
  endforeach()
  add_custom_target(vinalis-man-pages ALL DEPENDS ${VINALIS_MAN_FILES})
else()
  message(WARNING "scdoc not found: the manual pages are not built (Debian package scdoc)")
endif()

# The Debian changelog is kept by hand; its newest entry must name the
# version that the package gets.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog VINALIS_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VINALIS_CHANGELOG_TOP MATCHES "^vinalis \\(${PROJECT_VERSION}-1\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with version ${PROJECT_VERSION}-1: ${VINALIS_CHANGELOG_TOP}")
endif()
set(VINALIS_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${VINALIS_CHANGELOG}
  COMMAND sh -c "\"$1\" -9nc < \"$2\" > \"$3\"" sh ${VINALIS_GZIP} ${PROJECT_SOURCE_DIR}/debian/changelog ${VINALIS_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
  COMMENT "Packe das Änderungsprotokoll"
  VERBATIM)
add_custom_target(vinalis-changelog ALL DEPENDS ${VINALIS_CHANGELOG})

# --- install ---------------------------------------------------------------------

# Everything that is installed, built by one target. cmake --install builds
# it first, before it copies anything: after a build of the program alone
# (tools/run.sh) the install is whole, and a build that fails leaves nothing
# half-installed.
add_custom_target(vinalis-installable)
add_dependencies(vinalis-installable vinalis vinalis-catalog vinalis-scenario vinalis-icons vinalis-changelog)
if(VINALIS_MAN_FILES)
  add_dependencies(vinalis-installable vinalis-man-pages)
endif()
if(VINALIS_BUILD_SAMPLE_CATALOG)
  add_dependencies(vinalis-installable vinalis-sample-catalog)
endif()
if(VINALIS_INSTALL_BUILDS)
  install(CODE "
    message(STATUS \"Baue, was installiert wird (vinalis-installable)\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target vinalis-installable
                    RESULT_VARIABLE vinalis_built)
    if(NOT vinalis_built EQUAL 0)
      message(FATAL_ERROR \"Der Bau schlug fehl; es wurde nichts installiert.\")
    endif()")
endif()

install(TARGETS vinalis vinalis-catalog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vinalis-scenario RUNTIME DESTINATION ${VINALIS_INSTALL_HELPER_DIR})
if(VINALIS_BUILD_SAMPLE_CATALOG)
  install(FILES ${VINALIS_PROGRAM_DIR}/vinalis2008.cdb DESTINATION ${VINALIS_INSTALL_DATA_DIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ratgeber DESTINATION ${VINALIS_INSTALL_DATA_DIR})
install(FILES ${VINALIS_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VINALIS_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS VINALIS_ICON_SIZES)
  install(FILES ${VINALIS_ICON_DIR}/${size}x${size}/apps/${VINALIS_APPLICATION_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vinalis.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VINALIS_APPLICATION_ID}.svg)
if(VINALIS_MAN_FILES)
  install(FILES ${VINALIS_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/catalog/FORMAT.md ${PROJECT_SOURCE_DIR}/debian/copyright ${VINALIS_CHANGELOG}
        DESTINATION ${VINALIS_INSTALL_DOC_DIR})

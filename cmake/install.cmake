# What `cmake --install` puts under CMAKE_INSTALL_PREFIX (and DESTDIR): the two programs, the
# desktop entry, the bus's service file, the icons, the AppStream metainfo and the manual pages.
# Distributions package this their way; scripts/package builds our Debian package from it. The
# stand-in, the tests and the benchmarks belong to the source tree and are never installed.
include(GNUInstallDirs)

set(ORVANTA_HOMEPAGE "https://workspace.orvanta.example" CACHE STRING
    "The home page the AppStream metainfo names")
set(ORVANTA_SCREENSHOT_URL "${ORVANTA_HOMEPAGE}/download/linux/app.orvanta.Desktop-screenshot.png" CACHE STRING
    "Where the screenshot that scripts/package takes with the demo is published; the metainfo names it")
set(ORVANTA_LICENSE "LicenseRef-proprietary" CACHE STRING "The project's licence as an SPDX expression")

# The installed program finds the tray's icon folder in its own installation, by the way from its
# own folder to it, so an installation under any prefix, or one unpacked elsewhere, shows them
# whatever the desktop's data folders say. The folder is the program's own, beside the desktop's
# icon theme, since its index would be another package's file there.
set(_orvanta_tray_icons "${CMAKE_INSTALL_DATADIR}/orvanta/tray-icons")
file(RELATIVE_PATH _orvanta_icons_from_program "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/orvanta/tray-icons")
target_compile_definitions(orvanta PRIVATE ORVANTA_INSTALLED_ICONS="${_orvanta_icons_from_program}")

# The same for the program's modules.
file(RELATIVE_PATH _orvanta_modules_from_program "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}/orvanta")
target_compile_definitions(orvanta PRIVATE ORVANTA_INSTALLED_MODULES="${_orvanta_modules_from_program}")

install(TARGETS orvanta orvanta-defaults RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS orvanta-address-book LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/orvanta")
install(DIRECTORY data/icons/ DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(DIRECTORY "${ORVANTA_TRAY_ICONS}/" DESTINATION "${_orvanta_tray_icons}")
install(FILES data/man/orvanta.1 data/man/orvanta-defaults.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The desktop entry, the service file and the metainfo name the program by its path and the
# release by its date, so they are written at install time: `cmake --install --prefix` may name
# another prefix than the one configured, and SOURCE_DATE_EPOCH the date of the release.
install(CODE "
  set(ORVANTA_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(ORVANTA_STAGING_DIR \"${PROJECT_BINARY_DIR}/install-entries\")
  set(ORVANTA_VERSION \"${PROJECT_VERSION}\")
  set(ORVANTA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(ORVANTA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(ORVANTA_HOMEPAGE \"${ORVANTA_HOMEPAGE}\")
  set(ORVANTA_SCREENSHOT_URL \"${ORVANTA_SCREENSHOT_URL}\")
  set(ORVANTA_LICENSE \"${ORVANTA_LICENSE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_entries.cmake\")
")

# The version for scripts/package, which names and dates the Debian package by it.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/version.txt" CONTENT "${PROJECT_VERSION}\n")

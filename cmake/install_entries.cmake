# Run by `cmake --install`: writes the files that name the installed program or the release and
# installs them under the prefix of this install (DESTDIR is applied by file(INSTALL)).
foreach(folder BINDIR DATADIR)
  if(IS_ABSOLUTE "${ORVANTA_${folder}}")
    set(_orvanta_${folder} "${ORVANTA_${folder}}")
  else()
    set(_orvanta_${folder} "${CMAKE_INSTALL_PREFIX}/${ORVANTA_${folder}}")
  endif()
endforeach()
set(ORVANTA_BINARY "${_orvanta_BINDIR}/orvanta")
# Both the desktop entry's Exec and the service file's split their command line as a shell does;
# a path of plain characters needs no quoting in either.
if(NOT ORVANTA_BINARY MATCHES "^[A-Za-z0-9/._+-]+$")
  message(FATAL_ERROR "The program's path ${ORVANTA_BINARY} has characters the desktop entry and the bus's "
                      "service file would need quoted; install under a prefix of letters, digits and / . _ + -")
endif()
# The date of the release: SOURCE_DATE_EPOCH when the packager sets it, otherwise today.
string(TIMESTAMP ORVANTA_RELEASE_DATE "%Y-%m-%d" UTC)

configure_file("${ORVANTA_SOURCE_DIR}/data/app.orvanta.Desktop.desktop.in"
               "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.desktop" @ONLY)
configure_file("${ORVANTA_SOURCE_DIR}/data/app.orvanta.Desktop.service.in"
               "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.service" @ONLY)
configure_file("${ORVANTA_SOURCE_DIR}/data/app.orvanta.Desktop.metainfo.xml.in"
               "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.metainfo.xml" @ONLY)

file(INSTALL "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.desktop" DESTINATION "${_orvanta_DATADIR}/applications"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.service" DESTINATION "${_orvanta_DATADIR}/dbus-1/services"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${ORVANTA_STAGING_DIR}/app.orvanta.Desktop.metainfo.xml" DESTINATION "${_orvanta_DATADIR}/metainfo"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

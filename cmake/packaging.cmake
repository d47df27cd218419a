# Installation and the Debian package: `cpack -G DEB` in the build directory makes
# pinplot_<version>_<arch>.deb with both programs in /usr/bin, the desktop entry, AppStream metainfo and icon, the
# man pages and the package's documents. Library dependencies come from dpkg-shlibdeps.
if(NOT TARGET pinplot OR NOT TARGET pinfetch)
  return()
endif()

set(PINPLOT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PINPLOT_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Man pages and the changelog are installed compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(PINPLOT_COMPRESSED)
foreach(pair "pinplot.1:pinplot.1.gz" "pinfetch.1:pinfetch.1.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${PINPLOT_PACKAGING_OUT}/${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PINPLOT_PACKAGING_OUT}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${PINPLOT_PACKAGING_DIR}/${source} > ${PINPLOT_PACKAGING_OUT}/${compressed}
    DEPENDS ${PINPLOT_PACKAGING_DIR}/${source} VERBATIM)
  list(APPEND PINPLOT_COMPRESSED ${PINPLOT_PACKAGING_OUT}/${compressed})
endforeach()
add_custom_target(pinplot_package_files ALL DEPENDS ${PINPLOT_COMPRESSED})

install(TARGETS pinplot pinfetch RUNTIME DESTINATION bin)
install(FILES ${PINPLOT_PACKAGING_DIR}/pinplot.desktop DESTINATION share/applications)
# What software centres list (AppStream).
install(FILES ${PINPLOT_PACKAGING_DIR}/org.pinplot.Pinplot.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PINPLOT_PACKAGING_DIR}/pinplot.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PINPLOT_PACKAGING_OUT}/pinplot.1.gz ${PINPLOT_PACKAGING_OUT}/pinfetch.1.gz DESTINATION share/man/man1)
install(FILES ${PINPLOT_PACKAGING_DIR}/copyright ${PINPLOT_PACKAGING_OUT}/changelog.gz DESTINATION share/doc/pinplot)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/pinplot)
file(GLOB PINPLOT_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/*)
install(FILES ${PINPLOT_HELP_PAGES} DESTINATION share/pinplot/help)
file(GLOB PINPLOT_KML_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/kml-icons/*.png)
install(FILES ${PINPLOT_KML_ICONS} DESTINATION share/pinplot/kml-icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pinplot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pinplot developers")
set(CPACK_PACKAGE_CONTACT "Pinplot developers <developers@pinplot.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tracker of radio units by their APRS and NMEA position reports")
# The synopsis is the summary above; this is the extended description under it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pinplot reads position packets from a radio TNC on a serial port or from an\n"
    "APRS-IS server, follows up to eight units with tactical names, shows when\n"
    "each was last heard and whether it is overdue, and writes the data files\n"
    "that map programs import. The updater pinfetch fetches signed updates.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its TLS backend, which opens libssl, at run time: dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# What `cmake --install` puts in place and what `cpack -G DEB` packs: the two programs,
# their manual pages (made from their --help texts), the README, an example settings file
# and a systemd unit. For a package configure with -DCMAKE_INSTALL_PREFIX=/usr, usually
# with -DBUILD_TESTING=OFF -DVANTREL_TOOLS=OFF (scripts/package.sh does it).
include(GNUInstallDirs)

set(VANTREL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vantrel")
set(VANTREL_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING
    "Folder of the systemd unit, relative to the prefix or absolute")

install(TARGETS vantrel vantrel-query RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages, gzipped as Debian wants them, from the --help the programs print.
set(vantrel_man_pages)
foreach(page IN ITEMS
    "vantrel|publish a dispatch centre's activity as a web site|\\fBvantrel\\-query\\fR(1)"
    "vantrel-query|run one SQL statement on the dispatch database as Vantrel reads it|\\fBvantrel\\fR(1)")
  string(REPLACE "|" ";" parts "${page}")
  list(GET parts 0 name)
  list(GET parts 1 summary)
  list(GET parts 2 see_also)
  set(out "${CMAKE_BINARY_DIR}/man/${name}.1.gz")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND sh "${CMAKE_SOURCE_DIR}/cmake/help_to_man.sh" "$<TARGET_FILE:${name}>" "${name}"
            "${PROJECT_VERSION}" "${summary}" "${see_also}" > "${CMAKE_BINARY_DIR}/man/${name}.1"
    COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/man/${name}.1"
    DEPENDS ${name} "${CMAKE_SOURCE_DIR}/cmake/help_to_man.sh"
    COMMENT "Manual page of ${name}"
    VERBATIM)
  list(APPEND vantrel_man_pages "${out}")
endforeach()
add_custom_target(vantrel_man ALL DEPENDS ${vantrel_man_pages})
install(FILES ${vantrel_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(VANTREL_BIN_DIR "${CMAKE_INSTALL_FULL_BINDIR}")
set(VANTREL_UNIT_DOC_DIR "${CMAKE_INSTALL_FULL_DATADIR}/doc/vantrel")
configure_file(packaging/vantrel.service.in "${CMAKE_BINARY_DIR}/packaging/vantrel.service" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/vantrel.service" DESTINATION "${VANTREL_SYSTEMD_UNIT_DIR}")

set(VANTREL_VERSION "${PROJECT_VERSION}")
configure_file(packaging/changelog "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
  COMMAND gzip -9nfk "${CMAKE_BINARY_DIR}/packaging/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(vantrel_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
install(FILES README.md packaging/copyright "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${VANTREL_DOC_DIR}")
install(FILES packaging/vantrel.ini DESTINATION "${VANTREL_DOC_DIR}/examples")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Vantrel developers <vantrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "publisher of a dispatch centre's activity to the web")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel runs unattended beside a fire and incident dispatch product. On a
timer it reads the product's Access database (Korvex.mdb, read-only), builds
a small static web site of recent and open incidents, incidents by type and
month, a year summary, resource status and statistics, and uploads it by
FTP, FTPS or into local folders.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# systemd hears of the unit on install and removal; a removal stops the service and a purge
# takes what it left behind.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/debian/postinst;${CMAKE_SOURCE_DIR}/packaging/debian/prerm;${CMAKE_SOURCE_DIR}/packaging/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)

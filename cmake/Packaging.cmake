# `cmake --build B --target package`: a Debian package of everything `cmake --install` installs, its
# dependencies found from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvalis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvalis developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keywords of a text with exact hypergeometric confidence limits")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvalis_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The one place of the maintainer: the package's control file, its changelog and its copyright file.
set(ORVALIS_MAINTAINER "The Orvalis developers <orvalis@orvalis.example>" CACHE STRING
    "Maintainer field of the Debian package (Name <address>)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVALIS_MAINTAINER}")
# The package's revision of this version: orvalis_<version>-<revision>_<arch>.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
if(ORVALIS_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVALIS_HOMEPAGE}")
endif()
# The extended description; CPack puts the summary above it, indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvalis finds the keywords of a text, or of several texts taken together,
against a reference corpus. For every word type of the corpus it computes
the exact hypergeometric confidence limits of the type's count in the text
and the MR (Minimal Ratio) metric. It is meant for corpus linguists and
their students.

The package holds the desktop program (orvalis) and the command-line
program (orvalis-cli), with manual pages and bash completion.")
include(CPack)

# The files Debian wants beside every package: the copyright file in the machine-readable format,
# and the changelog, compressed without a name or time (gzip -n), whose first entry is this version.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/orvalis)
configure_file(${PROJECT_SOURCE_DIR}/share/doc/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/share/doc/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
file(STRINGS ${CMAKE_BINARY_DIR}/doc/changelog.Debian changelog_top LIMIT_COUNT 1)
set(package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
if(NOT changelog_top MATCHES "^orvalis \\(${package_version}\\) ")
    message(FATAL_ERROR "share/doc/changelog.in begins with \"${changelog_top}\": "
        "give version ${package_version} an entry at its top")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
    COMMAND ${GZIP} -n -9 -c ${CMAKE_BINARY_DIR}/doc/changelog.Debian > ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
    DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian
    COMMENT "Debian changelog")
add_custom_target(orvalis_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/share/doc/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME orvalis)

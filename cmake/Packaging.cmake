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
set(ORVALIS_MAINTAINER "The Orvalis developers <orvalis@orvalis.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVALIS_MAINTAINER}")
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

# The Debian package (make deb): the three programs, the help file, the man pages and the
# package's own documents (copyright, changelog), with the libraries the programs need found by
# dpkg-shlibdeps.

set(DESK_MAINTAINER "Bookkeeping desks developers <desks@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

# The package's documents, as Debian keeps them in share/doc/<package>/.
set(desk_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DESK_PACKAGE_NAME})
string(TIMESTAMP desk_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
    COMMAND ${DESK_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/package/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/package/changelog
    VERBATIM)
add_custom_target(packagedocs ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
    DESTINATION ${desk_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DESK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${DESK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DESK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian payroll and payment-order desks for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
"Two full-screen desks for a bookkeeper, in Russian, for Linux terminals:
pelvaro keeps the employees of a department, their cards and timesheets,
computes the monthly pay and the yearly summaries and prints the tables;
payorders keeps lists of bank payment orders, writes the amounts out in
words and prints the orders on the bank's form. paytool writes the tables
and lists as text or CSV for a spreadsheet or a script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The font the print previews and PDFs are drawn in, which no library link names; the
# libraries come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

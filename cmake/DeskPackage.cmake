# The Debian package (make deb): the three programs, the help file, the man pages, the
# package's own documents (copyright, changelog, the README and the demo files as examples), the
# desks' menu entries and paytool's bash completion, with the libraries the programs need found
# by dpkg-shlibdeps.
#
# Two builds of one commit give the same package byte for byte: every time stamp in it (the
# files in both archives, the changelog's date) is SOURCE_DATE_EPOCH, which defaults to the time
# of the last commit, and the programs carry no build folder (make deb maps it away).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE desk_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE desk_git_status ERROR_QUIET)
    if(desk_git_status EQUAL 0 AND desk_commit_time MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${desk_commit_time})
    endif()
endif()
set(DESK_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")

# The package's documents, as Debian keeps them in share/doc/<package>/.
set(desk_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DESK_PACKAGE_NAME})
string(TIMESTAMP desk_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
    COMMAND ${DESK_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/package/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/package/changelog
    VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright ${PROJECT_BINARY_DIR}/package/copyright @ONLY)
# The README, gzipped as Debian keeps documents, and the demo files as the desks' examples: the
# database and the list demo-data writes, beside the texts it writes them from.
set(desk_package ${PROJECT_BINARY_DIR}/package)
add_custom_command(OUTPUT ${desk_package}/README.md.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${desk_package}/README.md
    COMMAND ${DESK_GZIP} -9 -n -f ${desk_package}/README.md
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md
    VERBATIM)
set(desk_examples ${desk_package}/examples)
add_custom_command(OUTPUT ${desk_examples}/DEMO.MIB ${desk_examples}/DEMO.PLA
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desk_examples}
    COMMAND $<TARGET_FILE:demo-data> ${desk_examples}
    DEPENDS demo-data ${PROJECT_SOURCE_DIR}/demo/department.txt ${PROJECT_SOURCE_DIR}/demo/orders.txt
    VERBATIM)
add_custom_target(packagedocs ALL DEPENDS ${desk_package}/changelog.gz ${desk_package}/README.md.gz
    ${desk_examples}/DEMO.MIB)
install(FILES ${desk_package}/copyright ${desk_package}/changelog.gz ${desk_package}/README.md.gz
    DESTINATION ${desk_doc_dir})
install(FILES ${desk_examples}/DEMO.MIB ${desk_examples}/DEMO.PLA
    ${PROJECT_SOURCE_DIR}/demo/department.txt ${PROJECT_SOURCE_DIR}/demo/orders.txt
    DESTINATION ${desk_doc_dir}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/desktop/pelvaro.desktop
    ${PROJECT_SOURCE_DIR}/docs/desktop/payorders.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/paytool
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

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
# cpack runs on its own, after the configure: the time stamp goes with it.
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in
    ${PROJECT_BINARY_DIR}/package/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package/CPackProject.cmake)
include(CPack)

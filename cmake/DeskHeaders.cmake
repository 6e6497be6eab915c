# headers_alone: every header of the floors compiled on its own, each in a translation unit that
# includes nothing else, so that a header that leans on what its includer happened to include
# first fails the build. The units are written at configure time; a header added to a folder
# is picked up at the next build (CONFIGURE_DEPENDS).
set(desk_header_units)
foreach(folder IN LISTS DESK_FOLDERS)
    file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
        string(MAKE_C_IDENTIFIER ${header} unit)
        set(unit ${PROJECT_BINARY_DIR}/headers_alone/${unit}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n" @ONLY)
        list(APPEND desk_header_units ${unit})
    endforeach()
endforeach()
add_library(headers_alone OBJECT ${desk_header_units})
desk_apply_options(headers_alone)
# The tests' support headers include GoogleTest.
target_link_libraries(headers_alone PRIVATE GTest::gtest GTest::gmock)
# What the tests' programs are compiled with, for the support headers that name it.
target_compile_definitions(headers_alone PRIVATE DESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PAYROLL_HELP_FILE="${PROJECT_BINARY_DIR}/payroll/shell/MIBHLP.HLP")

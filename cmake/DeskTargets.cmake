# desk_library(NAME SOURCES ... [DEPS ...]): a library of one folder, our warnings on.
# desk_executable(NAME SOURCES ... [DEPS ...])
# desk_test(NAME SOURCES ... [DEPS ...] [DEFINITIONS ...] [NEEDS target...]): a GoogleTest
#   program registered with CTest, with compile definitions of its own and the targets it runs
#   (built before it). With DESK_TESTS off it is a target outside every build, so that the
#   lines about it still hold, and GoogleTest is not needed.

# Every warning is fatal. g++ 12 at -O2 takes a few inlined libstdc++ copies for overflows that
# cannot happen (a string assigned or a vector inserted into while empty); the code that met them
# is written so that it does not ask for those copies.
set(DESK_WARNINGS -Wall -Wextra -Werror)
# At -O3 (the package's Release build) g++ 12 also reports "a literal + a string" (the string
# inserted at its front) as a memcpy whose ranges may overlap by 2^63 bytes: its -Wrestrict false
# positive on libstdc++'s inlined insert, fixed in g++ 13. The check finds nothing else in C++
# code of ours (no raw overlapping copies), so it is off for that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND DESK_WARNINGS -Wno-restrict)
endif()

if(DESK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(DESK_TSAN)
    if(DESK_SANITIZE)
        message(FATAL_ERROR "DESK_TSAN and DESK_SANITIZE cannot be combined: ThreadSanitizer runs alone")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The fuzz build: every object carries libFuzzer's coverage, so the fuzz programs see into the
# libraries they call.
if(DESK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "DESK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(desk_apply_options target)
    target_compile_options(${target} PRIVATE ${DESK_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(desk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    desk_apply_options(${name})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

function(desk_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    desk_apply_options(${name})
    if(ARG_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    endif()
endfunction()

function(desk_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;DEFINITIONS;NEEDS" ${ARGN})
    if(NOT DESK_TESTS)
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    desk_apply_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    # Tests read their fixtures relative to the source tree.
    target_compile_definitions(${name} PRIVATE DESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ${ARG_DEFINITIONS})
    if(ARG_NEEDS)
        add_dependencies(${name} ${ARG_NEEDS})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "DESK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

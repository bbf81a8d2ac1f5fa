# Shared settings for Quillon's own targets.

# The third-party documents used by integration tests and benchmarks, never copied into the
# project: beside the checkout, or where this workplace keeps them.
set(_corpus "")
foreach(candidate ${PROJECT_SOURCE_DIR}/../shared/corpus /work/shared/corpus)
    if(NOT _corpus AND EXISTS ${candidate}/SOURCES.md)
        get_filename_component(_corpus ${candidate} ABSOLUTE)
    endif()
endforeach()
set(QUILLON_CORPUS_DIR "${_corpus}" CACHE PATH "Folder of the real Office documents used by integration tests")

# Warnings are errors on our targets only, never on what we pull in from the system.
function(quillon_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# One static library per layer; sources relative to the calling folder.
function(quillon_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    quillon_warnings(${name})
endfunction()

# A GoogleTest binary registered with CTest; tests run from the source tree's tests folder.
function(quillon_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QUILLON_BINARY_DIR="${PROJECT_BINARY_DIR}"
        QUILLON_CORPUS_DIR="${QUILLON_CORPUS_DIR}")
    quillon_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

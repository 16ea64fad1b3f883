# Registers one CTest test per GoogleTest suite of EXECUTABLE, run as `EXECUTABLE --gtest_filter=Suite.*`, into the
# CTest file OUTPUT. Run by CTest before the tests (see vorla_test_suite), as GoogleTest's own discovery is: the
# tests of a suite share one process, so that a run starts a few hundred test processes rather than one per test.
# Arguments: EXECUTABLE, OUTPUT, PREFIX (put before each suite's name), WORKING_DIRECTORY, TIMEOUT (of the listing),
# ENVIRONMENT (a list of NAME=VALUE for the tests).
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIRECTORY} TIMEOUT ${TIMEOUT}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# A suite's line is its name and a dot, maybe followed by the type parameter ("Typed/0.  # TypeParam = int"); its
# tests' lines are indented. A suite whose name starts with DISABLED_ runs only on request, as GoogleTest has it.
# The parameters' texts after "#" go: an unbalanced bracket in one ("[1,]") would keep CMake from splitting the lines
# after it, and the suites listed there would never run.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line ${lines})
    if(line MATCHES "^([^ ][^ ]*)\\. *$")
        set(suite ${CMAKE_MATCH_1})
        if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
            continue()
        endif()
        set(name "${PREFIX}${suite}")
        string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
            " ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    endif()
endforeach()
file(WRITE ${OUTPUT} "${script}")

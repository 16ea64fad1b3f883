# Writes the editor's build header: its build number is the count of commits up to the one built, so that it grows
# with every change and two builds of one commit agree; "unknown" outside a git checkout. The header is rewritten
# only when its text changes, so that a build of the same commit compiles nothing again.
# Arguments: ROOT (the source folder), OUTPUT (the header), GIT (the git program, or empty).
set(number unknown)
if(GIT)
    execute_process(COMMAND ${GIT} -C ${ROOT} rev-list --count HEAD
        RESULT_VARIABLE status OUTPUT_VARIABLE count ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND count MATCHES "^[0-9]+$")
        set(number ${count})
    endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "#pragma once\n\n#define VORLA_BUILD_NUMBER \"${number}\"\n" @ONLY)

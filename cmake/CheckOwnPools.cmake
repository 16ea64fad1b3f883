cmake_minimum_required(VERSION 3.25)
# Fails when the editor's sources put work on Qt's global pool: Qt 6.4 splits a smooth, clipped or translucent fill
# across that pool and the painting thread waits for the parts, so work of ours there would make a frame wait for it.
# Every QtConcurrent call names its pool as its first argument, and Qt's global pool is never asked for.
set(violations 0)
foreach(folder App Platform Sources Tools)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(path ${files})
        file(READ ${path} text)
        # A list does not split at a semicolon between square brackets, which lambdas are full of.
        string(REPLACE "[" "{" text "${text}")
        string(REPLACE "]" "}" text "${text}")
        file(RELATIVE_PATH shown ${ROOT} ${path})
        if(text MATCHES "globalInstance[ \t\r\n]*\\(")
            message("${shown}: asks for Qt's global pool")
            math(EXPR violations "${violations} + 1")
        endif()
        # The first argument of each call: up to the first comma or semicolon (a lambda's capture list or body ends
        # it early, and that is no pool).
        string(REGEX MATCHALL "QtConcurrent::[A-Za-z]+[^(;]*\\([^,;]*" calls "${text}")
        foreach(call ${calls})
            string(REGEX REPLACE "^QtConcurrent::[A-Za-z]+[^(;]*\\([ \t\r\n]*" "" first "${call}")
            if(NOT first MATCHES "^&?[A-Za-z_:.>-]*[Pp]ool")
                message("${shown}: a QtConcurrent call names no pool of the editor's own")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()
if(violations)
    message(FATAL_ERROR "${violations} places put work on Qt's global pool")
endif()

cmake_minimum_required(VERSION 3.25)
# Fails when building the editor alone (the README's command for it) leaves out a program the editor starts: without its
# writing helper it saves nothing, without its drawing helper and renderer it draws no artwork and no preview. Asks
# Ninja which commands building the editor runs.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands vorla OUTPUT_VARIABLE commands RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Ninja could not list the commands that build the editor")
endif()
set(missing "")
foreach(helper vorla-write vorla-draw ictool)
    string(FIND "${commands}" "CMakeFiles/${helper}.dir/" at)
    if(at EQUAL -1)
        list(APPEND missing ${helper})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "building the editor alone does not build: ${missing}")
endif()

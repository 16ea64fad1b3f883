# One static library per module folder; its sources are every .cpp in the folder tree,
# so adding a type never means editing a build file.
set(VORLA_WARNINGS -Wall -Wextra)

# Precompiled once per target: the standard and Qt headers that nearly every file of every target reaches. Parsing
# them was about half of each compile. Our own headers stay out: the precompiled header is a system header to the
# compiler, which would silence warnings in them.
set(VORLA_PRECOMPILED <algorithm> <functional> <map> <memory> <optional> <variant> <vector> <QtCore/QHash>
    <QtCore/QList> <QtCore/QRectF> <QtCore/QString>)
# What the application's modules precompile besides: one list for all of them, so that they share one.
set(VORLA_WIDGETS_PRECOMPILED <QtWidgets/QWidget> <QtGui/QImage> <QtGui/QColor> <QtCore/QVariant> <QtCore/QObject>)

# Precompiles HEADERS for TARGET, or reuses the precompiled header of the first target of the same KIND ("module",
# "test" or "optimised test", whose compile flags differ) that named the same headers: a precompiled header costs as much as compiling a
# few files, and most targets have only a few files each. The targets sharing one must agree on the macros those
# headers test (the compiler's -Winvalid-pch says when one is not used).
function(vorla_precompile target kind)
    string(MD5 key "${kind};${ARGN}")
    get_property(donor GLOBAL PROPERTY VORLA_PRECOMPILED_${key})
    if(donor)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY VORLA_PRECOMPILED_${key} ${target})
    endif()
endfunction()

# Most of a file's compile is the headers and inline code it shares with the other files of its module or suite, so
# each module and test suite compiles its files eight at a time; file-local names must then differ between the files
# of one module or suite.
option(VORLA_BATCHED_BUILD "Compile each module's and test suite's files in batches of eight" ON)

# Writes the batch files of TARGET's SOURCES into the build folder and names them in `out`. A batch includes its files
# by their paths under BASE (a folder on the include path), never by absolute paths, so that a clone in another folder
# compiles the same text and reuses the compiler cache. A batch file is rewritten only when its list changes.
function(vorla_batches target base out)
    set(batches "")
    set(text "")
    set(count 0)
    list(LENGTH ARGN total)
    foreach(source ${ARGN})
        file(RELATIVE_PATH path ${base} ${source})
        string(APPEND text "#include \"${path}\"\n")
        math(EXPR count "${count} + 1")
        math(EXPR last "${count} % 8")
        if(last EQUAL 0 OR count EQUAL total)
            list(LENGTH batches index)
            set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}Batches/${target}Batch${index}.cpp)
            file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
            list(APPEND batches ${batch})
            set(text "")
        endif()
    endforeach()
    set(${out} ${batches} PARENT_SCOPE)
endfunction()

# A target of SOURCES, compiled through batches when the build batches: the files stay in the target for editors.
function(vorla_batched_sources target base out)
    if(NOT VORLA_BATCHED_BUILD)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    vorla_batches(${target} ${base} batches ${ARGN})
    set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
    set(${out} ${ARGN} ${batches} PARENT_SCOPE)
endfunction()

# A batch includes its files as headers, where GCC warns of each type in an anonymous namespace that a type of the
# batch uses.
function(vorla_batch_warnings target)
    if(VORLA_BATCHED_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# PRECOMPILE names further headers that most files of the module include, directly or not; the module's test suite
# precompiles them too.
function(vorla_module name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;PRECOMPILE" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VORLA_MODULES "${name}")
    set_property(GLOBAL PROPERTY VORLA_MODULE_FOLDER_${name} "${folder}")
    set_property(GLOBAL PROPERTY VORLA_MODULE_DEPENDS_${name} "${ARG_DEPENDS}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        # A module with no code yet still gives its dependants the include paths and libraries.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Sources ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    vorla_batched_sources(${name} ${PROJECT_SOURCE_DIR} sources ${sources})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Sources ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VORLA_WARNINGS})
    vorla_batch_warnings(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    vorla_harden(${name})
    vorla_precompile(${name} module ${VORLA_PRECOMPILED} ${ARG_PRECOMPILE})
    set_property(GLOBAL PROPERTY VORLA_MODULE_PRECOMPILE_${name} "${ARG_PRECOMPILE}")
endfunction()

# One GoogleTest executable per module, from every .cpp in Tests/<module>. It precompiles GoogleTest, what its module
# precompiles, and PRECOMPILE.
# Test code mostly runs briefly, and optimising it was most of its compile: a suite is compiled unoptimised (in about
# half the time) while the code under test keeps the build's optimisation, unless it is OPTIMISED: a suite whose own
# code computes at length (an oracle of its own) ran several times longer unoptimised than it saved compiling.
function(vorla_test_suite module)
    cmake_parse_arguments(ARG "OPTIMISED" "" "DEPENDS;PRECOMPILE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
    if(NOT sources)
        return()
    endif()
    vorla_batched_sources(${module}Tests ${PROJECT_SOURCE_DIR}/Tests sources ${sources})
    add_executable(${module}Tests ${sources})
    vorla_batch_warnings(${module}Tests)
    target_compile_options(${module}Tests PRIVATE ${VORLA_WARNINGS})
    # The kind of precompiled header the suite may share: one made unoptimised serves only unoptimised suites.
    set(kind "optimised test")
    if(NOT ARG_OPTIMISED)
        target_compile_options(${module}Tests PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
        set(kind test)
    endif()
    # A suite for an executable (a tool) runs the built program and links no library of that name.
    if(TARGET ${module})
        target_link_libraries(${module}Tests PRIVATE ${module})
    endif()
    target_link_libraries(${module}Tests PRIVATE ${ARG_DEPENDS} VorlaTestSupport VorlaBuildTreeHelpers
        GTest::gtest GTest::gmock)
    get_property(modulePrecompiled GLOBAL PROPERTY VORLA_MODULE_PRECOMPILE_${module})
    vorla_precompile(${module}Tests "${kind}" ${VORLA_PRECOMPILED} <gtest/gtest.h> ${modulePrecompiled} ${ARG_PRECOMPILE})
    vorla_discover_test_suites(${module}Tests)
endfunction()

# One CTest test per GoogleTest suite of the test program TARGET, listed when CTest runs (cmake/GoogleTestSuites.cmake).
# A test program starts Qt before its first test, which costs more than most tests; one process per test made that
# start most of the run.
function(vorla_discover_test_suites target)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
    string(CONCAT include
        "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
        "  if(NOT EXISTS [==[${base}_suites.cmake]==] OR\n"
        "     NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
        "     NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/GoogleTestSuites.cmake]==])\n"
        "    set(EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
        "    set(OUTPUT [==[${base}_suites.cmake]==])\n"
        "    set(PREFIX [==[${target}:]==])\n"
        "    set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "    set(TIMEOUT 60)\n"
        "    set(ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen]==])\n"
        "    include([==[${PROJECT_SOURCE_DIR}/cmake/GoogleTestSuites.cmake]==])\n"
        "  endif()\n"
        "  include([==[${base}_suites.cmake]==])\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${include}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# A test that each module includes only its own headers and those of the modules it depends on, directly or
# through them: so no header of a higher folder is ever reached from a lower one, even where no link would fail.
function(vorla_include_layers_test)
    get_property(modules GLOBAL PROPERTY VORLA_MODULES)
    set(layers "")
    foreach(module ${modules})
        set(reachable "")
        set(pending ${module})
        while(pending)
            list(POP_FRONT pending current)
            get_property(depends GLOBAL PROPERTY VORLA_MODULE_DEPENDS_${current})
            foreach(dependency ${depends})
                if(dependency IN_LIST modules AND NOT dependency IN_LIST reachable)
                    list(APPEND reachable ${dependency})
                    list(APPEND pending ${dependency})
                endif()
            endforeach()
        endwhile()
        get_property(folder GLOBAL PROPERTY VORLA_MODULE_FOLDER_${module})
        set(allowed "")
        foreach(reached ${module} ${reachable})
            get_property(reachedFolder GLOBAL PROPERTY VORLA_MODULE_FOLDER_${reached})
            list(APPEND allowed ${reachedFolder})
        endforeach()
        string(REPLACE ";" "," allowed "${allowed}")
        string(APPEND layers "${folder}:${allowed}\n")
    endforeach()
    set(file ${PROJECT_BINARY_DIR}/IncludeLayers.txt)
    file(WRITE ${file} "${layers}")
    add_test(NAME IncludeLayers COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLAYERS=${file}
        -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludeLayers.cmake)
endfunction()

# One static library per module folder; its sources are every .cpp in the folder tree,
# so adding a type never means editing a build file.
set(VORLA_WARNINGS -Wall -Wextra)

function(vorla_module name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        # A module with no code yet still gives its dependants the include paths and libraries.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/Sources ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Sources ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VORLA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# One GoogleTest executable per module, from every .cpp in Tests/<module>.
function(vorla_test_suite module)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${module}Tests ${sources})
    target_compile_options(${module}Tests PRIVATE ${VORLA_WARNINGS})
    # A suite for an executable (a tool) runs the built program and links no library of that name.
    if(TARGET ${module})
        target_link_libraries(${module}Tests PRIVATE ${module})
    endif()
    target_link_libraries(${module}Tests PRIVATE ${ARG_DEPENDS} VorlaTestSupport GTest::gtest GTest::gmock)
    gtest_discover_tests(${module}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

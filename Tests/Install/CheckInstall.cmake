# Installs the build into a temporary DESTDIR under the prefix /usr, stripped, as the Debian package does, then checks
# what the desktop and a user see there: exactly the application's files, a desktop entry and metadata that the
# validators accept (when they are installed), icons of the sizes their folders name, programs that know nothing of
# the build folder, and installed programs that answer.
# Arguments: BUILD (the build folder), WORK (a scratch folder, emptied), VERSION (the project's) and FIXTURE (a
# bundle for the renderer tool).
cmake_minimum_required(VERSION 3.25)
set(id com.drumwettle.Vorla)
set(root ${WORK}/root)
set(prefix ${root}/usr)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

set(ENV{DESTDIR} ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --strip
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    fail("cmake --install failed (${status}): ${errors}")
endif()
unset(ENV{DESTDIR})

# Only the application: no tests, benchmarks, static libraries or headers.
set(tool_app "lib/vorla/Icon Composer.app/Contents")
set(backgrounds "${tool_app}/Frameworks/IconComposerKit.framework/Resources/Backgrounds")
set(expected
    bin/vorla
    lib/vorla/vorla-draw
    lib/vorla/vorla-write
    "${tool_app}/Executables/ictool"
    "${backgrounds}/6 - sine-gray.jpeg"
    share/applications/${id}.desktop
    share/metainfo/${id}.metainfo.xml
    share/icons/hicolor/scalable/apps/${id}.svg
    share/man/man1/vorla.1.gz
    share/doc/vorla/copyright
    share/doc/vorla/changelog.Debian.gz
    share/lintian/overrides/vorla)
set(icon_sizes 16 24 32 48 64 128 256 512)
foreach(size ${icon_sizes})
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${root}/*)
foreach(file ${expected})
    if(NOT file IN_LIST installed)
        fail("Not installed: ${file}")
    endif()
endforeach()
foreach(file ${installed})
    if(NOT file IN_LIST expected AND NOT file MATCHES "^${backgrounds}/[^/]+\\.jpeg$")
        fail("Installed but not part of the application: ${file}")
    endif()
endforeach()

# An installed program finds its helpers from its own place: none holds the path of the build folder, which differs
# from one build to the next and would lead to a build's copy of a helper missing from the installation.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" build_pattern "${BUILD}")
foreach(file ${installed})
    file(READ ${prefix}/${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        # Qt keeps its string literals as UTF-16.
        foreach(encoding UTF-8 UTF-16LE)
            file(STRINGS ${prefix}/${file} named LIMIT_COUNT 1 REGEX "${build_pattern}" ENCODING ${encoding})
            if(named)
                fail("The installed ${file} names the build folder: ${named}")
            endif()
        endforeach()
    endif()
endforeach()

foreach(size ${icon_sizes})
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    file(READ ${prefix}/share/icons/hicolor/${size}x${size}/apps/${id}.png header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT header MATCHES "^89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("The ${size} px icon is not a ${size} × ${size} PNG (${width} × ${height})")
    endif()
endforeach()
file(READ ${prefix}/share/icons/hicolor/scalable/apps/${id}.svg svg)
if(NOT svg MATCHES "^<svg " OR NOT svg MATCHES "data:image/png;base64,iVBORw0KGgo")
    fail("The scalable icon is not SVG showing the drawn icon")
endif()

find_program(desktop_file_validate desktop-file-validate)
if(desktop_file_validate)
    execute_process(COMMAND ${desktop_file_validate} ${prefix}/share/applications/${id}.desktop
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0 OR output MATCHES "error:")
        fail("desktop-file-validate refuses the desktop entry: ${output}")
    endif()
else()
    message(STATUS "desktop-file-validate is not installed: the desktop entry is not validated")
endif()
find_program(appstreamcli appstreamcli)
if(appstreamcli)
    execute_process(COMMAND ${appstreamcli} validate --no-net ${prefix}/share/metainfo/${id}.metainfo.xml
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        fail("appstreamcli refuses the metadata: ${output}")
    endif()
else()
    message(STATUS "appstreamcli is not installed: the metadata is not validated")
endif()

# The editor answers as desktop applications do, with no display to connect to (the X platform, with none named);
# a time limit, since an editor that ignored the options would open a window and wait.
function(run_vorla expected_status expected_output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
            ${prefix}/bin/vorla ${ARGN}
        TIMEOUT 60
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status STREQUAL expected_status OR NOT "${output}${errors}" MATCHES "${expected_output}")
        fail("vorla ${ARGN} gave ${status}, \"${output}\" and \"${errors}\"; expected ${expected_status} and "
            "\"${expected_output}\"")
    endif()
endfunction()
string(REPLACE "." "\\." version_pattern "${VERSION}")
run_vorla(0 "^Vorla ${version_pattern}\n$" --version)
run_vorla(0 "^Usage: [^\n]*vorla \\[options\\] \\[bundle\\.icon…\\]\n.*--version" --help)
run_vorla(1 "Unknown option 'no-such-option'" --no-such-option)
run_vorla(1 "Unknown option 'bogus'" --bogus a.icon)
# The options of Qt's that work here are listed and accepted before the display is reached; others are errors.
run_vorla(0 "\n  --style <style> +The widget style.*\n  --reverse +Lays the windows" --help-all)
run_vorla(0 "^Vorla ${version_pattern}\n$" -style Fusion -reverse --version)
run_vorla(1 "Missing value after '-style'" -style)
run_vorla(1 "Unknown option 'qwindowtitle'" -qwindowtitle Title)

# The installed renderer tool draws a bundle.
set(ictool "${prefix}/${tool_app}/Executables/ictool")
execute_process(COMMAND ${ictool} --version TIMEOUT 60 RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "\"short-bundle-version\" : \"${version_pattern}\"")
    fail("The installed ictool --version gave ${status} and \"${output}\"")
endif()
execute_process(COMMAND ${ictool} ${FIXTURE} --export-image --output-file ${WORK}/Default-64.png --platform iOS
        --rendition Default --width 64 --height 64 --scale 1
    TIMEOUT 60 RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/Default-64.png)
    fail("The installed ictool did not draw ${FIXTURE} (${status}): ${errors}")
endif()
file(READ ${WORK}/Default-64.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000004000000040")
    fail("The installed ictool's drawing is not a 64 × 64 PNG")
endif()

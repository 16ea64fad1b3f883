# Writes the tool's version header: the project version and a build number digested from the sources its
# output depends on. The header is rewritten only when its text changes.
file(GLOB_RECURSE inputs
    ${ROOT}/Platform/IconTool/*.h ${ROOT}/Platform/IconTool/*.cpp
    ${ROOT}/Platform/Raster.* ${ROOT}/Platform/PlatformColor.*
    ${ROOT}/Sources/IconFormat/*.h ${ROOT}/Sources/IconFormat/*.cpp)
list(SORT inputs)
set(digests "${LIBRARIES}")
foreach(input IN LISTS inputs)
    file(SHA256 "${input}" digest)
    file(RELATIVE_PATH name "${ROOT}" "${input}")
    string(APPEND digests "\n${name} ${digest}")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 8 prefix)
math(EXPR build_number "0x${prefix}" OUTPUT_FORMAT DECIMAL)

set(text "#pragma once\n\nnamespace vorla::IconToolBuild {\n\n")
string(APPEND text "inline constexpr char shortVersion[] = \"${SHORT_VERSION}\";\n")
string(APPEND text "inline constexpr char buildNumber[] = \"${build_number}\";\n\n} // namespace vorla::IconToolBuild\n")
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)

# Writes the tool's version header: the project version and a build number digested from the sources its
# output depends on (listed in the file INPUTS) and the libraries it draws with. The header is rewritten only
# when its text changes.
file(READ "${INPUTS}" inputs)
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

#!/usr/bin/env bash
# Builds the Debian package from the build in build/ into a scratch folder and checks it as a distribution would: the
# control fields, the changelog naming the package's version, programs that know nothing of the build folder, and
# lintian with no error or warning (when lintian is installed; scripts/setup.sh installs it).
# Usage: scripts/check-package.sh [BUILD]   (default build/, after a full build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
scratch=$build/package-check
rm -rf "$scratch" && mkdir -p "$scratch"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" && fail "cpack failed"; }
debs=("$scratch"/vorla_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one vorla_*.deb in $scratch"
deb=${debs[0]}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
expect_field() { # field expected-pattern (grep -E)
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    grep -qE "$2" <<<"$value" || fail "$1 is \"$value\", expected $2"
}
expect_field Package '^vorla$'
expect_field Version "^${version//./\\.}-[0-9]+$"
expect_field Architecture "^$(dpkg --print-architecture)$"
expect_field Section '^graphics$'
expect_field Maintainer '^[^<]+ <[^@>]+@[^>]+>$'
expect_field Homepage '^https://'
expect_field Installed-Size '^[0-9]+$'
# The libraries the programs link (from dpkg-shlibdeps) and the plugins the editor loads while it runs.
expect_field Depends 'libqt6widgets6 \(>= [^)]+\)'
expect_field Depends 'libc6 \(>= [^)]+\)'
expect_field Depends 'libglib2\.0-0 \(>= [^)]+\)'
expect_field Depends '(^|, )libqt6svg6(,|$)'
expect_field Depends '(^|, )qt6-image-formats-plugins(,|$)'
expect_field Depends '(^|, )libheif1(,|$)'
expect_field Recommends '(^|, )qt6-wayland(,|$)'
# A summary line, then an extended description wrapped at 80 columns.
expect_field Description '^editor for layered app icons$'
dpkg-deb -f "$deb" Description | awk 'length > 80 { bad = 1 } END { exit bad }' ||
    fail "the description has a line longer than 80 characters"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
top=$(gzip -dc "$root/usr/share/doc/vorla/changelog.Debian.gz" | sed -n '1s/^vorla (\([^)]*\)).*/\1/p')
[ "$top" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's latest entry is \"$top\", the package's version $(dpkg-deb -f "$deb" Version)"
# Qt keeps its string literals as UTF-16: both encodings are searched.
find "$root/usr/bin" "$root/usr/lib" -type f | while IFS= read -r file; do
    if { strings -a "$file" && strings -a -el "$file"; } | grep -qF "$build"; then
        fail "${file#"$root"} names the build folder"
    fi
done

if command -v lintian >/dev/null; then
    # Informational and pedantic tags are shown; an error or a warning fails the check.
    lintian --display-info --pedantic --fail-on error,warning "$deb"
else
    echo "lintian is not installed: the package is not checked by it"
fi
echo "check-package: $(basename "$deb") is fine"

#!/usr/bin/env bash
# Runs each fuzz target for SECONDS seconds (default 60), seeded with the real and hostile fixtures and a fixed
# random seed, so a failure in CI can be replayed; the first crash, hang or leak fails the run, its input kept in
# build-sanitize/fuzz/<target>/.
# Needs the fuzz targets of the sanitizer build (scripts/run-sanitized-tests.sh with clang installed).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=build-sanitize
fixtures=${VORLA_FIXTURES:-$(cd .. && pwd)/shared/fixtures}
[ -d "$fixtures" ] || fixtures=$(cd ../.. && pwd)/shared/fixtures
real=$fixtures/real-icons
hostile=$fixtures/hostile

# A bundle folder as the fuzz targets read trees: "path\nbyte count\nbytes" per file (small files only).
tree_of() {
    (cd "$1" && find . -type f -size -16k | LC_ALL=C sort | while IFS= read -r file; do
        printf '%s\n%s\n' "${file#./}" "$(stat -c %s "$file")"
        cat "$file"
    done)
}

seed() { # target folder
    local n=0
    case "$1" in
    IconDocumentFuzz | ElementClipFuzz)
        find "$real" -name icon.json | while IFS= read -r f; do cp "$f" "$2/seed-$((n++))"; done ;;
    ShapeRecipeFuzz)
        cp "$hostile"/shape-*.json "$2/" ;;
    IconBundleFuzz | SidecarFuzz)
        for bundle in "$real"/*/ "$hostile"/*.icon/; do tree_of "$bundle" >"$2/$(basename "$bundle")"; done ;;
    RasterFuzz)
        find "$real" -name '*.svg' -size -64k | while IFS= read -r f; do cp "$f" "$2/seed-$((n++))"; done ;;
    *)
        find "$real" "$hostile" -name '*.svg' -size -64k | while IFS= read -r f; do cp "$f" "$2/seed-$((n++))"; done ;;
    esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$build"/Fuzz/*Fuzz; do targets+=("$(basename "$program")"); done
fi

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
for target in "${targets[@]}"; do
    work=$build/fuzz/$target
    rm -rf "$work" && mkdir -p "$work/corpus"
    seed "$target" "$work/corpus"
    echo "== $target: ${seconds}s"
    "$build/Fuzz/$target" -max_total_time="$seconds" -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || {
        tail -n 60 "$work/log"
        echo "$target failed; its input is in $work/"
        exit 1
    }
    grep -E '^stat::number_of_executed_units' "$work/log" || true
done

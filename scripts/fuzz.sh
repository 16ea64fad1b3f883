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
    PictureCostFuzz)
        find Tests/Fixtures "$real" "$hostile" -size -64k \( -name '*.heic' -o -name '*.png' -o -name '*.jp*g' \) |
            while IFS= read -r f; do cp "$f" "$2/seed-$((n++))"; done ;;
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
run() { # target
    local work=$build/fuzz/$1
    rm -rf "$work" "$work.failed" && mkdir -p "$work/corpus"
    seed "$1" "$work/corpus"
    if "$build/Fuzz/$1" -max_total_time="$seconds" -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
        echo "== $1: ${seconds}s, $(grep -E '^stat::number_of_executed_units' "$work/log" || echo 'no stats')"
    else
        tail -n 60 "$work/log"
        echo "$1 failed; its input is in $work/"
        return 1
    fi
}

# The targets run side by side, one per core: each still gets its whole time.
mkdir -p "$build/fuzz"
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
    { run "$target" || touch "$build/fuzz/$target.failed"; } &
done
wait
status=0
for target in "${targets[@]}"; do
    if [ -e "$build/fuzz/$target.failed" ]; then
        rm "$build/fuzz/$target.failed"
        status=1
    fi
done
exit $status

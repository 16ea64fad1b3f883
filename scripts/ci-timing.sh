#!/usr/bin/env bash
# Times a CI run (.ci/run) the way CI does it: on a fresh clone of COMMIT, on the last CORES cores of this machine,
# with no compiler cache, as on CI's fresh machine (cold), or a given one that an earlier run filled (warm). Prints the
# time of each phase.
# The clone goes into ci-timing/NAME beside the shared fixtures (where CI's clone sits, so that the tests find them)
# and is removed afterwards unless --keep is given; the log is kept beside it.
# Usage: scripts/ci-timing.sh [--cores N] [--cache cold|DIR] [--name NAME] [--keep] [COMMIT]
#   --cores N       pin the run to the last N cores (default 2)
#   --cache cold    no compiler cache, as CI has none (the default)
#   --cache DIR     ccache folder DIR, kept: a second run with the same DIR times a warm cache
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)

cores=2
cache=cold
name=
keep=0
commit=HEAD
while (($#)); do
    case "$1" in
    --cores) cores=$2 && shift 2 ;;
    --cache) cache=$2 && shift 2 ;;
    --name) name=$2 && shift 2 ;;
    --keep) keep=1 && shift ;;
    -h | --help) sed -n '2,9p' "$0" && exit 0 ;;
    -*) echo "unknown option $1" >&2 && exit 2 ;;
    *) commit=$1 && shift ;;
    esac
done

# The folder holding shared/: the main checkout's parent, or the one above a worktree's folder.
root=$(cd "$checkout/.." && pwd)
[ -d "$root/shared" ] || root=$(cd "$checkout/../.." && pwd)
[ -d "$root/shared" ] || { echo "no shared/ beside $checkout or its folder" >&2 && exit 1; }

total=$(nproc --all)
((cores >= 1 && cores <= total)) || { echo "--cores must be 1 to $total" >&2 && exit 2; }
cpus="$((total - cores))-$((total - 1))"

sha=$(git -C "$checkout" rev-parse --verify "$commit^{commit}")
name=${name:-$(date -u +%Y%m%d-%H%M%S)-${sha:0:8}-${cores}cores}
# Two folders below the one holding shared/, as CI clones (and as a worktree sits).
clone=$root/ci-timing/$name
log=$root/ci-timing/$name.log
mkdir -p "$(dirname "$clone")"
[ ! -e "$clone" ] || { echo "$clone already exists" >&2 && exit 1; }

# .ci/run compiles through a cache only when CCACHE_DIR names one.
if [ "$cache" = cold ]; then
    unset CCACHE_DIR
else
    mkdir -p "$cache"
    export CCACHE_DIR=$(cd "$cache" && pwd)
fi

cleanup() {
    if ((!keep)); then rm -rf "$clone"; fi
}
trap cleanup EXIT

git clone --quiet --no-local "$checkout" "$clone"
git -C "$clone" checkout --quiet --detach "$sha"
if [ "$cache" != cold ]; then ccache --zero-stats >/dev/null 2>&1 || true; fi

echo "commit ${sha:0:12}, cores $cpus, cache $([ "$cache" = cold ] && echo "none" || echo "$CCACHE_DIR"), log $log"
start=$SECONDS
status=0
taskset -c "$cpus" "$clone/.ci/run" >"$log" 2>&1 || status=$?
elapsed=$((SECONDS - start))

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
grep -E '^== phase ' "$log" | while read -r _ _ phase seconds _; do
    printf '%-10s %8s\n' "${phase%:}" "$(minutes "$seconds")"
done
printf '%-10s %8s\n' total "$(minutes "$elapsed")"
if [ "$cache" != cold ] && command -v ccache >/dev/null; then
    ccache --print-stats 2>/dev/null | grep -E '^(direct_cache_hit|preprocessed_cache_hit|cache_miss)\s' || true
fi
if ((status)); then
    echo "the run failed ($status): see $log"
    exit "$status"
fi

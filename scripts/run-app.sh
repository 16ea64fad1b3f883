#!/usr/bin/env bash
# Builds everything and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -x build/App/vorla ]; then
    exec build/App/vorla "$@"
fi
echo "Built the libraries, the tests and the benchmarks in build/. The editor application itself is not built yet."

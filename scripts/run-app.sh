#!/usr/bin/env bash
# Builds everything and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -x build/App/vorla ]; then
    exec build/App/vorla "$@"
fi
echo "The build finished without making build/App/vorla; see its output above." >&2
exit 1

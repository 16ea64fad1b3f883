#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Everything, the editor included, even where build/ was once configured without it.
cmake -S . -B build -G Ninja -DVORLA_APPLICATION=ON
cmake --build build --parallel "$(nproc)"

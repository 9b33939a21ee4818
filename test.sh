#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/start-firebird-server.sh
export LEDRIX_FB_SERVER=127.0.0.1
export LEDRIX_FB_PASSWORD=masterkey
# Embedded engine of the test processes keeps its locks apart from the server's.
export FIREBIRD_LOCK="$PWD/build/fblock"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p "$FIREBIRD_LOCK"
cd build
ctest --output-on-failure -j"$(nproc)"

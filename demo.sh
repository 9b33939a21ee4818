#!/usr/bin/env bash
# The main job in one command: installs what is missing, builds, creates a demo practice in
# demo/ (recreated on every run; options such as --movimenti 100000 go to --crea-demo),
# exports it without a window and prints the files written, the summary of the export and
# how to open the window.
set -euo pipefail
cd "$(dirname "$0")"
root="$PWD"

scripts/install-deps.sh
# The embedded engine keeps its lock files in the checkout, apart from any server's.
export FIREBIRD_LOCK="$root/build/fblock"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ledrix-export -j"$(nproc)"
mkdir -p "$FIREBIRD_LOCK"

rm -rf demo
echo
echo "== Dati dimostrativi =="
build/ledrix-export --crea-demo demo "$@"
echo
echo "== Esportazione (ledrix-export --batch) =="
build/ledrix-export --batch --config demo/config.ini
echo
echo "Esportazione riuscita. Per aprire la finestra sugli stessi dati (serve un display):"
echo "  FIREBIRD_LOCK=$FIREBIRD_LOCK $root/build/ledrix-export --config $root/demo/config.ini"

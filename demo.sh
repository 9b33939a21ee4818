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
# The demo plants movements whose fiscal code matches no master record: an unattended run
# stops on them unless told to book them to the customer 00000000 ("cliente non identificato").
echo "I movimenti dimostrativi senza codice cliente vanno al cliente 00000000:"
echo "  --movimenti-senza-cliente continua"
build/ledrix-export --batch --config demo/config.ini --movimenti-senza-cliente continua
echo
echo "Esportazione riuscita. Per aprire la finestra sugli stessi dati (serve un display):"
echo "  FIREBIRD_LOCK=$FIREBIRD_LOCK $root/build/ledrix-export --config $root/demo/config.ini"

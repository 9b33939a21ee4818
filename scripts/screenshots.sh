#!/usr/bin/env bash
# Pictures of the window at each step, for anyone changing it: builds, then for each screen
# (1280x800; 1024x768; 1024x768 at 150%, the clerk's smallest) creates the demo practice
# afresh in build/screenshots/demo, starts the window under Xvfb and drives it through a day
# of work: "Genera" with its progress box, lists and questions, each tab, the questions that
# lose or merge data (each pictured with its default button "No"), "Esporta", "Verifica
# esportazione…", the window at its minimum size and every page of "Configura". One PNG per
# step in build/screenshots/png/SCREEN (or under the folder given); on every screen the whole
# screen is pictured too with the window after "Genera", "Controllo Codice Fiscale" and
# "Configura". Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="${1:-$root/build/screenshots/png}"

scripts/install-deps.sh
source scripts/install-missing.sh
command -v xvfb-run >/dev/null || install_missing xvfb xauth

export FIREBIRD_LOCK="$root/build/fblock"
mkdir -p "$FIREBIRD_LOCK"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ledrix-export ledrix-screenshots -j"$(nproc)"

demo="$root/build/screenshots/demo"
rm -rf "$out"
# SCREEN (width x height) SCALE FOLDER: a new demo each time, since "Esporta" records the
# days it exported and the next "Genera" of them would ask about it first.
pictures() {
    rm -rf "$demo"
    build/ledrix-export --crea-demo "$demo" --movimenti 300 >/dev/null
    echo "== $1, scala $2 =="
    # The window is Italian whatever the system's language; the display is a virtual one.
    QT_SCALE_FACTOR="$2" xvfb-run -a -s "-screen 0 $1x24" \
        build/ledrix-screenshots "$demo/config.ini" "$out/$3"
}
pictures 1280x800 1 1280x800
pictures 1024x768 1 1024x768
pictures 1024x768 1.5 1024x768-150
echo "Immagini in $out"

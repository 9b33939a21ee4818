#!/usr/bin/env bash
# Pictures of the window at each step, for anyone changing it: builds, creates the demo
# practice in build/screenshots/demo, starts the window under Xvfb, runs "Genera" answering
# each question with its default button, shows each tab and every page of "Configura", and
# saves one PNG per step in build/screenshots/png (or the folder given). Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="${1:-$root/build/screenshots/png}"

scripts/install-deps.sh
if ! command -v xvfb-run >/dev/null; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installo Xvfb"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi

export FIREBIRD_LOCK="$root/build/fblock"
mkdir -p "$FIREBIRD_LOCK"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ledrix-export ledrix-screenshots -j"$(nproc)"

demo="$root/build/screenshots/demo"
rm -rf "$demo" "$out"
build/ledrix-export --crea-demo "$demo" --movimenti 300 >/dev/null
# The window is Italian whatever the system's language; the display is a virtual one.
xvfb-run -a -s "-screen 0 1280x800x24" build/ledrix-screenshots "$demo/config.ini" "$out"
echo "Immagini in $out"

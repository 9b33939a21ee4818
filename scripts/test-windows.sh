#!/usr/bin/env bash
# Windows: cross-builds the core, its tests and ledrix-export-batch.exe with mingw-w64, runs
# the tests under Wine, reads the .xls files they wrote back with xlrd, then builds the per-user
# installer, installs it silently under Wine, runs the installed program and uninstalls it.
# Release build without debug information, two jobs: this step must stay small beside the rest
# of the test run.
set -euo pipefail
cd "$(dirname "$0")/.."

wine_bin() {
    command -v wine64 2>/dev/null || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }
}
wineserver_bin() {
    command -v wineserver 2>/dev/null || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; }
}

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
[ -n "$(wine_bin)" ] || missing+=(wine64)
command -v makensis >/dev/null || missing+=(nsis)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
/usr/bin/python3 -c "import xlrd" 2>/dev/null || missing+=(python3-xlrd)
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installo i pacchetti mancanti: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
WINE=$(wine_bin)
WINESERVER=$(wineserver_bin)

build=build-windows
cmake --preset windows-mingw >/dev/null
cmake --build --preset windows-mingw

# Wine's own prefix inside the build folder; its first start takes a while.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "$WINE" wineboot -i >/dev/null 2>&1
    timeout 120 "$WINESERVER" -w
fi

echo "Sotto Wine mancano i test che usano un database Firebird: su questa macchina non c'è"
echo "un client Firebird per Windows (fbclient.dll). Girano nella compilazione Linux."
readback=$build/xls-readback
rm -rf "$readback"
ctest --preset windows-mingw

# The workbooks written under Wine (through ole32), each beside the reading its test expects.
checked=0
for expected in "$readback"/*.expected; do
    [ -e "$expected" ] || break
    xls=${expected%.expected}.xls
    if ! /usr/bin/python3 tests/fixtures/xls_dump.py "$xls" | cmp -s - "$expected"; then
        echo "$xls: xlrd non legge ciò che il test si aspetta" >&2
        /usr/bin/python3 tests/fixtures/xls_dump.py "$xls" 2>&1 | diff "$expected" - |
            head -n 20 >&2 || true
        exit 1
    fi
    checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "nessun file .xls scritto sotto Wine da rileggere" >&2; exit 1; }
echo "File .xls scritti sotto Wine e riletti con xlrd: $checked"

# The installer: built, installed for the current user without questions, run, removed.
makensis -V2 -DBATCH_EXE="$PWD/$build/ledrix-export-batch.exe" \
    -DOUTFILE="$PWD/$build/ledrix-export-batch-setup.exe" packaging/windows/ledrix-export-batch.nsi
timeout 300 "$WINE" "$build/ledrix-export-batch-setup.exe" /S
timeout 120 "$WINESERVER" -w
installed=$(find "$WINEPREFIX/drive_c/users" -path "*/Programs/Ledrix Export/ledrix-export-batch.exe" | head -n 1)
[ -n "$installed" ] || { echo "installazione: ledrix-export-batch.exe non trovato" >&2; exit 1; }
folder=$(dirname "$installed")
help=$(cd "$folder" && timeout 120 "$WINE" ./ledrix-export-batch.exe --help)
grep -q "^Uso:" <<<"$help" || { echo "ledrix-export-batch.exe --help: $help" >&2; exit 1; }
grep -q "ledrix-export-batch --batch" <<<"$help" ||
    { echo "ledrix-export-batch.exe --help: $help" >&2; exit 1; }
timeout 300 "$WINE" "$folder/uninstall.exe" /S
timeout 120 "$WINESERVER" -w
if [ -e "$installed" ] || [ -e "$folder" ]; then
    echo "disinstallazione: $folder è rimasto" >&2
    exit 1
fi
echo "Installatore Windows: installato, eseguito (--help) e disinstallato"

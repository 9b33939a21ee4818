#!/usr/bin/env bash
# Windows: the whole program cross-built with mingw-w64, against Qt and the Firebird client
# built from Debian's sources (scripts/build-qt-windows.sh, scripts/build-fbclient-windows.sh:
# built once, then taken from a cache outside the checkout). Then, under Wine:
# - the tests of the core and of the window (offscreen), the .xls files they wrote read back
#   with xlrd;
# - the demo practice exported through the Linux server on 127.0.0.1 by the Windows batch
#   program and by the Linux one: the files must be the same, byte for byte;
# - the installer: installed silently, the installed window started on a virtual display,
#   "Genera" pressed and the grid photographed, an export run with the installed batch
#   program, then uninstalled, leaving nothing of it behind.
# Needs the Linux build in build/ (test.sh makes it first) and the Firebird server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/install-missing.sh

wine_bin() {
    command -v wine64 2>/dev/null || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }
}
wineserver_bin() {
    command -v wineserver 2>/dev/null || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; }
}
fail() {
    echo "$*" >&2
    exit 1
}

missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
[ -n "$(wine_bin)" ] || missing+=(wine64)
command -v makensis >/dev/null || missing+=(nsis)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
/usr/bin/python3 -c "import xlrd" 2>/dev/null || missing+=(python3-xlrd)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v xwd >/dev/null || missing+=(x11-apps)
[ -f /usr/share/qt6/translations/qtbase_it.qm ] || missing+=(qt6-translations-l10n)
install_missing "${missing[@]}"
WINE=$(wine_bin)
WINESERVER=$(wineserver_bin)
# A Linux path as Wine's programs see it (drive Z: is the root).
winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

# Qt and the Firebird client for Windows: minutes once, a second from the cache after.
t0=$(date +%s)
LEDRIX_QT_WINDOWS=$(nice -n 10 scripts/build-qt-windows.sh | tail -n 1)
t1=$(date +%s)
LEDRIX_FBCLIENT_WINDOWS=$(nice -n 10 scripts/build-fbclient-windows.sh | tail -n 1)
t2=$(date +%s)
echo "Qt per Windows: $((t1 - t0)) s; client Firebird per Windows: $((t2 - t1)) s"
export LEDRIX_QT_WINDOWS LEDRIX_FBCLIENT_WINDOWS

build=build-windows-gui
cmake --preset windows-mingw-gui >/dev/null
cmake --build --preset windows-mingw-gui
# What the installer carries, in one folder.
dist=$build/dist
rm -rf "$dist"
cmake --install "$build" >/dev/null

# Wine's own prefix inside the build folder; its first start takes a while.
export WINEPREFIX="$root/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "$WINE" wineboot -i >/dev/null 2>&1
    timeout 120 "$WINESERVER" -w
fi

# The tests find Qt, the MinGW runtime and the Firebird client where the installer takes them
# from (and Qt's test library where Qt was installed; qt.conf in the build folder points Qt
# at its plugins there, offscreen among them: Wine passes no QT_ variable to its programs).
# Their databases are made by the Linux server on 127.0.0.1, in a folder both may write.
readback=$build/xls-readback
rm -rf "$readback"
wine_tmp=$root/$build/wine-tmp
rm -rf "$wine_tmp"
mkdir -p "$wine_tmp"
chmod 1777 "$wine_tmp"
(
    umask 000
    export WINEPATH="$(winpath "$dist");$(winpath "$dist/firebird");$(winpath "$LEDRIX_QT_WINDOWS/bin")"
    export LEDRIX_TEST_TMPDIR=$(winpath "$wine_tmp")
    export LEDRIX_FB_SERVER=${LEDRIX_FB_SERVER:-127.0.0.1}
    export LEDRIX_FB_PASSWORD=${LEDRIX_FB_PASSWORD:-masterkey} LEDRIX_FB_SERVER_REQUIRED=1
    ctest --preset windows-mingw-gui
)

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
[ "$checked" -gt 0 ] || fail "nessun file .xls scritto sotto Wine da rileggere"
echo "File .xls scritti sotto Wine e riletti con xlrd: $checked"

# The demo practice, served by the Linux server on 127.0.0.1 to both programs.
[ -x build/ledrix-export-batch ] || fail "manca build/ledrix-export-batch: eseguire prima test.sh"
work=$root/$build/esportazioni
rm -rf "$work"
mkdir -p "$work"
FIREBIRD_LOCK="$root/build/fblock" build/ledrix-export-batch --crea-demo "$work/demo" \
    --movimenti 300 --seme 7 >/dev/null
chmod a+rx "$work" "$work/demo"
chmod a+rw "$work/demo"/*.fdb
# config.ini of the demo, its databases reached through the server, for one program.
config_for() { # FOLDER EXPORT-FOLDER-AS-THE-PROGRAM-WRITES-IT
    mkdir -p "$1"
    /usr/bin/python3 - "$work/demo/config.ini" "$1/config.ini" "$2" \
        "${LEDRIX_FB_PASSWORD:-masterkey}" <<'EOF'
import sys
src, dst, folder, pwd = sys.argv[1:]
section, out = "", []
for line in open(src, encoding="cp1252").read().splitlines():
    key, eq, value = line.partition("=")
    if line.startswith("["):
        section = line
    elif section == "[Generale]" and key == "CartellaSalvataggio":
        # The files straight in the folder, without a subfolder of the day.
        line = key + "=" + folder + "\nCreaSottocartelle=0"
    elif section == "[Database]" and key == "pwd":
        line = key + "=" + pwd
    elif (section == "[Database]" and key == "config") or (section == "[File]" and eq):
        line = key + "=127.0.0.1:" + value
    out.append(line)
open(dst, "w", encoding="cp1252", newline="\r\n").write("\n".join(out) + "\n")
EOF
}
config_for "$work/linux" "$work/linux/file"
config_for "$work/windows" "$(winpath "$work/windows/file")"
# The demo's movements without a customer code go to customer 00000000, as in demo.sh.
build/ledrix-export-batch --batch --config "$work/linux/config.ini" \
    --movimenti-senza-cliente continua >"$work/linux.log" 2>&1 ||
    { cat "$work/linux.log" >&2; fail "esportazione Linux della pratica dimostrativa non riuscita"; }
# The programs as the installer lays them out: the client is the one in firebird\.
(cd "$dist" && timeout 300 "$WINE" ./ledrix-export-batch.exe --batch \
    --config "$(winpath "$work/windows/config.ini")" --movimenti-senza-cliente continua) \
    >"$work/windows.log" 2>&1 ||
    { cat "$work/windows.log" >&2; fail "esportazione Windows della pratica dimostrativa non riuscita"; }
compare_exports() { # FOLDER-A FOLDER-B WHAT
    local a=$1 b=$2 n=0
    [ "$(cd "$a" && ls)" = "$(cd "$b" && ls)" ] ||
        fail "$3: file diversi: $(cd "$a" && ls | tr '\n' ' ') / $(cd "$b" && ls | tr '\n' ' ')"
    for f in "$a"/*; do
        case "$f" in
        *Riepilogo.txt)
            # The summary says when, on which computer and into which folder, and ends with
            # its own check of those lines too: the rest of it must be the same, and the
            # check must hold for the Linux program's verification.
            local skip="^Esportazione del \|^Cartella: \|^Controllo del riepilogo: "
            cmp <(grep -av "$skip" "$f") <(grep -av "$skip" "$b/$(basename "$f")") >&2 ||
                fail "$3: $(basename "$f") diverso"
            build/ledrix-export-batch --verifica "$b" >"$work/verifica.log" 2>&1 ||
                { cat "$work/verifica.log" >&2; fail "$3: --verifica di $b non riuscita"; }
            ;;
        *) cmp "$f" "$b/$(basename "$f")" >&2 || fail "$3: $(basename "$f") diverso" ;;
        esac
        n=$((n + 1))
    done
    [ "$n" -ge 7 ] || fail "$3: solo $n file"
    echo "$3: $n file uguali byte per byte (il riepilogo salvo data, computer e cartella)"
}
compare_exports "$work/linux/file" "$work/windows/file" \
    "Pratica dimostrativa esportata via 127.0.0.1 da Linux e da Windows"

# The installer: built, installed for the current user without questions.
files=$build/installed-files.nsh
(
    cd "$dist"
    find . -type f | sort | sed 's#^\./##; s#/#\\#g' | while read -r f; do
        printf '  Delete "$INSTDIR\\%s"\n' "$f"
    done
    find . -mindepth 1 -type d | sort -r | sed 's#^\./##; s#/#\\#g' | while read -r d; do
        printf '  RMDir "$INSTDIR\\%s"\n' "$d"
    done
) >"$files"
setup=$build/ledrix-export-setup.exe
makensis -V2 -DDIST="$root/$dist" -DFILES="$root/$files" -DOUTFILE="$root/$setup" \
    packaging/windows/ledrix-export.nsi
timeout 300 "$WINE" "$setup" /S
timeout 120 "$WINESERVER" -w
profile=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
folder="$profile/AppData/Local/Programs/Ledrix Export"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ledrix Export.lnk"
[ -f "$folder/ledrix-export.exe" ] || fail "installazione: ledrix-export.exe non trovato in $folder"
[ -f "$shortcut" ] || fail "installazione: manca il collegamento \"Ledrix Export\" nel menu Start"
(cd "$dist" && find . -type f | sort) >"$work/dist.txt"
(cd "$folder" && find . -type f ! -name uninstall.exe | sort) >"$work/installed.txt"
diff "$work/dist.txt" "$work/installed.txt" >&2 || fail "installazione: file diversi da quelli previsti"

# The installed window on a virtual display: the demo practice, "Genera" (Alt+G), a picture.
shots=$build/screenshots
rm -rf "$shots"
mkdir -p "$shots"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
config_for "$work/finestra" "$(winpath "$work/finestra/file")"
(cd "$folder" && exec "$WINE" ./ledrix-export.exe --config "$(winpath "$work/finestra/config.ini")") \
    >"$work/finestra.log" 2>&1 &
window_job=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name "^Esportazione Dati Ledrix$" |
    head -n 1) ||
    fail "la finestra installata non si è aperta: $(cat "$work/finestra.log")"
sleep 2
xwd -root -silent >"$shots/finestra.xwd"
scripts/xwd-to-png.py "$shots/finestra.xwd" "$shots/finestra.png"
# No window manager on the virtual display: the focus is given by hand.
xdotool windowfocus --sync "$window" && xdotool key --clearmodifiers alt+g ||
    fail "la finestra installata non prende il fuoco"

# "Genera" ends when its progress box is gone and no other window is over the main one; a box
# that comes up on the way (a question, a list to check) is photographed, then answered.
asked=0
for i in $(seq 1 180); do
    sleep 1
    others=()
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$w" = "$window" ] && continue
        name=$(xdotool getwindowname "$w" 2>/dev/null || true)
        # The progress box of "Genera" bears its name.
        case "$name" in
        Genera | "") continue ;;
        esac
        others+=("$w")
        echo "finestra aperta durante Genera: $name" >>"$work/finestra.log"
    done
    if [ ${#others[@]} -gt 0 ]; then
        asked=$((asked + 1))
        [ "$asked" -le 20 ] || fail "Genera: più di 20 finestre una dopo l'altra (vedi $shots)"
        sleep 1 # drawn
        xwd -root -silent >"$shots/domanda-$asked.xwd"
        # A box may close by itself meanwhile: the next look sees what is left.
        xdotool windowfocus --sync "${others[0]}" 2>/dev/null || continue
        sleep 0.5
        # A question is answered "Sì" (Alt+S): its default may be "No", which leads back to
        # the list before it.
        if [ "$(xdotool getwindowname "${others[0]}" 2>/dev/null)" = Conferma ]; then
            xdotool key --clearmodifiers alt+s
        else
            xdotool key Return
        fi
        continue
    fi
    [ "$i" -ge 5 ] && [ -z "$(xdotool search --onlyvisible --name "^Genera$" 2>/dev/null)" ] &&
        break
done
sleep 2
xwd -root -silent >"$shots/finestra-dopo-genera.xwd"
for x in "$shots"/*.xwd; do scripts/xwd-to-png.py "$x" "${x%.xwd}.png" && rm "$x"; done
xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key --clearmodifiers alt+F4 || true
timeout 30 "$WINESERVER" -w || "$WINESERVER" -k
wait "$window_job" 2>/dev/null || true
echo "Finestra installata: immagini in $shots"

# An export with the installed batch program, then the uninstaller.
rm -rf "$work/installato"
config_for "$work/installato" "$(winpath "$work/installato/file")"
(cd "$folder" && timeout 300 "$WINE" ./ledrix-export-batch.exe --batch \
    --config "$(winpath "$work/installato/config.ini")" --movimenti-senza-cliente continua) \
    >"$work/installato.log" 2>&1 ||
    { cat "$work/installato.log" >&2; fail "esportazione con il programma installato non riuscita"; }
compare_exports "$work/linux/file" "$work/installato/file" "Esportazione del programma installato"
timeout 300 "$WINE" "$folder/uninstall.exe" /S
timeout 120 "$WINESERVER" -w
[ ! -e "$folder" ] || fail "disinstallazione: è rimasto $folder: $(cd "$folder" && find . | head)"
[ ! -e "$shortcut" ] || fail "disinstallazione: è rimasto il collegamento nel menu Start"
! grep -q 'Uninstall\\\\LedrixExport\]' "$WINEPREFIX/user.reg" ||
    fail "disinstallazione: è rimasta la voce nel registro"
echo "Installatore Windows: installato, finestra aperta, esportazione riuscita, disinstallato"

#!/usr/bin/env bash
# Builds Qt's qtbase 6.4.2 for 64-bit Windows from Debian's source package: mingw-w64 with
# POSIX threads (the compiler of the core), the host tools (moc, rcc, uic) taken from Debian's
# host Qt of the same version. Only what the program needs: Core, Gui, Widgets, Test (the
# window's tests), the windows and offscreen platform plugins and the windowsvista style,
# shared libraries, release. Installed into a cache folder named after the Qt version and the
# compiler, outside the checkout; a complete build there is reused (its marker file is
# written last). Prints the install folder on its last line.
#
#   nice -n 19 scripts/build-qt-windows.sh      (LEDRIX_JOBS=N for another number of jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/debian-source.sh
source scripts/install-missing.sh

qt_version=6.4.2
triplet=x86_64-w64-mingw32
cxx=$triplet-g++-posix

missing=()
command -v "$cxx" >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
[ -f /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake ] ||
    missing+=(qt6-base-dev qt6-base-dev-tools)
install_missing "${missing[@]}"
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
case "$host_qt" in
$qt_version*) ;;
*) echo "Il Qt della macchina ($host_qt) non è $qt_version: i suoi strumenti non servono" >&2
   exit 1 ;;
esac

gcc_major=$("$cxx" -dumpversion | sed 's/[^0-9].*//')
name=qt-$qt_version-$triplet-posix-gcc$gcc_major
prefix=$ledrix_cache/$name
marker=$prefix/.ledrix-complete
# One build at a time into the cache folder: a second caller (test.sh starts this script early,
# beside the native steps) waits here for the first, then finds its build complete.
mkdir -p "$ledrix_cache"
exec 9>"$ledrix_cache/$name.lock"
flock 9

options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF -DFEATURE_testlib=ON -DFEATURE_style_windowsvista=ON
)
config="$name ${options[*]}"
if [ -f "$marker" ] && [ "$(head -n 1 "$marker")" = "$config" ]; then
    echo "Qt per Windows già pronto"
    echo "$prefix"
    exit 0
fi

t0=$(date +%s)
src=$ledrix_cache/src/qtbase-$qt_version
debian_version=$(fetch_debian_source qt6-base "$qt_version" "$src")
# Qt Gui builds its DirectWrite font engine and font database only with Direct2D, which is
# off here, but the Windows print support and the windows platform plugin use them whenever
# DirectWrite is there: their uses are kept to the same condition (otherwise neither
# Qt6PrintSupport.dll nor qwindows.dll links; the plugin's default GDI font database stays).
sed -i 's/^#if QT_CONFIG(directwrite)$/#if QT_CONFIG(directwrite) \&\& QT_CONFIG(direct2d)/' \
    "$src/src/printsupport/platform/windows/qprintengine_win.cpp"
sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
# Debian's source leaves out Wacom's Wintab headers (src/3rdparty/wintab): the windows
# platform plugin is built without the Wintab tablet driver (pens still work through Windows'
# own pointer messages, which need no Wintab).
win=$src/src/plugins/platforms/windows
sed -i 's/^#if QT_CONFIG(tabletevent)$/#if QT_CONFIG(tabletevent) \&\& defined(LEDRIX_WITH_WINTAB)/' \
    "$win/qwindowscontext.cpp"
sed -i 's|^#  include "qwindowstabletsupport.h"$|// & (no Wintab)|' "$win/qwindowspointerhandler.cpp"
sed -i 's/CONDITION QT_FEATURE_tabletevent$/CONDITION QT_FEATURE_tabletevent AND LEDRIX_WITH_WINTAB/' \
    "$win/CMakeLists.txt"
t1=$(date +%s)
echo "Sorgenti qt6-base $debian_version pronte in $((t1 - t0)) s"

build=$ledrix_cache/build/$name
mkdir -p "$build"
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}" >"$build/configure.log" 2>&1 ||
    { tail -n 60 "$build/configure.log" >&2; exit 1; }
t2=$(date +%s)
echo "Configurazione in $((t2 - t1)) s"
cmake --build "$build" --parallel "${LEDRIX_JOBS:-$(nproc)}" >"$build/build.log" 2>&1 ||
    { tail -n 60 "$build/build.log" >&2; exit 1; }
t3=$(date +%s)
echo "Compilazione in $((t3 - t2)) s"
rm -rf "$prefix"
cmake --install "$build" >"$build/install.log" 2>&1 ||
    { tail -n 60 "$build/install.log" >&2; exit 1; }
printf '%s\nqt6-base %s\n%s\n' "$config" "$debian_version" "$("$cxx" --version | head -n 1)" \
    >"$marker"
rm -rf "$build"
echo "Qt per Windows installato in $(($(date +%s) - t0)) s"
echo "$prefix"

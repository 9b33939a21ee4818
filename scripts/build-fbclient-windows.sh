#!/usr/bin/env bash
# Builds the Firebird client for 64-bit Windows (fbclient.dll, client only) from Debian's
# firebird3.0 3.0.11 source package, with libtommath from Debian's libtommath source package,
# with mingw-w64 (POSIX threads, the compiler of the core), through Firebird's own CMake build in
# its cross-compiling mode. Debian's source leaves out what the build generates, and Firebird's
# cross build takes such files from a native build folder: here they are made with tools built
# from the same tree (cloop, btyacc) and with Debian's gpre of the same version. Installed into
# a cache folder named after the version and the compiler, outside the checkout; a complete
# build there is reused (its marker file is written last). Prints the install folder on its
# last line.
#
#   nice -n 19 scripts/build-fbclient-windows.sh      (LEDRIX_JOBS=N for another number of jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/debian-source.sh
source scripts/install-missing.sh

fb_version=3.0.11
tommath_version=1.2.0
triplet=x86_64-w64-mingw32
cxx=$triplet-g++-posix

missing=()
command -v "$cxx" >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
command -v gpre >/dev/null || missing+=(firebird3.0-utils)
command -v isql-fb >/dev/null || missing+=(firebird3.0-utils)
[ -f /usr/include/unicode/ucnv.h ] || missing+=(libicu-dev)
[ -f /usr/include/zlib.h ] || missing+=(zlib1g-dev)
[ -f /usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg ] || missing+=(libfbclient2)
install_missing "${missing[@]}"
for p in firebird3.0-utils libfbclient2; do
    v=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || true)
    case "$v" in
    $fb_version*) ;;
    *) echo "$p della macchina ($v) non è della versione $fb_version" >&2
       exit 1 ;;
    esac
done

gcc_major=$("$cxx" -dumpversion | sed 's/[^0-9].*//')
name=fbclient-$fb_version-$triplet-posix-gcc$gcc_major
prefix=$ledrix_cache/$name
marker=$prefix/.ledrix-complete
# One build at a time into the cache folder: a second caller (test.sh starts this script early,
# beside the native steps) waits here for the first, then finds its build complete.
mkdir -p "$ledrix_cache"
exec 9>"$ledrix_cache/$name.lock"
flock 9
config="$name tommath-$tommath_version release"
if [ -f "$marker" ] && [ "$(head -n 1 "$marker")" = "$config" ]; then
    echo "Client Firebird per Windows già pronto"
    echo "$prefix"
    exit 0
fi

t0=$(date +%s)
fb_debian=$(fetch_debian_source firebird3.0 "$fb_version" "$ledrix_cache/src/firebird-$fb_version")
tm_debian=$(fetch_debian_source libtommath "$tommath_version" \
    "$ledrix_cache/src/libtommath-$tommath_version")
t1=$(date +%s)
echo "Sorgenti firebird3.0 $fb_debian e libtommath $tm_debian pronte in $((t1 - t0)) s"

# A working copy of the tree, completed with what Debian's source leaves out.
build=$ledrix_cache/build/$name
rm -rf "$build"
mkdir -p "$build"
tree=$build/firebird
cp -a "$ledrix_cache/src/firebird-$fb_version" "$tree"
mkdir -p "$tree/extern/libtommath" "$tree/extern/icu/include" "$tree/extern/zlib"
cp "$ledrix_cache/src/libtommath-$tommath_version"/*.[ch] "$tree/extern/libtommath/"
# ICU and zlib are loaded by the client at run time (icuuc*.dll, zlib1.dll): headers only.
cp -a /usr/include/unicode "$tree/extern/icu/include/"
cp /usr/include/zlib.h /usr/include/zconf.h "$tree/extern/zlib/"
# Listed by the registry tool, which is not built here; Debian's source leaves the header out.
: >"$tree/src/utilities/install/registry.h"
# Windows' configuration header, as Firebird's Windows build uses it.
# It knows the x64 target by MSVC's macro only.
sed 's/^#elif defined(_M_AMD64)$/#elif defined(_M_AMD64) || defined(__x86_64__)/' \
    "$tree/src/include/gen/autoconfig_msvc.h" >"$tree/src/include/gen/autoconfig.h.in"

# Debian's startup signal for its server is POSIX only (kill, SIGUSR1).
perl -0pi -e 's/(\tchar \*parent_pid;\n\tif \(parent_pid = getenv\("FB_SIGNAL_PROCESS"\)\)\n\t\{\n[^}]*\})/#ifndef WIN_NT\n$1\n#endif/' \
    "$tree/src/remote/inet.cpp"
grep -B2 FB_SIGNAL_PROCESS "$tree/src/remote/inet.cpp" | grep -q '^#ifndef WIN_NT$' ||
    { echo "inet.cpp: correzione non applicata" >&2; exit 1; }
# MSVC's own isinf() for Windows clashes with the C++ library's one in mingw-w64.
perl -0pi -e 's/(portable isinf\(\) is harder than you would expect\n)#ifdef WIN_NT/$1#if defined(WIN_NT) \&\& !defined(__MINGW32__)/' \
    "$tree/src/common/classes/FpeControl.h"
# A release client: the CMake build always asks for a development build (assertions on).
sed -i 's/^add_definitions(-DDEV_BUILD)$//' "$tree/CMakeLists.txt"
# Headers and libraries named as on Windows' case-blind file system (Windows.h, Ws2_32):
# forwarding headers and links with those names.
alias=$build/case
mkdir -p "$alias"
mingw=/usr/$triplet
grep -rhoE '#[[:space:]]*include[[:space:]]*[<"][A-Za-z0-9_/]+\.h[>"]' "$tree/src" |
    sed -E 's/.*[<"]([^>"]+)[>"]/\1/' | sort -u | while read -r h; do
        lower=$(tr A-Z a-z <<<"$h")
        if [ "$h" != "$lower" ] && [ -f "$mingw/include/$lower" ] && [ ! -f "$mingw/include/$h" ]; then
            echo "#include <$lower>" >"$alias/$h"
        fi
    done
ln -s "$mingw/lib/libws2_32.a" "$alias/libWs2_32.a"

# The native side: the files the cross build takes from a native build folder.
native=$build/native
mkdir -p "$native/bin" "$native/src/include/gen" "$native/src/dsql" "$native/src/yvalve"
g++ -O1 -o "$native/bin/cloop" "$tree"/extern/cloop/src/cloop/*.cpp
"$native/bin/cloop" "$tree/src/include/firebird/FirebirdInterface.idl" c++ \
    "$tree/src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I
gcc -O1 -w -o "$native/bin/btyacc" "$tree"/extern/btyacc/*.c
(
    cd "$native/src"
    sed -n "/%type .*/p" "$tree/src/dsql/parse.y" >types.y
    sed "s/%type .*//" "$tree/src/dsql/parse.y" >y.y
    "$native/bin/btyacc" -l -d -S "$tree/src/dsql/btyacc_fb.ske" y.y
    cp y_tab.h include/gen/parse.h
    cp y_tab.c dsql/parse.cpp
)
# gpre reads the system tables of a database named yachts.lnk: any new database has them.
gpre_db=$native/gpre
mkdir -p "$gpre_db"
echo "CREATE DATABASE '$gpre_db/yachts.lnk';" >"$gpre_db/create.sql"
FIREBIRD_LOCK=$gpre_db isql-fb -q -i "$gpre_db/create.sql"
for f in array blob; do
    FIREBIRD_LOCK=$gpre_db gpre -n -m -b "$gpre_db/" "$tree/src/yvalve/$f.epp" \
        "$native/src/yvalve/$f.epp.master.cpp"
done
t2=$(date +%s)
echo "Preparazione in $((t2 - t1)) s"

cross=$build/cross
cmake -S "$tree" -B "$cross" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DNATIVE_BUILD_DIR="$native" \
    -DICU_EXTRACT=true -DZLIB_EXTRACT=true \
    -DCMAKE_C_FLAGS="-I$alias" -DCMAKE_CXX_FLAGS="-I$alias" \
    -DCMAKE_SHARED_LINKER_FLAGS="-L$alias -static -s -Wl,$tree/builds/win32/defs/firebird.def" \
    >"$build/configure.log" 2>&1 ||
    { tail -n 60 "$build/configure.log" >&2; exit 1; }
t3=$(date +%s)
echo "Configurazione in $((t3 - t2)) s"
cmake --build "$cross" --parallel "${LEDRIX_JOBS:-$(nproc)}" --target yvalve \
    >"$build/build.log" 2>&1 || { tail -n 60 "$build/build.log" >&2; exit 1; }
t4=$(date +%s)
echo "Compilazione in $((t4 - t3)) s"

# The client with its message file (Debian's, same version: the format does not depend on the
# system) and the licences it ships under.
rm -rf "$prefix"
mkdir -p "$prefix/bin" "$prefix/doc"
cp "$cross/firebird/fbclient.dll" "$prefix/bin/"
cp /usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg "$prefix/bin/"
cp "$tree/builds/install/misc/IDPLicense.txt" "$tree/builds/install/misc/IPLicense.txt" \
    "$prefix/doc/"
cp "$ledrix_cache/src/libtommath-$tommath_version/LICENSE" "$prefix/doc/libtommath-LICENSE.txt"
printf '%s\nfirebird3.0 %s\nlibtommath %s\n%s\n' "$config" "$fb_debian" "$tm_debian" \
    "$("$cxx" --version | head -n 1)" >"$marker"
rm -rf "$build"
echo "Client Firebird per Windows installato in $(($(date +%s) - t0)) s"
echo "$prefix"

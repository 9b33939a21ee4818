#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/start-firebird-server.sh
export LEDRIX_FB_SERVER=127.0.0.1
export LEDRIX_FB_PASSWORD=masterkey
# A server test that finds no server fails here instead of being skipped.
export LEDRIX_FB_SERVER_REQUIRED=1
# Embedded engine of the test processes keeps its locks apart from the server's.
export FIREBIRD_LOCK="$PWD/build/fblock"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p "$FIREBIRD_LOCK"
cd build
ctest --output-on-failure -j"$(nproc)"

# The core and database tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (no window); any report ends the test with a failure. GCC 12's runtime mistakes a dynamic TLS
# block of the client library that happens to start 16 bytes into a page for an old glibc
# header, and its leak check then dies at exit ("Tracer caught signal 11"): its TLS hook is off.
cd ..
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLEDRIX_SANITIZE=ON -DLEDRIX_BUILD_GUI=OFF \
    >/dev/null
cmake --build build-asan -j"$(nproc)"
mkdir -p build-asan/fblock
(
    cd build-asan
    FIREBIRD_LOCK="$PWD/fblock" \
        ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0" \
        LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        ctest --output-on-failure -j"$(nproc)"
)

# A few seconds of every fuzz target from its seeds (clang, libFuzzer); a crash fails the run
# and leaves its input in build-fuzz/.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEDRIX_BUILD_FUZZ=ON -DLEDRIX_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target ledrix_fuzz
for seeds in fuzz/corpus/*/; do
    target=$(basename "$seeds")
    mkdir -p "build-fuzz/corpus/$target"
    "build-fuzz/fuzz/fuzz_$target" -max_total_time=5 -artifact_prefix=build-fuzz/ \
        "build-fuzz/corpus/$target" "$seeds" 2>"build-fuzz/fuzz_$target.log" ||
        { tail -n 40 "build-fuzz/fuzz_$target.log"; echo "fuzz_$target: crash" >&2; exit 1; }
    grep -h "DONE" "build-fuzz/fuzz_$target.log" | sed "s/^/fuzz_$target /"
done

# Windows: the whole program cross-built against Qt and the Firebird client built from
# Debian's sources (once, then from a cache outside the checkout), its tests under Wine, the
# demo export compared with Linux's byte for byte, and the installer installed, its window
# photographed after "Genera", an export run and the whole removed.
cd "$(dirname "$0")"
scripts/test-windows.sh

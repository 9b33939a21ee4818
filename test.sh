#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; at the end, however it ends, a table of
# the time of each step.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

# Each step's name, seconds and outcome, printed by the trap below.
run_t0=$(date +%s)
step_name=""
step_t0=0
steps=()
step() { # NAME: ends the running step (if any) and starts NAME
    step_end
    step_name=$1
    step_t0=$(date +%s)
}
step_end() {
    [ -n "$step_name" ] || return 0
    steps+=("$step_name|$(($(date +%s) - step_t0))|ok")
    step_name=""
}
deps_pid=""
deps_done=$root/build/windows-deps.done
report() {
    local rc=$? row name secs outcome total
    if [ -n "$step_name" ]; then
        steps+=("$step_name|$(($(date +%s) - step_t0))|NON RIUSCITO (uscita $rc)")
    fi
    # The Windows libraries built beside the rest: stopped if the run ended before them.
    if [ -n "$deps_pid" ] && kill -0 "$deps_pid" 2>/dev/null; then
        kill -TERM -- "-$deps_pid" 2>/dev/null || true
        steps+=("Qt e client Firebird per Windows (in parallelo)|-|interrotto")
    elif [ -n "$deps_pid" ] && [ -s "$deps_done" ]; then
        read -r secs outcome <"$deps_done"
        [ "$outcome" = 0 ] && outcome=ok || outcome="NON RIUSCITO (uscita $outcome)"
        steps+=("Qt e client Firebird per Windows (in parallelo)|$secs|$outcome")
    fi
    total=$(($(date +%s) - run_t0))
    echo
    echo "Tempi dei passi:"
    for row in "${steps[@]}"; do
        IFS='|' read -r name secs outcome <<<"$row"
        printf '  %-50s %6s s  %s\n' "$name" "$secs" "$outcome"
    done
    printf '  %-50s %6s s  (%d min %02d s; margine sui 90 minuti: %d min)\n' "Totale" "$total" \
        $((total / 60)) $((total % 60)) $(((5400 - total) / 60))
    exit "$rc"
}
trap report EXIT

step "Installazione e server Firebird"
scripts/install-deps.sh
scripts/start-firebird-server.sh
export LEDRIX_FB_SERVER=127.0.0.1
export LEDRIX_FB_PASSWORD=masterkey
# A server test that finds no server fails here instead of being skipped.
export LEDRIX_FB_SERVER_REQUIRED=1
# Embedded engine of the test processes keeps its locks apart from the server's.
export FIREBIRD_LOCK="$PWD/build/fblock"

# Qt and the Firebird client for Windows are built once on a machine (about half an hour on two
# cores): started now at the lowest priority, they take the time the native steps leave idle.
# scripts/test-windows.sh calls the same scripts, which wait for a build in progress (a lock)
# and then find it complete; a build that failed here is run again there, in the open.
mkdir -p build
rm -f "$deps_done"
setsid bash -c 't0=$(date +%s); rc=0
    nice -n 19 scripts/build-qt-windows.sh && nice -n 19 scripts/build-fbclient-windows.sh || rc=$?
    echo "$(($(date +%s) - t0)) $rc" >"$1"' _ "$deps_done" >build/windows-deps.log 2>&1 </dev/null &
deps_pid=$!

step "Compilazione nativa"
# The benchmarks are built too, so that a change of an interface cannot break them unseen.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDRIX_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p "$FIREBIRD_LOCK"

step "Test nativi"
(cd build && ctest --output-on-failure -j"$(nproc)")

# The core and database tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (no window); any report ends the test with a failure. GCC 12's runtime mistakes a dynamic TLS
# block of the client library that happens to start 16 bytes into a page for an old glibc
# header, and its leak check then dies at exit ("Tracer caught signal 11"): its TLS hook is off.
step "Compilazione con i sanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLEDRIX_SANITIZE=ON -DLEDRIX_BUILD_GUI=OFF \
    >/dev/null
cmake --build build-asan -j"$(nproc)"
mkdir -p build-asan/fblock

step "Test con i sanitizer"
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
step "Fuzz"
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
step "Windows (compilazione incrociata e test sotto Wine)"
scripts/test-windows.sh
step_end

#!/usr/bin/env bash
# Extraction benchmark on a large practice: ten years, about 1,000,000 CONTAB rows, 50,000
# patients, about 100,000 movements in the last full year. Measures, each as the median of
# several runs:
#   - the floor: isql-fb running the extraction's movements query for that year, output
#     thrown away, embedded and through the server on 127.0.0.1;
#   - ledrix-export --batch for the same year, embedded and through the server, with its peak
#     memory (/usr/bin/time -v);
#   - the floor and the batch run of the year's last month, embedded;
#   - the batch run over ranges of about 25,000 to 200,000 movements (time per movement);
#   - the files: the year's five files and two lists of the embedded and the server runs
#     compared byte for byte, and the last month's compared with those of the per-document
#     read (--documenti singoli, about a minute); with LEDRIX_BENCH_CONFRONTO_ANNO=1 the
#     year's too (a quarter of an hour). A difference ends the script with an error.
# Prints the figures and writes them to bench/RESULTS.md. Not part of the tests.
#
# - the year's batch run of this checkout and of a reference commit (LEDRIX_BENCH_RIFERIMENTO,
#   default the previous commit; "no" to skip), run alternately, embedded and through the
#   server, so that a change of speed shows on one machine at one time.
# Environment: LEDRIX_BENCH_BUILD (build folder, default build-bench), LEDRIX_BENCH_RUNS
# (runs per figure, default 5), LEDRIX_BENCH_DATA (folder of the generated practice, kept
# between runs; default <build>/bench-data; delete it to generate again).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${LEDRIX_BENCH_BUILD:-build-bench}"
runs="${LEDRIX_BENCH_RUNS:-5}"
data="${LEDRIX_BENCH_DATA:-$root/$build/bench-data}"
results="$root/bench/RESULTS.md"

scripts/install-deps.sh
scripts/start-firebird-server.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target ledrix-export -j"$(nproc)" >/dev/null
exe="$root/$build/ledrix-export"
export FIREBIRD_LOCK="$root/$build/fblock"

# The reference commit, checked out and built beside this one.
riferimento="${LEDRIX_BENCH_RIFERIMENTO:-HEAD~1}"
exe_rif=""
if [ "$riferimento" != no ]; then
    commit_rif=$(git rev-parse --verify "$riferimento^{commit}")
    src_rif="$root/$build/riferimento"
    if [ -d "$src_rif" ]; then
        git -C "$src_rif" checkout -q --detach "$commit_rif"
    else
        git worktree add -q --detach "$src_rif" "$commit_rif"
    fi
    cmake -S "$src_rif" -B "$src_rif/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$src_rif/build" --target ledrix-export -j"$(nproc)" >/dev/null
    exe_rif="$src_rif/build/ledrix-export"
fi
mkdir -p "$FIREBIRD_LOCK"

# --- the practice -------------------------------------------------------------------------
pratica="$data/pratica"
if [ ! -f "$pratica/pazienti.fdb" ]; then
    rm -rf "$pratica"
    mkdir -p "$data"
    echo "== Generazione della pratica (10 anni, 1.000.000 movimenti, 50.000 pazienti) =="
    start=$(date +%s.%N)
    "$exe" --crea-demo "$pratica" --anni 10 --movimenti 1000000 --pazienti 50000
    echo "generata in $(echo "$(date +%s.%N) - $start" | bc) s"
fi
# The server runs as user firebird: it needs to read and write the files.
chmod 0755 "$data" "$pratica"
chmod 0666 "$pratica"/*.fdb
db="$pratica/pazienti.fdb"
# The demo's history ends yesterday: the last full year is the one before the current one.
anno=$(($(date +%Y) - 1))

# Same settings, databases reached through the server.
sed -e "s|^config=|config=127.0.0.1:|" -e "s|^Studio=|Studio=127.0.0.1:|" \
    "$pratica/config.ini" >"$pratica/config-server.ini"
out="$data/esportazioni"

isql=(isql-fb -q -user SYSDBA -password masterkey)

query_movimenti() { # dal al
    cat <<EOF
select contab.*,anagrafica.COGNOME as COG_AN,anagrafica.NOME as NOM_AN ,anagrafica.cf as CF_AN,anagrafica.cf_quintor as CF_QUINTOR, (select first 1  codice_cliente from anagrafica where anagrafica.cf= contab.cf )as codcli, anagrafica.telefono,anagrafica.telcell,anagrafica.fax,anagrafica.email from contab,anagrafica where contab.codice_cliente=anagrafica.codice_cliente and  tipo in (0,1,12) and data between '$1' and  '$2';
EOF
}

conta_movimenti() { # dal al
    echo "select count(*) from contab where tipo in (0,1,12) and data between '$1' and '$2';" |
        "${isql[@]}" "$db" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs "$@" once, its output thrown away; prints "seconds peak_kb".
cronometra() {
    local tf="$data/time.txt"
    /usr/bin/time -o "$tf" -f "TIME %e %M" "$@" >/dev/null 2>"$data/stderr.txt" ||
        { echo "comando fallito: $*" >&2; tail -5 "$data/stderr.txt" >&2; return 1; }
    awk '/^TIME/ { print $2, $3 }' "$tf"
}

# Runs "$@" $runs times; prints "median_seconds max_peak_kb".
misura() {
    local r t p times="" peak=0
    for _ in $(seq 1 "$runs"); do
        r=$(cronometra "$@") || exit 1
        read -r t p <<<"$r"
        times="$times$t"$'\n'
        peak=$((p > peak ? p : peak))
    done
    echo "$(printf '%s' "$times" | median) $peak"
}

# The generated practice plants the faults of the demo: movements whose fiscal code matches no
# master record, numbers twice in a year across the years. The runs go on past them.
dati="--movimenti-senza-cliente continua --numeri-doppi continua --codici-fiscali-doppi continua"

batch() { # ini dal al [option...]: the command line of a batch run
    batch_di "$exe" "$@"
}
batch_di() { # exe ini dal al [option...]: the same for another program
    local programma=$1 ini=$2 dal=$3 al=$4
    shift 4
    echo "$programma" --batch --config "$ini" --dal "$dal" --al "$al" --cartella "$out" $dati "$@"
}

# Runs two command lines (given as one string each) one after the other, $runs times; prints
# "median_a peak_a median_b peak_b".
misura_alternate() {
    local r t p ta="" tb="" pa=0 pb=0
    for _ in $(seq 1 "$runs"); do
        # shellcheck disable=SC2086
        r=$(cronometra $1) || exit 1
        read -r t p <<<"$r"
        ta="$ta$t"$'\n'
        pa=$((p > pa ? p : pa))
        # shellcheck disable=SC2086
        r=$(cronometra $2) || exit 1
        read -r t p <<<"$r"
        tb="$tb$t"$'\n'
        pb=$((p > pb ? p : pb))
    done
    echo "$(printf '%s' "$ta" | median) $pa $(printf '%s' "$tb" | median) $pb"
}

# The files of the last batch run, kept under $data/$1.
tieni() {
    rm -rf "${data:?}/$1"
    cp -r "$out" "$data/$1"
}

# One batch run into $out, its output thrown away.
una_volta() { # ini dal al [option...]
    local ini=$1 dal=$2 al=$3
    shift 3
    "$exe" --batch --config "$ini" --dal "$dal" --al "$al" --cartella "$out" $dati "$@" \
        >/dev/null 2>"$data/stderr.txt" ||
        { echo "comando fallito: --dal $dal --al $al $*" >&2; tail -5 "$data/stderr.txt" >&2; exit 1; }
}

# Byte for byte, every file of both folders but the summary, which names the moment and the
# databases as the run reached them; prints what differs and fails.
confronta() { # folder folder what
    if diff -rq -x '*Riepilogo.txt' "$1" "$2" >&2; then
        echo "$3: identical"
    else
        echo "$3: DIFFERENT" >&2
        exit 1
    fi
}

ratio() { echo "scale=2; $1 / $2" | bc; }
per_mov() { echo "scale=1; $1 * 1000000 / $2" | bc; } # microseconds per movement

load_prima=$(cut -d' ' -f1-3 /proc/loadavg)
dal="$anno-01-01" al="$anno-12-31"
movimenti=$(conta_movimenti "$dal" "$al")
query_movimenti "$dal" "$al" >"$data/floor.sql"
echo "== Anno $anno: $movimenti movimenti, $runs ripetizioni, carico $load_prima =="

read -r floor_emb _ < <(misura "${isql[@]}" "$db" -i "$data/floor.sql")
read -r floor_srv _ < <(misura "${isql[@]}" "127.0.0.1:$db" -i "$data/floor.sql")
# shellcheck disable=SC2046
read -r batch_emb peak_emb < <(misura $(batch "$pratica/config.ini" "$dal" "$al"))
tieni anno-embedded
# shellcheck disable=SC2046
read -r batch_srv peak_srv < <(misura $(batch "$pratica/config-server.ini" "$dal" "$al"))
confronto_anno=$(confronta "$data/anno-embedded" "$out" "year $anno, embedded and server")
echo "$confronto_anno"

# The same year by the reference commit's program, alternating with this one.
righe_rif=()
if [ -n "$exe_rif" ]; then
    for modo in embedded server; do
        ini="$pratica/config.ini" floor=$floor_emb
        [ $modo = server ] && ini="$pratica/config-server.ini" floor=$floor_srv
        read -r t_qui p_qui t_rif p_rif < <(misura_alternate "$(batch "$ini" "$dal" "$al")" \
            "$(batch_di "$exe_rif" "$ini" "$dal" "$al")")
        echo "riferimento $modo: questo $t_qui s ($(ratio "$t_qui" "$floor") x floor, picco $p_qui KB)," \
            "$riferimento $t_rif s ($(ratio "$t_rif" "$floor") x floor, picco $p_rif KB)"
        righe_rif+=("| $modo | $t_qui | $(ratio "$t_qui" "$floor") | $((p_qui / 1024)) | $t_rif | $(ratio "$t_rif" "$floor") | $((p_rif / 1024)) |")
    done
fi

# One month of the same practice: the fixed costs weigh more.
dal_mese="$anno-12-01"
mese=$(conta_movimenti "$dal_mese" "$al")
query_movimenti "$dal_mese" "$al" >"$data/floor-mese.sql"
read -r floor_mese _ < <(misura "${isql[@]}" "$db" -i "$data/floor-mese.sql")
# shellcheck disable=SC2046
read -r batch_mese peak_mese < <(misura $(batch "$pratica/config.ini" "$dal_mese" "$al"))
tieni mese-blocchi
una_volta "$pratica/config.ini" "$dal_mese" "$al" --documenti singoli
confronto_mese=$(confronta "$data/mese-blocchi" "$out" \
    "December, block read and --documenti singoli")
echo "$confronto_mese"
if [ "${LEDRIX_BENCH_CONFRONTO_ANNO:-0}" = 1 ]; then
    una_volta "$pratica/config.ini" "$dal" "$al" --documenti singoli
    confronto_anno_singoli=$(confronta "$data/anno-embedded" "$out" \
        "year $anno, block read and --documenti singoli")
    echo "$confronto_anno_singoli"
fi

for v in "$floor_emb" "$floor_srv" "$batch_emb" "$batch_srv" "$floor_mese" "$batch_mese"; do
    [ -n "$v" ] || exit 1
done
echo "floor isql embedded        ${floor_emb} s"
echo "floor isql server          ${floor_srv} s"
echo "batch embedded             ${batch_emb} s  ($(ratio "$batch_emb" "$floor_emb") x floor)  picco ${peak_emb} KB"
echo "batch server               ${batch_srv} s  ($(ratio "$batch_srv" "$floor_srv") x floor)  picco ${peak_srv} KB"
echo "floor isql mese            ${floor_mese} s  ($mese movimenti)"
echo "batch mese                 ${batch_mese} s  ($(ratio "$batch_mese" "$floor_mese") x floor)  picco ${peak_mese} KB"

# Ranges ending on the last day of the year: 3, 6, 12 and 24 months.
declare -a righe_scala=() per_movimento=()
for mesi in 3 6 12 24; do
    case $mesi in
    3) d="$anno-10-01" ;;
    6) d="$anno-07-01" ;;
    12) d="$anno-01-01" ;;
    24) d="$((anno - 1))-01-01" ;;
    esac
    n=$(conta_movimenti "$d" "$al")
    # shellcheck disable=SC2046
    read -r t p < <(misura $(batch "$pratica/config.ini" "$d" "$al"))
    us=$(per_mov "$t" "$n")
    echo "scala $d..$al  $n movimenti  $t s  $us us/movimento  picco $p KB"
    righe_scala+=("| $d – $al | $n | $t | $us | $((p / 1024)) |")
    per_movimento+=("$us")
done
# Largest distance of a size's time per movement from their mean, in percent.
scarto=$(printf '%s\n' "${per_movimento[@]}" |
    awk '{ v[NR] = $1; s += $1 } END { m = s / NR; for (i in v) { d = (v[i] - m) / m * 100; if (d < 0) d = -d; if (d > x) x = d } printf "%.0f", x }')
echo "tempo per movimento: scarto massimo dalla media ${scarto}%"
load_dopo=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(lscpu | awk -F: '/Model name/ { gsub(/^ +/, "", $2); print $2; exit }')
mem=$(free -g | awk '/Mem:/ { print $2 }')
{
    echo "# Extraction benchmark"
    echo
    echo "Measured by \`bench/run.sh\` on $(date '+%Y-%m-%d %H:%M %Z')."
    echo
    echo "Machine: $(nproc) cores ($cpu), ${mem} GB RAM, $(. /etc/os-release && echo "$PRETTY_NAME"),"
    echo "Firebird $(isql-fb -z 2>/dev/null | sed -n 's/.*Firebird \([0-9.]*\).*/\1/p' | head -1), build RelWithDebInfo."
    echo "Load average (1, 5, 15 min): $load_prima before, $load_dopo after. Median of $runs runs each."
    echo
    echo "Practice: ten years, 1,000,000 CONTAB rows, 50,000 patients (\`--crea-demo --anni 10"
    echo "--movimenti 1000000 --pazienti 50000\`); year $anno: $movimenti movements."
    echo
    echo "| Run | Median s | × floor | Peak MB |"
    echo "|---|---|---|---|"
    echo "| floor: isql-fb, movements query, embedded | $floor_emb | 1 | |"
    echo "| floor: isql-fb, movements query, server 127.0.0.1 | $floor_srv | 1 | |"
    echo "| ledrix-export --batch, embedded | $batch_emb | $(ratio "$batch_emb" "$floor_emb") | $((peak_emb / 1024)) |"
    echo "| ledrix-export --batch, server 127.0.0.1 | $batch_srv | $(ratio "$batch_srv" "$floor_srv") | $((peak_srv / 1024)) |"
    echo "| floor: isql-fb, movements query, December ($mese movements), embedded | $floor_mese | 1 | |"
    echo "| ledrix-export --batch, December, embedded | $batch_mese | $(ratio "$batch_mese" "$floor_mese") | $((peak_mese / 1024)) |"
    echo
    if [ ${#righe_rif[@]} -gt 0 ]; then
        echo "Against the reference \`$riferimento\` ($(git -C "$src_rif" log -1 --format='%h %s' | cut -c1-70)),"
        echo "the year's batch run, the two programs run alternately:"
        echo
        echo "| Database | This s | × floor | Peak MB | Reference s | × floor | Peak MB |"
        echo "|---|---|---|---|---|---|---|"
        printf '%s\n' "${righe_rif[@]}"
        echo
    fi
    echo "Growth (batch, embedded):"
    echo
    echo "| Range | Movements | Median s | µs per movement | Peak MB |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${righe_scala[@]}"
    echo
    echo "Time per movement: at most ${scarto}% from the mean of the four sizes."
    echo
    echo "Files compared byte for byte (the five files and the two lists):"
    echo
    echo "- $confronto_anno"
    echo "- $confronto_mese"
    if [ -n "${confronto_anno_singoli:-}" ]; then echo "- $confronto_anno_singoli"; fi
    echo
    # Where the time goes, written by hand after a profile.
    cat "$root/bench/analysis.md"
} >"$results"
echo "Scritto $results"

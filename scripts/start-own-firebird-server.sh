#!/usr/bin/env bash
# Starts a Firebird server of one test's own on 127.0.0.1:PORT, everything of it in DIR: its
# firebird.conf, its lock files, its security database (SYSDBA with PASSWORD, masterkey if not
# given), its pid file and its output. It shares nothing with the system's server on 3050 or
# with another run's, so stopping it reaches nobody else. Returns once it accepts connections;
# run again after a kill, it starts the same server again.
#
#   scripts/start-own-firebird-server.sh DIR PORT [PASSWORD]
set -euo pipefail
[ $# -ge 2 ] || { echo "uso: $0 CARTELLA PORTA [PASSWORD]" >&2; exit 2; }
dir=$1 port=$2 password=${3:-masterkey}
server=/usr/sbin/firebird
[ -x "$server" ] || { echo "Manca il server Firebird ($server): eseguire scripts/install-deps.sh" >&2; exit 1; }
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
port_open && { echo "La porta $port di 127.0.0.1 è già occupata: scegliere un'altra porta" >&2; exit 1; }
mkdir -p "$dir/lock"
# FIREBIRD names the folder of firebird.conf, for the server and for the embedded engine below.
export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
if [ ! -f "$dir/firebird.conf" ]; then
    cat >"$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
    # FIREBIRD moves the whole root: the rest of it is the system's, its folders of libraries
    # linked (plugins, lib, UDF), its small files copied, all but the configuration of the
    # system's own server; the headers (include, a link to /usr/include) are not needed.
    root=""
    for r in /usr/lib/*/firebird/3.0; do
        [ -f "$r/firebird.msg" ] && root=$r
    done
    [ -n "$root" ] || { echo "Cartella di Firebird 3.0 non trovata in /usr/lib" >&2; exit 1; }
    for f in "$root"/*; do
        case "${f##*/}" in
        firebird.conf | databases.conf | intl | include) ;;
        *) if [ -d "$f" ]; then ln -s "$f" "$dir/${f##*/}"; else cp -L "$f" "$dir/"; fi ;;
        esac
    done
    # The character sets' library is taken only as a file of the root itself, not through a
    # link (without it, WIN1252 and ISO8859_1 "are not defined").
    mkdir -p "$dir/intl"
    cp "$root"/intl/*.so "$dir/intl/"
    cp -L "$root/intl/fbintl.conf" "$dir/intl/"
fi
if [ ! -f "$dir/security3.fdb" ]; then
    # A security database of its own, made as Debian makes the system's, through the embedded
    # engine (which as root needs no login).
    sec=$dir/security3.fdb
    {
        echo "CREATE DATABASE '$sec';" | isql-fb -q
        isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$sec"
        echo "CREATE OR ALTER USER SYSDBA PASSWORD '${password//\'/\'\'}';" |
            isql-fb -q -user SYSDBA "$sec"
    } >"$dir/security.log" 2>&1 || {
        cat "$dir/security.log" >&2
        rm -f "$sec"
        echo "Impossibile creare il database di sicurezza in $dir" >&2
        exit 1
    }
fi
(
    # The server keeps no descriptor of its starter beyond its own output (a test's pipes
    # would stay open while it runs).
    for fd in /proc/self/fd/*; do
        fd=${fd##*/}
        [ "$fd" -gt 2 ] && eval "exec $fd>&-"
    done 2>/dev/null
    exec setsid "$server" </dev/null >>"$dir/server.log" 2>&1
) &
echo $! >"$dir/firebird.pid"
for _ in $(seq 1 100); do
    port_open && exit 0
    kill -0 "$(cat "$dir/firebird.pid")" 2>/dev/null || break
    sleep 0.1
done
tail -n 20 "$dir/server.log" >&2 || true
echo "Il server Firebird di $dir non risponde sulla porta $port" >&2
exit 1

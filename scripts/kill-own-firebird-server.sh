#!/usr/bin/env bash
# Kills at once, as a crash would, the server that scripts/start-own-firebird-server.sh started
# in DIR (and only that one: its pid file is in DIR); returns once it is gone. Nothing to do if
# it is not running. With --rimuovi, DIR goes too, its links into the system's Firebird
# removed as links.
#
#   scripts/kill-own-firebird-server.sh DIR [--rimuovi]
set -euo pipefail
[ $# -eq 1 ] || { [ $# -eq 2 ] && [ "$2" = --rimuovi ]; } ||
    { echo "uso: $0 CARTELLA [--rimuovi]" >&2; exit 2; }
pidfile=$1/firebird.pid
finito() {
    rm -f "$pidfile"
    [ $# -eq 1 ] || rm -rf -- "$1"
    exit 0
}
[ -s "$pidfile" ] || finito "$@"
server=$(cat "$pidfile")
# A pid that was reused by another program is left alone.
if [ "$(cat "/proc/$server/comm" 2>/dev/null)" = firebird ] &&
    [ "$(tr '\0' '\n' <"/proc/$server/environ" 2>/dev/null | grep -x "FIREBIRD=$1")" ]; then
    kill -KILL "$server"
fi
# Gone: no such process, another program, or a dead one not yet collected by its parent.
gone() {
    [ "$(cat "/proc/$server/comm" 2>/dev/null)" != firebird ] ||
        [ "$(awk '{print $3}' "/proc/$server/stat" 2>/dev/null)" = Z ]
}
for _ in $(seq 1 100); do
    gone && finito "$@"
    sleep 0.05
done
echo "Il server Firebird di $1 ($server) non si è fermato" >&2
exit 1

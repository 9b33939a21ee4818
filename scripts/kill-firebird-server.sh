#!/usr/bin/env bash
# Kills the Firebird test server at once, as a crash would: its guardian first, or the
# guardian would start it again; returns once the server is gone.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
pidfile=/run/firebird3.0/firebird.pid
[ -s "$pidfile" ] || { echo "Nessun file pid del server Firebird ($pidfile)" >&2; exit 1; }
server=$(cat "$pidfile")
# Field 4 of stat is the parent; the server's own name has no blanks or parentheses.
parent=$(awk '{print $4}' "/proc/$server/stat")
if [ "$(cat "/proc/$parent/comm" 2>/dev/null)" = fbguard ]; then
    $SUDO kill -KILL "$parent"
fi
$SUDO kill -KILL "$server"
for _ in $(seq 1 100); do
    kill -0 "$server" 2>/dev/null || exit 0
    sleep 0.05
done
echo "Il server Firebird ($server) non si è fermato" >&2
exit 1

#!/usr/bin/env bash
# Starts the Firebird server on 127.0.0.1:3050 with SYSDBA/masterkey for the tests.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
if ! port_open; then
    # Embedded use as root leaves a lock folder the server cannot enter.
    $SUDO mkdir -p /tmp/firebird
    $SUDO chown -R firebird:firebird /tmp/firebird
    $SUDO /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do port_open && break; sleep 0.2; done
fi
port_open || { echo "Impossibile avviare il server Firebird" >&2; exit 1; }
# A known SYSDBA password; the package sets a random one.
if [ -f /etc/firebird/3.0/SYSDBA.password ]; then
    # shellcheck disable=SC1091
    . /etc/firebird/3.0/SYSDBA.password
    if [ -n "${ISC_PASSWORD:-}" ] && [ "$ISC_PASSWORD" != "masterkey" ]; then
        work=$(mktemp -d /tmp/ledrix-fbpw.XXXXXX)
        chmod 0777 "$work"
        echo "CREATE DATABASE 'localhost:$work/pw.fdb' USER 'SYSDBA' PASSWORD '$ISC_PASSWORD';
ALTER USER SYSDBA PASSWORD 'masterkey';
DROP DATABASE;" | isql-fb -q >/dev/null
        $SUDO sed -i 's/^ISC_PASSWORD=.*/ISC_PASSWORD="masterkey"/' /etc/firebird/3.0/SYSDBA.password
        rm -rf "$work"
    fi
fi

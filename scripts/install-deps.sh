#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet when all are there.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libbenchmark-dev clang-format
          firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
          firebird3.0-server qt6-base-dev qt6-translations-l10n libgsf-1-dev libssl-dev python3-xlrd
          clang libfuzzer-14-dev libclang-rt-14-dev xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
source "$(dirname "$0")/install-missing.sh"
install_missing "${missing[@]}"

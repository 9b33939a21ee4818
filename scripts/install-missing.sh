# Sourced by the scripts that install what they lack. install_missing PACKAGE... installs the
# Debian packages named, as root or through sudo; with none named it does nothing.
install_missing() {
    [ $# -gt 0 ] || return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installo i pacchetti mancanti: $*"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "$@" >/dev/null
}

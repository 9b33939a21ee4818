# Sourced by the Windows cross-build scripts. Fetches Debian source packages through apt with
# a deb-src entry for each Debian archive and suite that apt already uses. The entries, their
# index files and the downloads stay under the cache folder: the system's apt configuration is
# not touched. apt checks the downloads against the signed source index.

ledrix_cache="${XDG_CACHE_HOME:-$HOME/.cache}/ledrix-export"

_ledrix_apt_ready=""
_ledrix_apt() {
    local dir="$ledrix_cache/apt"
    if [ -z "$_ledrix_apt_ready" ]; then
        mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
        local keyring=/usr/share/keyrings/debian-archive-keyring.gpg opt=""
        [ -f "$keyring" ] && opt="[signed-by=$keyring] "
        apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
            'Created-By: Packages' | grep -E '/debian(-security)?/? ' | sort -u |
            while read -r uri suite component; do
                echo "deb-src $opt$uri $suite $component"
            done >"$dir/sources.list"
        [ -s "$dir/sources.list" ] || { echo "apt non usa nessun archivio Debian" >&2; return 1; }
    fi
    local opts=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/parts"
                -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
                -o "APT::Sandbox::User=$(id -un)")
    if [ -z "$_ledrix_apt_ready" ]; then
        apt-get "${opts[@]}" -qq update
        _ledrix_apt_ready=1
    fi
    "$@" "${opts[@]}"
}

# fetch_debian_source PACKAGE VERSION_PREFIX DEST: unpacks the newest source of PACKAGE whose
# upstream version starts with VERSION_PREFIX into DEST (Debian's patches applied), unless a
# complete copy is already there. Prints the Debian version.
fetch_debian_source() {
    local package=$1 prefix=$2 dest=$3
    if [ -f "$dest/.ledrix-unpacked" ]; then
        cat "$dest/.ledrix-unpacked"
        return
    fi
    local version
    version=$(_ledrix_apt apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' |
        grep -E "^([0-9]+:)?${prefix//./\\.}([.+~-]|$)" | sort -V | tail -n 1)
    [ -n "$version" ] || { echo "$package $prefix: non trovato nelle sorgenti Debian" >&2; return 1; }
    local downloads="$ledrix_cache/src/$package-$version"
    mkdir -p "$downloads"
    (cd "$downloads" && _ledrix_apt apt-get -qq source --download-only "$package=$version" >&2)
    rm -rf "$dest"
    dpkg-source --no-copy -x "$downloads/${package}_${version#*:}.dsc" "$dest" >&2
    echo "$version" >"$dest/.ledrix-unpacked"
    echo "$version"
}

#!/usr/bin/env bash
# tests/install/test_install.sh BUILD_DIR SCRATCH: installs the build
# with cmake --install into a fresh prefix under SCRATCH, checks the files,
# the desktop entry, the metainfo, the icons and the launcher, and plays a
# scenario with the installed program from its installed program directory.
set -euo pipefail
build="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool file file

rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/präfix mit Leerzeichen"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }
check_tree "$prefix"
check_docs "$prefix"
cmp -s "$build/bin/vinalis2008.cdb" "$prefix/lib/vinalis/vinalis2008.cdb" || fail "der installierte Katalog ist nicht der gebaute"
check_launcher "$prefix" "$scratch/launcher"
play_installed "$prefix/lib/vinalis" "$here/installed.scn" "$scratch/transcript.jsonl"
echo "installiert und gespielt: $prefix"

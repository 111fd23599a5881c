#!/usr/bin/env bash
# tests/install/test_install.sh BUILD_DIR SCRATCH: installs the build
# with cmake --install into a fresh prefix under SCRATCH, checks the files,
# the desktop entry, the metainfo, the icons and the manual pages, plays a
# scenario with the installed program (whoever runs the test, root too, it
# writes only into the user's own folder), and moves the installation under
# hostile names to see that it still finds its data. Then an install into a
# build folder whose build fails: nothing may be installed.
set -euo pipefail
build="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool file file
need_tool sqlite3 sqlite3

rm -rf "$scratch"
mkdir -p "$scratch"
prefix="$scratch/präfix mit Leerzeichen"
cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install"; }
check_tree "$prefix"
check_docs "$prefix"
cmp -s "$build/bin/vinalis2008.cdb" "$prefix/share/vinalis/vinalis2008.cdb" || fail "der installierte Katalog ist nicht der gebaute"
[ ! -e "$prefix/bin/vinalis.portabel" ] || fail "die Installation ist portabel markiert"
mkdir -p "$scratch/home"
play_installed "$prefix" "$scratch/home" "$here/installed.scn" "$scratch/transcript.jsonl"
check_relocated "$prefix" "$scratch/verschoben"

# The install builds what it installs, before it copies anything: when
# that build fails (here a build folder of its own, fresh from the configure
# step, whose build tool fails), the install fails and the prefix stays
# empty.
cmake -S "$(dirname "$here")/.." -B "$scratch/halb" -G Ninja -DVINALIS_BUILD_TESTS=OFF -DVINALIS_BUILD_BENCH=OFF \
  >"$scratch/halb.log" 2>&1 || { cat "$scratch/halb.log"; fail "cmake für den Bau, der fehlschlägt"; }
sed -i 's|^CMAKE_MAKE_PROGRAM:FILEPATH=.*|CMAKE_MAKE_PROGRAM:FILEPATH=/bin/false|' "$scratch/halb/CMakeCache.txt"
if cmake --install "$scratch/halb" --prefix "$scratch/halb-präfix" >"$scratch/halb-install.log" 2>&1; then
  fail "cmake --install meldete Erfolg, obwohl der Bau fehlschlug"
fi
grep -q "es wurde nichts installiert" "$scratch/halb-install.log" || { cat "$scratch/halb-install.log"; fail "keine Meldung"; }
[ ! -e "$scratch/halb-präfix" ] || fail "nach dem fehlgeschlagenen Bau wurde doch installiert: $(find "$scratch/halb-präfix" | head)"
echo "installiert und gespielt: $prefix"

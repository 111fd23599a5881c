#!/usr/bin/env bash
# tests/install/test_deb.sh BUILD_DIR SCRATCH: builds the Debian
# package with CPack, checks its control data (name, dependencies found by
# dpkg-shlibdeps, the German and English description) and contents, has
# lintian check it (neither errors nor warnings), unpacks it with dpkg-deb
# -x into a staging folder and plays a scenario with the unpacked program.
set -euo pipefail
build="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
need_tool cpack cmake
need_tool dpkg-deb dpkg
need_tool dpkg-shlibdeps dpkg-dev
need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool file file
need_tool lintian lintian
need_tool man man-db

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/cpack/vinalis_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "kein (oder mehr als ein) Paket: ${debs[*]}"
deb="${debs[0]}"

info="$scratch/control.txt"
dpkg-deb -f "$deb" >"$info"
grep -qx "Package: vinalis" "$info" || fail "Paketname"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 'libicu[0-9]' libc6 xdg-utils fonts-dejavu-core; do
  echo "$depends" | grep -Eq "(^|, )$lib" || fail "Depends ohne $lib: $depends"
done
grep -q "German pocket wine guide" "$info" || fail "englische Beschreibung fehlt"
grep -q "Vinalis ist ein Weinführer" "$info" || fail "deutsche Beschreibung fehlt"

# Debian's own checks: a machine-readable copyright file, a changelog, a
# manual page for every program, and the rest of lintian's rules.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 ||
  { cat "$scratch/lintian.txt" >&2; fail "lintian meldet Fehler oder Warnungen"; }

staging="$scratch/staging"
dpkg-deb -x "$deb" "$staging"
check_tree "$staging/usr"
check_docs "$staging/usr"
for f in vinalis vinalis-scenario; do
  file "$staging/usr/lib/vinalis/$f" | grep -q ", stripped" || fail "$f ist nicht gestrippt"
done
# Nothing in the package belongs to root's writing: files 0644, programs 0755.
bad="$(find "$staging" -type f ! -perm 0644 ! -perm 0755)"
[ -z "$bad" ] || fail "ungewöhnliche Rechte: $bad"
play_installed "$staging/usr/lib/vinalis" "$here/installed.scn" "$scratch/transcript.jsonl"
echo "Paket gebaut, entpackt und gespielt: $deb"

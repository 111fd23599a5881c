#!/usr/bin/env bash
# tests/install/test_deb.sh BUILD_DIR SCRATCH: builds the Debian packages
# from debian/ (dpkg-buildpackage, in a copy of the source under SCRATCH),
# checks the control data (name, dependencies found by dpkg-shlibdeps, the
# recommendations, the German and English description), has lintian check
# them at every level (pedantic and info included; what it may not report
# is justified in debian/vinalis.lintian-overrides), checks the programs'
# hardening and debugging symbols, unpacks the package with dpkg-deb -x into
# a staging folder and plays a scenario with the unpacked program, as the
# user running the test (root here, often): nothing of the unpacked tree may
# change.
set -euo pipefail
build="$1" scratch="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source="$(cd "$here/../.." && pwd)"
source "$here/common.sh"
need_tool dpkg-buildpackage dpkg-dev
need_tool dh debhelper
need_tool dpkg-deb dpkg
need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool file file
need_tool lintian lintian
need_tool man man-db
need_tool readelf binutils
need_tool sqlite3 sqlite3

rm -rf "$scratch"
mkdir -p "$scratch/vinalis"
# The source as the repository holds it (without build folders).
(cd "$source" && { git ls-files -co --exclude-standard -z 2>/dev/null || find . -path ./build -prune -o -type f -print0; } |
  xargs -0 cp --parents -t "$scratch/vinalis")
(cd "$scratch/vinalis" && DEB_BUILD_OPTIONS="parallel=$(nproc) nocheck" dpkg-buildpackage -b -us -uc) \
  >"$scratch/build.log" 2>&1 || { tail -60 "$scratch/build.log"; fail "dpkg-buildpackage"; }
debs=("$scratch"/vinalis_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "kein (oder mehr als ein) Paket: ${debs[*]}"
deb="${debs[0]}"
dbgsyms=("$scratch"/vinalis-dbgsym_*.*deb)
[ -f "${dbgsyms[0]}" ] || fail "kein Paket mit den Symbolen zur Fehlersuche"

info="$scratch/control.txt"
dpkg-deb -f "$deb" >"$info"
grep -qx "Package: vinalis" "$info" || fail "Paketname"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 'libicu[0-9]' libc6 xdg-utils fonts-dejavu-core; do
  echo "$depends" | grep -Eq "(^|, )$lib" || fail "Depends ohne $lib: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q "qt6-wayland" || fail "Recommends ohne qt6-wayland"
grep -q "German pocket wine guide" "$info" || fail "englische Beschreibung fehlt"
grep -q "Vinalis ist ein Weinführer" "$info" || fail "deutsche Beschreibung fehlt"

# Debian's own checks, at every level.
changes=("$scratch"/vinalis_*.changes)
lintian --pedantic --info --display-experimental --fail-on error,warning,info,pedantic,experimental \
  --tag-display-limit 0 "${changes[0]}" >"$scratch/lintian.txt" 2>&1 ||
  { cat "$scratch/lintian.txt" >&2; fail "lintian meldet etwas"; }

staging="$scratch/staging"
dpkg-deb -x "$deb" "$staging"
check_tree "$staging/usr"
check_docs "$staging/usr"
# The programs: stripped, without the compiler's .comment, built with every
# hardening feature of dpkg-buildflags (position-independent, relro and
# bindnow, fortified functions).
for f in bin/vinalis bin/vinalis-catalog libexec/vinalis/vinalis-scenario; do
  elf="$staging/usr/$f"
  file "$elf" | grep -q ", stripped" || fail "$f ist nicht gestrippt"
  file "$elf" | grep -q "pie executable" || fail "$f ist nicht positionsunabhängig: $(file -b "$elf")"
  readelf -S "$elf" | grep -q "\.comment" && fail "$f hat einen Abschnitt .comment"
  readelf -l "$elf" | grep -q "GNU_RELRO" || fail "$f ohne relro"
  readelf -d "$elf" | grep -Eq "BIND_NOW|FLAGS.*NOW" || fail "$f ohne bindnow"
done
# Every compilation with fortified functions (lintian's hardening check
# above sees only the programs that call such a function).
unfortified="$(grep -E '/usr/bin/c\+\+ .* -c ' "$scratch/build.log" | grep -v -- "-D_FORTIFY_SOURCE=" || true)"
[ -z "$unfortified" ] || fail "ohne -D_FORTIFY_SOURCE übersetzt: $(echo "$unfortified" | head -3)"
# Nothing in the package belongs to root's writing: files 0644, programs 0755.
bad="$(find "$staging" -type f ! -perm 0644 ! -perm 0755)"
[ -z "$bad" ] || fail "ungewöhnliche Rechte: $bad"
mkdir -p "$scratch/home"
play_installed "$staging/usr" "$scratch/home" "$here/installed.scn" "$scratch/transcript.jsonl"
echo "Paket gebaut, geprüft, entpackt und gespielt: $deb"

#!/usr/bin/env bash
# tests/command_line.sh BUILD-DIR SOURCE-DIR: the programs' --help and
# --version as a user types them (exit 0, German, without a display), a
# wrong option refused, and every option of a program's help named in its
# manual page (docs/man/NAME.1.scd) and the other way round.
set -uo pipefail
build="$1" source="$2"
bin="$build/bin"
version="$(sed -n 's/^project(Vinalis VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")"
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }

# check NAME ARGUMENTS...: runs bin/NAME without a display; must exit 0.
run() {
  local out rc
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/$1" "${@:2}" 2>&1)"
  rc=$?
  [ "$rc" -eq 0 ] || fail "$* endet mit $rc: $out"
  printf '%s\n' "$out"
}

for program in vinalis vinalis-scenario; do
  help="$(run "$program" --help)"
  grep -q "^Aufruf: $program" <<<"$help" || fail "$program --help zeigt keinen deutschen Aufruf: $help"
  [ "$(run "$program" -h)" = "$help" ] || fail "$program -h ist nicht --help"
  [ "$(run "$program" --version)" = "$program $version" ] || fail "$program --version zeigt nicht \"$program $version\""

  # The options of the help and of the manual page's OPTIONEN section.
  page="$source/docs/man/$program.1.scd"
  from_help="$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
  from_page="$(sed -n '/^# OPTIONEN/,/^# /p' "$page" | grep -o -- '\*--[a-z][a-z-]*\*' | tr -d '*' | sort -u)"
  [ "$from_help" = "$from_page" ] || fail "$program: Optionen der Hilfe ($(echo $from_help)) und der Handbuchseite ($(echo $from_page)) weichen ab"
done
[ "$(run vinalis -v)" = "vinalis $version" ] || fail "vinalis -v ist nicht --version"

# Qt's own options stay Qt's; an option of no one is refused with the help.
out="$(QT_QPA_PLATFORM=offscreen "$bin/vinalis" --farbe 2>&1)"
rc=$?
[ "$rc" -eq 2 ] || fail "vinalis --farbe endet mit $rc statt 2"
grep -q 'FEHLER: unbekannte Option "farbe"' <<<"$out" || fail "vinalis --farbe nennt die Option nicht: $out"
out="$("$bin/vinalis-scenario" --farbe 2>&1)"
[ $? -eq 2 ] || fail "vinalis-scenario --farbe endet nicht mit 2"

[ "$failures" -eq 0 ] && echo "Aufrufe und Handbuchseiten stimmen überein"
exit $((failures > 0))

#!/usr/bin/env bash
# tests/command_line.sh BUILD-DIR SOURCE-DIR: the three programs' command
# lines as a user types them, without a display: a table of cases (help and
# version, options with their value behind a blank or after "=", usage
# errors with their German message and status 2, the program that starts
# over a stray file name, the catalogue builder's export into "quellen/"),
# and every option of a program's help named in its manual page
# (docs/man/NAME.1.scd) and the other way round.
set -uo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
bin="$build/bin"
version="$(sed -n 's/^project(Vinalis VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")"
work="$(mktemp -d "${TMPDIR:-/tmp}/vinalis-command-line.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }

# Without a display, whatever the caller's desktop: a usage error must be
# told without one, and the GUI's starts below choose the platform on their
# own command line.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# Files for the cases: a scenario, a small catalogue, folders to export to.
printf 'ok\nexpect exit 0\n' >"$work/ok.scn"
printf 'shot menu\nok\nexpect exit 0\n' >"$work/shot.scn"
printf 'tap 4711\n' >"$work/falsch.scn"
mkdir -p "$work/bilder" "$work/leer" "$work/voll"
touch "$work/voll/alt.json"
"$bin/vinalis-catalog" generate --entries 3 --seed 1 "$work/klein.cdb" 2>/dev/null ||
  fail "vinalis-catalog generate macht den kleinen Katalog nicht"

# The table. A row: program | status | what the output (stdout and stderr
# together) must hold, an extended regular expression, or "-" | the
# arguments, as shell words ($work and $bin may stand in them). A status
# "running" means the program was still running after 3 s, so it started;
# it is then ended (vinalis without arguments has no display here, and says
# so). Where the status is 2, the output must be German: no English word of
# getopt's or the old messages.
cases="$(cat <<'EOF'
vinalis          | 0       | ^Aufruf: vinalis                                        | --help
vinalis          | 0       | ^Aufruf: vinalis                                        | -h
vinalis          | 0       | ^vinalis VERSION$                                       | --version
vinalis          | 0       | ^vinalis VERSION$                                       | -v
vinalis          | 0       | ^vinalis VERSION$                                       | --vers
vinalis          | 2       | ^vinalis: FEHLER: unbekannte Option "--bogus"$          | --bogus
vinalis          | 2       | ^vinalis: FEHLER: unbekannte Option "-farbe"$           | -farbe
vinalis          | 2       | ^vinalis: FEHLER: unbekannte Option "-a" in "-hallo"$   | -hallo
vinalis          | 2       | FEHLER: die Option "--help" nimmt keinen Wert           | --help=ja
vinalis          | 2       | FEHLER: die Option "-platform" braucht einen Wert       | -platform
vinalis          | 2       | FEHLER: die Option "-s" ist mehrdeutig                  | -s x
vinalis          | 2       | FEHLER: unbekannte Option "--bogus"                     | -platform offscreen Datei.txt --bogus
vinalis          | 1       | ^vinalis: FEHLER: keine Anzeige erreichbar              |
vinalis          | running | ^vinalis: HINWEIS: übergeht das Argument "some-file.txt" | -platform offscreen some-file.txt
vinalis          | running | HINWEIS: übergeht die Argumente "a.txt", "b c"          | --platform=offscreen a.txt "b c"
vinalis          | running | -                                                       | -platform=offscreen -reverse
vinalis-catalog  | 0       | Das Format des Quellordners beschreibt .*FORMAT\.md     | --help
vinalis-catalog  | 0       | ^vinalis-catalog VERSION$                               | --version
vinalis-catalog  | 2       | ^vinalis-catalog: FEHLER: unbekannte Option "--bogus"$  | --bogus
vinalis-catalog  | 2       | FEHLER: kein Befehl angegeben                           |
vinalis-catalog  | 2       | FEHLER: unbekannter Befehl "bauen"                      | bauen a b
vinalis-catalog  | 2       | FEHLER: build braucht den Quellordner und die Katalogdatei | build nur-einer
vinalis-catalog  | 2       | FEHLER: build nimmt weder --entries noch --seed         | build --seed=1 a b
vinalis-catalog  | 2       | FEHLER: --help und --version stehen allein              | --version build
vinalis-catalog  | 2       | FEHLER: die Option "--entries" braucht einen Wert       | generate --seed 1 x.cdb --entries
vinalis-catalog  | 2       | FEHLER: --entries braucht eine Zahl ab 0, nicht "drei"  | generate --entries=drei --seed=1 "$work/x.cdb"
vinalis-catalog  | 2       | FEHLER: generate braucht --entries N, --seed S          | generate --entries=3 "$work/x.cdb"
vinalis-catalog  | 0       | erzeugt: 3 Einträge \(Startwert 7\)                     | generate --entries=3 --seed=7 "$work/gleich.cdb"
vinalis-catalog  | 0       | erzeugt: 3 Einträge \(Startwert 7\)                     | generate --seed 7 "$work/getrennt.cdb" --entries 3
vinalis-catalog  | 0       | quellen/ geschrieben: 3 Einträge                        | export "$work/klein.cdb" "$work/quellen/"
vinalis-catalog  | 0       | leer/ geschrieben: 3 Einträge                           | export "$work/klein.cdb" "$work/leer/"
vinalis-catalog  | 1       | FEHLER: .*voll: Zielordner existiert und ist nicht leer | export "$work/klein.cdb" "$work/voll/"
vinalis-catalog  | 0       | gebaut: 3 Einträge                                      | build "$work/quellen/" "$work/wieder.cdb"
vinalis-scenario | 0       | ^Aufruf: vinalis-scenario                               | --help
vinalis-scenario | 0       | ^vinalis-scenario VERSION$                              | --version
vinalis-scenario | 2       | ^vinalis-scenario: FEHLER: unbekannte Option "--bogus"$ | --bogus "$work/ok.scn"
vinalis-scenario | 2       | FEHLER: keine Szenariodatei angegeben                   |
vinalis-scenario | 2       | FEHLER: nur eine Szenariodatei, nicht "a.scn" und "b.scn" | a.scn b.scn
vinalis-scenario | 2       | FEHLER: die Option "--shots" braucht einen Wert         | "$work/ok.scn" --shots
vinalis-scenario | 2       | FEHLER: die Option "--shots" braucht einen Ordner       | --shots= "$work/ok.scn"
vinalis-scenario | 2       | FEHLER: --help und --version stehen allein              | --help "$work/ok.scn"
vinalis-scenario | 2       | FEHLER: ".*fehlt.scn" lässt sich nicht lesen \(gibt es nicht\) | "$work/fehlt.scn"
vinalis-scenario | 2       | FEHLER: ".*bilder" ist ein Ordner, keine Szenariodatei  | "$work/bilder"
vinalis-scenario | 2       | FEHLER: ".*ok.scn/x" lässt sich nicht lesen \(ein Teil des Pfads ist kein Ordner\) | "$work/ok.scn/x"
vinalis-scenario | 2       | "message":"der oberste Dialog hat kein Steuerelement 4711" | --program-dir "$bin" "$work/falsch.scn"
vinalis-scenario | 0       | "event":"exit","code":0                                 | --program-dir="$bin" "$work/ok.scn"
vinalis-scenario | 0       | "event":"exit","code":0                                 | --shots="$work/bilder" --program-dir "$bin" "$work/shot.scn"
EOF
)"

while IFS='|' read -r program status pattern arguments; do
  program="$(xargs <<<"$program")" status="$(xargs <<<"$status")"
  pattern="$(sed 's/^ *//; s/ *$//' <<<"$pattern")"
  pattern="${pattern//VERSION/$version}"
  eval "set -- $arguments"
  label="$program $*"
  out="$work/out" rc=0
  if [ "$status" = running ]; then
    (cd "$work" && exec "${nodisplay[@]}" timeout 3 "$bin/$program" "$@") >"$out" 2>&1
    rc=$?
    [ "$rc" -eq 124 ] || fail "$label: endet mit $rc, statt zu laufen: $(cat "$out")"
  else
    (cd "$work" && exec "${nodisplay[@]}" "$bin/$program" "$@") >"$out" 2>&1
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$label: endet mit $rc statt $status: $(head -5 "$out")"
  fi
  if [ "$pattern" != "-" ]; then
    grep -Eq -- "$pattern" "$out" || fail "$label: die Ausgabe enthält nicht /$pattern/: $(head -5 "$out")"
  fi
  if [ "$status" = 2 ] && grep -Eiq 'usage|unknown|unrecognized|requires an argument|invalid option|needs|cannot|no such' "$out"; then
    fail "$label: englische Meldung: $(head -3 "$out")"
  fi
  if [ "$status" = running ]; then
    # One line for the arguments the program leaves out, not one each.
    [ "$(grep -c 'HINWEIS: übergeht' "$out")" -le 1 ] || fail "$label: mehr als eine Zeile zu den Argumenten"
  fi
done <<<"$cases"

# What the options did: the export that ended in a slash is the folder
# itself, and builds the same catalogue again; the value after "=" is the
# same as the one behind a blank; "shot" wrote into the folder of --shots.
[ -d "$work/quellen/weine" ] && [ -z "$(ls -d "$work"/quellen.tmp-* "$work"/quellen/.tmp-* 2>/dev/null)" ] ||
  fail "export nach quellen/ hat nicht den Ordner quellen geschrieben"
[ -d "$work/leer/weine" ] || fail "export in den leeren Ordner leer/ hat ihn nicht gefüllt"
[ "$(ls "$work/voll")" = "alt.json" ] || fail "export in den vollen Ordner hat ihn verändert"
cmp -s "$work/klein.cdb" "$work/wieder.cdb" || fail "der Katalog aus quellen/ ist ein anderer"
cmp -s "$work/gleich.cdb" "$work/getrennt.cdb" || fail "--entries=3 --seed=7 und --entries 3 --seed 7 ergeben Verschiedenes"
[ -s "$work/bilder/menu.png" ] || fail "--shots=ORDNER: menu.png fehlt"

# The options of the help and of the manual page's OPTIONEN section.
for program in vinalis vinalis-scenario; do
  help="$("$bin/$program" --help 2>&1)"
  page="$source/docs/man/$program.1.scd"
  from_help="$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
  from_page="$(sed -n '/^# OPTIONEN/,/^# /p' "$page" | grep -o -- '\*--[a-z][a-z-]*\*' | tr -d '*' | sort -u)"
  [ "$from_help" = "$from_page" ] || fail "$program: Optionen der Hilfe ($(echo $from_help)) und der Handbuchseite ($(echo $from_page)) weichen ab"
done

[ "$failures" -eq 0 ] && echo "Aufrufe und Handbuchseiten stimmen überein"
exit $((failures > 0))

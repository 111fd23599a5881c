# tests/install/common.sh: checks shared by the installation tests, sourced
# by test_install.sh and test_deb.sh.

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 fehlt (Debian-Paket $2; tools/setup.sh installiert es)"
}

# check_tree ROOT: the installed files under ROOT (a prefix), the desktop
# entry and metainfo valid and named by the same application id, the icons
# of that name in the right sizes.
check_tree() {
  local root="$1"
  local entries=("$root"/share/applications/*.desktop)
  [ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "nicht genau ein Desktop-Eintrag: ${entries[*]}"
  local id
  id="$(basename "${entries[0]}" .desktop)"
  local f
  for f in bin/vinalis bin/vinalis-catalog lib/vinalis/vinalis lib/vinalis/vinalis-scenario; do
    [ -x "$root/$f" ] || fail "$f fehlt oder ist nicht ausführbar"
  done
  for f in lib/vinalis/vinalis2008.cdb lib/vinalis/ratgeber/menu.htm \
           "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -f "$root/$f" ] || fail "$f fehlt"
  done
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  grep -q "^Icon=$id$" "$root/share/applications/$id.desktop" || fail "Icon= nennt nicht $id"
  # The menus file it under Education with a reference category; the
  # desktop's search finds it by its German keywords.
  grep -q "^Categories=Education;Dictionary;$" "$root/share/applications/$id.desktop" || fail "Categories="
  local word
  for word in Wein Rebsorte Weinführer; do
    grep -q "^Keywords=\(.*;\)\?$word;" "$root/share/applications/$id.desktop" || fail "Keywords= ohne $word"
  done
  grep -q "<project_license>GPL-3.0-or-later AND CC-BY-SA-4.0</project_license>" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo ohne project_license"
  local size
  for size in 16 22 24 32 48 64 128 256; do
    f="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$f" ] || fail "Symbol ${size}x${size} fehlt"
    file "$f" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "Symbol $f: $(file -b "$f")"
  done
}

# check_docs ROOT: the manual pages of the three programs, readable by man
# without a warning and in German, and the copyright file naming both
# licences in Debian's machine-readable format.
check_docs() {
  local root="$1" page
  for page in vinalis vinalis-catalog vinalis-scenario; do
    local f="$root/share/man/man1/$page.1.gz"
    [ -f "$f" ] || fail "Handbuchseite $page(1) fehlt"
    local text warnings
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$f")" || fail "man $page(1)"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$f" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man warnt bei $page(1): $warnings"
    echo "$text" | grep -q "^BESCHREIBUNG" || fail "$page(1) hat keine BESCHREIBUNG"
    echo "$text" | grep -q -- "--version" || fail "$page(1) nennt --version nicht"
  done
  local copyright="$root/share/doc/vinalis/copyright"
  [ -f "$copyright" ] || fail "copyright fehlt"
  head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "copyright ist nicht maschinenlesbar"
  grep -q "^License: GPL-3+$" "$copyright" || fail "copyright ohne GPL-3+"
  grep -q "^License: CC-BY-SA-4.0$" "$copyright" || fail "copyright ohne CC-BY-SA-4.0"
}

# play_installed PROGRAM_DIR SCENARIO OUT: plays the scenario with the
# scenario runner of that program directory against it; the transcript
# goes to OUT.
play_installed() {
  local dir="$1" scenario="$2" out="$3"
  QT_QPA_PLATFORM=offscreen "$dir/vinalis-scenario" --program-dir "$dir" "$scenario" >"$out" ||
    { cat "$out" >&2; fail "das Szenario lief mit dem installierten Programm nicht durch"; }
  grep -q '"event":"box"' "$out" && { cat "$out" >&2; fail "unerwartete Meldung (Katalog nicht geöffnet?)"; }
  grep -q "\"path\":\"$dir/ratgeber/menu.htm\"" "$out" ||
    { cat "$out" >&2; fail "der Ratgeber wurde nicht im Programmordner gefunden"; }
}

# check_launcher PREFIX SCRATCH: the launcher bin/vinalis starts the program
# of its own prefix with its arguments, also when called through a link from
# elsewhere. A stand-in program answers for the real one.
check_launcher() {
  local prefix="$1" scratch="$2"
  rm -rf "$scratch"
  mkdir -p "$scratch/moved/bin" "$scratch/moved/lib/vinalis" "$scratch/elsewhere"
  cp "$prefix/bin/vinalis" "$scratch/moved/bin/vinalis"
  printf '#!/bin/sh\necho "gestartet: $0 $*"\n' >"$scratch/moved/lib/vinalis/vinalis"
  chmod +x "$scratch/moved/lib/vinalis/vinalis"
  ln -s "$scratch/moved/bin/vinalis" "$scratch/elsewhere/vinalis"
  local expected="gestartet: $scratch/moved/bin/../lib/vinalis/vinalis eins zwei drei"
  [ "$("$scratch/moved/bin/vinalis" eins "zwei drei")" = "$expected" ] || fail "Starter: $("$scratch/moved/bin/vinalis" eins "zwei drei")"
  [ "$("$scratch/elsewhere/vinalis" eins "zwei drei")" = "$expected" ] || fail "Starter über Verweis"
  check_hostile_launcher_names "$prefix/bin/vinalis" "$scratch/feindlich"
}

# check_hostile_launcher_names LAUNCHER SCRATCH: the launcher in installations
# under hostile folder names (blanks, a leading "-", glob and quote
# characters, "$(...)", a backslash, Latin-1, newlines inside and at the
# end), and found through a relative PATH entry that starts with "-": each
# time it starts the program of its own folder, with every argument whole.
check_hostile_launcher_names() {
  local launcher="$1" scratch="$2" name dir got want
  rm -rf "$scratch"
  mkdir -p "$scratch"
  local names=("a b" "-dash" "st*r?[x]" 'd$(echo x)q' "q'uo\"te" 'back\slash' $'caf\xe9' $'mid\nline' $'ende\n')
  for name in "${names[@]}"; do
    dir="$scratch/$name"
    mkdir -p "$dir/bin" "$dir/lib/vinalis"
    cp "$launcher" "$dir/bin/vinalis"
    printf '#!/bin/sh\nprintf "[%%s]\\n" "$0" "$@"\n' >"$dir/lib/vinalis/vinalis"
    chmod +x "$dir/bin/vinalis" "$dir/lib/vinalis/vinalis"
    got=$("$dir/bin/vinalis" "x y" "" "-v" "*" 2>&1; echo .)
    want=$(printf '[%s]\n' "$dir/bin/../lib/vinalis/vinalis" "x y" "" "-v" "*"; echo .)
    [ "$got" = "$want" ] || fail "Starter im Ordner $(printf %q "$name"): $got"
  done
  got=$(cd "$scratch" && PATH="-dash/bin:$PATH" vinalis eins 2>&1; echo .)
  want=$(printf '[%s]\n' "$scratch/-dash/bin/../lib/vinalis/vinalis" eins; echo .)
  [ "$got" = "$want" ] || fail "Starter über den relativen Suchpfad -dash/bin: $got"
}

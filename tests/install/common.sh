# tests/install/common.sh: checks shared by the installation tests, sourced
# by test_install.sh and test_deb.sh.

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 fehlt (Debian-Paket $2; tools/setup.sh installiert es)"
}

# check_tree ROOT: the installed files under ROOT (a prefix) in Debian's
# layout, the desktop entry and metainfo valid and named by the same
# application id, the icons of that name in the right sizes and scalable.
check_tree() {
  local root="$1"
  local entries=("$root"/share/applications/*.desktop)
  [ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "nicht genau ein Desktop-Eintrag: ${entries[*]}"
  local id
  id="$(basename "${entries[0]}" .desktop)"
  local f
  for f in bin/vinalis bin/vinalis-catalog libexec/vinalis/vinalis-scenario; do
    [ -x "$root/$f" ] || fail "$f fehlt oder ist nicht ausführbar"
  done
  for f in share/vinalis/vinalis2008.cdb share/vinalis/ratgeber/menu.htm share/doc/vinalis/FORMAT.md \
           "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"; do
    [ -f "$root/$f" ] || fail "$f fehlt"
  done
  # Nothing of the program's data under lib/: it is the same on every
  # architecture.
  [ ! -e "$root/lib/vinalis" ] || fail "lib/vinalis/ gibt es noch"
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  grep -q "^Icon=$id$" "$root/share/applications/$id.desktop" || fail "Icon= nennt nicht $id"
  # The menus file it under Education with a reference category; the
  # desktop's search finds it by its keywords, English and German.
  grep -q "^Categories=Education;Dictionary;$" "$root/share/applications/$id.desktop" || fail "Categories="
  local word
  for word in Wein Rebsorte Weinführer; do
    grep -q "^Keywords\[de\]=\(.*;\)\?$word;" "$root/share/applications/$id.desktop" || fail "Keywords[de]= ohne $word"
  done
  grep -q "^Keywords=\(.*;\)\?Wine;" "$root/share/applications/$id.desktop" || fail "Keywords= ohne Wine"
  grep -q "^GenericName\[de\]=Weinführer$" "$root/share/applications/$id.desktop" || fail "GenericName[de]="
  local metainfo="$root/share/metainfo/$id.metainfo.xml"
  grep -q "<project_license>GPL-3.0-or-later AND CC-BY-SA-4.0</project_license>" "$metainfo" ||
    fail "metainfo ohne project_license"
  # An untranslated name and summary, a German summary, the developer and
  # screenshots of the screens.
  grep -q "<summary>Pocket wine guide</summary>" "$metainfo" || fail "metainfo ohne englische Zusammenfassung"
  grep -q '<summary xml:lang="de">' "$metainfo" || fail "metainfo ohne deutsche Zusammenfassung"
  grep -q "<developer_name>" "$metainfo" || fail "metainfo ohne Entwickler"
  [ "$(grep -c "<screenshot[ >]" "$metainfo")" -ge 3 ] || fail "metainfo mit weniger als drei Bildschirmfotos"
  local size
  for size in 16 22 24 32 48 64 128 256; do
    f="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$f" ] || fail "Symbol ${size}x${size} fehlt"
    file "$f" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "Symbol $f: $(file -b "$f")"
  done
  f="$root/share/icons/hicolor/scalable/apps/$id.svg"
  file "$f" | grep -q "SVG Scalable Vector Graphics image" || fail "skalierbares Symbol $f: $(file -b "$f")"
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
    # Hyphenated by German rules, not English ones.
    zcat "$f" | grep -qx ".hla de" || fail "$page(1) wird nicht deutsch getrennt"
  done
  local catalog_page
  catalog_page="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/share/man/man1/vinalis-catalog.1.gz")"
  echo "$catalog_page" | grep -q "/share/doc/vinalis/FORMAT.md" ||
    fail "vinalis-catalog(1) nennt das installierte Quellformat nicht"
  local copyright="$root/share/doc/vinalis/copyright"
  [ -f "$copyright" ] || fail "copyright fehlt"
  head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "copyright ist nicht maschinenlesbar"
  grep -q "^License: GPL-3+$" "$copyright" || fail "copyright ohne GPL-3+"
  grep -q "^License: CC-BY-SA-4.0$" "$copyright" || fail "copyright ohne CC-BY-SA-4.0"
}

# play_installed PREFIX HOME SCENARIO OUT: plays the scenario with the
# scenario runner of that installation, from the program directory it
# chooses itself for a user whose home is HOME, as the program does; the
# transcript goes to OUT. Whoever runs it (root too): the user's private
# program directory is made, the bookmark the scenario saves lands in the
# user's copy, and not one file of the installation changes.
play_installed() {
  local prefix="$1" home="$2" scenario="$3" out="$4"
  local before after private="$home/.local/share/vinalis"
  before="$(cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
  HOME="$home" XDG_DATA_HOME="" QT_QPA_PLATFORM=offscreen \
    "$prefix/libexec/vinalis/vinalis-scenario" "$scenario" >"$out" ||
    { cat "$out" >&2; fail "das Szenario lief mit dem installierten Programm nicht durch"; }
  grep -q '"event":"box","caption":"FEHLER"' "$out" && { cat "$out" >&2; fail "FEHLER (Katalog nicht geöffnet?)"; }
  grep -q "\"path\":\"$private/ratgeber/menu.htm\"" "$out" ||
    { cat "$out" >&2; fail "der Ratgeber wurde nicht im eigenen Programmordner gefunden"; }
  [ "$(readlink "$private/ratgeber")" = "$prefix/share/vinalis/ratgeber" ] ||
    fail "der Verweis auf den Ratgeber zeigt nicht in die Installation: $(readlink "$private/ratgeber")"
  [ "$(sqlite3 "$private/vinalis2008.cdb" "SELECT Notiz FROM Lesezeichen")" = "Zum Spargel" ] ||
    fail "das Lesezeichen ist nicht in der eigenen Kopie"
  after="$(cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha256sum)"
  [ "$before" = "$after" ] || fail "das Programm hat in die Installation geschrieben: $(diff <(echo "$before") <(echo "$after"))"
}

# check_relocated PREFIX SCRATCH: the installation moved whole under
# hostile folder names (blanks, a leading "-", glob and quote characters,
# "$(...)", a backslash, Latin-1, a newline) finds its own data from its
# program's folder: the program opens the catalogue of the moved tree and
# links the user's guide into it.
check_relocated() {
  local prefix="$1" scratch="$2" name moved home out
  rm -rf "$scratch"
  mkdir -p "$scratch"
  local names=("a b" "-dash" "st*r?[x]" 'd$(echo x)q' "q'uo\"te" 'back\slash' $'caf\xe9' $'mid\nline')
  for name in "${names[@]}"; do
    moved="$scratch/$name"
    home="$scratch/home"
    rm -rf "$home"
    mkdir -p "$home"
    cp -a "$prefix" "$moved"
    out="$(HOME="$home" XDG_DATA_HOME="" QT_QPA_PLATFORM=offscreen "$moved/libexec/vinalis/vinalis-scenario" - \
           <<<$'expect nobox\ntap 1008\nexpect dialog 128\nok\nok\nexpect exit 0' 2>&1)" ||
      fail "verschoben nach $(printf %q "$name"): $out"
    [ "$(readlink "$home/.local/share/vinalis/ratgeber")" = "$moved/share/vinalis/ratgeber" ] ||
      fail "verschoben nach $(printf %q "$name"): der Ratgeber-Verweis zeigt woanders hin"
    cmp -s "$home/.local/share/vinalis/vinalis2008.cdb" "$moved/share/vinalis/vinalis2008.cdb" ||
      fail "verschoben nach $(printf %q "$name"): keine Kopie des Katalogs"
    rm -rf "$moved"
  done
}

#!/usr/bin/env bash
# tests/setup_configure.sh SOURCE-DIR WORK-DIR: the configure step of
# tools/run.sh and tools/test.sh (vinalis_configure of tools/setup.sh) over
# a build folder that the user configured by hand first, as the README's
# settings do (`cmake -B build -DVINALIS_SUPPORT_URL=...`, CMake's default
# generator): it must keep that folder's generator and the setting, whether
# it skips the step or runs it again with arguments.
set -uo pipefail
source_dir="$(cd "$1" && pwd)" work="$2"
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }
rm -rf "$work"
mkdir -p "$work"
folder="$work/build"
cmake -S "$source_dir" -B "$folder" -G "Unix Makefiles" -DVINALIS_BUILD_TESTS=OFF \
  -DVINALIS_SUPPORT_URL=www.example.org/hilfe >"$work/by-hand.log" 2>&1 ||
  { cat "$work/by-hand.log" >&2; fail "cmake -B (von Hand) schlägt fehl"; exit 1; }
for arguments in "" "-DVINALIS_SUPPORT_PHONE=0123-4"; do
  # shellcheck disable=SC2086 # the arguments are words
  if ! (BUILD_DIR="$folder" && source "$source_dir/tools/setup.sh" && vinalis_configure $arguments) \
    >"$work/configure.log" 2>&1; then
    fail "vinalis_configure ${arguments:-(ohne Argumente)} über dem Ordner von Hand: $(tail -5 "$work/configure.log")"
  fi
done
grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$folder/CMakeCache.txt" || fail "der Generator ist nicht mehr der des Ordners"
grep -qx 'VINALIS_SUPPORT_URL:STRING=www.example.org/hilfe' "$folder/CMakeCache.txt" || fail "die Einstellung VINALIS_SUPPORT_URL ging verloren"
grep -qx 'VINALIS_SUPPORT_PHONE:STRING=0123-4' "$folder/CMakeCache.txt" || fail "das Argument des zweiten Laufs kam nicht an"
[ "$failures" -eq 0 ] && { echo "vinalis_configure behält den Generator eines Ordners von Hand"; rm -rf "$work"; }
exit $((failures > 0))

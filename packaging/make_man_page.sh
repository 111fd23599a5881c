#!/bin/sh
# packaging/make_man_page.sh DATE SCDOC SOURCE GZIP OUTPUT: makes a manual
# page from its scdoc source, dated DATE (the release's), hyphenated by
# German rules (groff's patterns for the reformed spelling, hyphen.den),
# compressed reproducibly.
set -eu
date="$1" scdoc="$2" source="$3" gzip="$4" output="$5"
SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s)
export SOURCE_DATE_EPOCH
mkdir -p "$(dirname "$output")"
"$scdoc" <"$source" | awk '{ print } /^\.TH / && !done { print ".hla de"; print ".hpf hyphen.den"; done = 1 }' |
  "$gzip" -9n >"$output.tmp"
mv "$output.tmp" "$output"

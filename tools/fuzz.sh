#!/usr/bin/env bash
# tools/fuzz.sh: the fuzzing step of CI. Builds the libFuzzer targets of
# tests/fuzz/ with clang in build-fuzz/ and runs each from its committed seed
# corpus (tests/fuzz/corpus/NAME/) for FUZZ_SECONDS (default 30) seconds,
# in a scratch folder, with new inputs kept in build-fuzz/corpus/NAME/ (the
# committed corpus is only read). A crash, a sanitizer report or a failed
# check of a target fails the step and leaves the input as crash-* in the
# scratch folder, which the message names.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-$VINALIS_ROOT/build-fuzz}"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
targets=(fuzz_like fuzz_statement fuzz_source fuzz_search fuzz_scenario)

CXX=clang++ CC=clang cmake -S "$VINALIS_ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINALIS_FUZZ=ON -DVINALIS_BUILD_TESTS=OFF \
  -DVINALIS_BUILD_SAMPLE_CATALOG=OFF
start=$SECONDS
cmake --build "$FUZZ_BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]}" vinalis-catalog
echo "fuzz.sh: build took $((SECONDS - start)) s on $(nproc) cores"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  scratch="$FUZZ_BUILD_DIR/run/$name"
  mkdir -p "$scratch" "$FUZZ_BUILD_DIR/corpus/$name"
  if [ "$target" = fuzz_search ]; then
    # The small catalogue that the search statements run on.
    rm -f "$scratch/fuzz-search.cdb"
    "$FUZZ_BUILD_DIR/bin/vinalis-catalog" build "$VINALIS_ROOT/tests/catalogs/tiny" "$scratch/fuzz-search.cdb" >/dev/null
  fi
  if [ "$target" = fuzz_scenario ]; then
    # The program that the scenarios play runs in the scratch folder.
    rm -f "$scratch/vinalis2008.cdb"
    "$FUZZ_BUILD_DIR/bin/vinalis-catalog" build "$VINALIS_ROOT/tests/catalogs/tiny" "$scratch/vinalis2008.cdb" >/dev/null
  fi
  echo "fuzz.sh: $target for $FUZZ_SECONDS s"
  if ! (cd "$scratch" && "$FUZZ_BUILD_DIR/bin/$target" -max_total_time="$FUZZ_SECONDS" \
        -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$FUZZ_BUILD_DIR/corpus/$name" "$VINALIS_ROOT/tests/fuzz/corpus/$name"); then
    echo "fuzz.sh: $target failed; the input is in $scratch" >&2
    exit 1
  fi
done

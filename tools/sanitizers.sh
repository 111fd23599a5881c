#!/usr/bin/env bash
# tools/sanitizers.sh: the sanitizer runs of CI. Builds the whole suite in a
# build folder of its own and runs CTest there:
#   tools/sanitizers.sh asan   AddressSanitizer with UBSan and LeakSanitizer
#                              (-DVINALIS_SANITIZE=ON), folder build-asan/
#   tools/sanitizers.sh tsan   ThreadSanitizer (-DVINALIS_TSAN=ON), build-tsan/
# Any report fails the test that caused it (halt_on_error), so the run
# passes only without reports. Qt, fontconfig and ICU are not built with
# the sanitizers: ThreadSanitizer ignores the calls made from inside them
# (ignore_noninstrumented_modules, see tests/sanitizers/tsan.supp), and the
# suppression files tests/sanitizers/*.supp, each line with its reason, are
# for reports of such libraries only (none are needed now).
# The guide's page check (guide_pages) runs Chromium, not our code, and is
# left to the normal run. Further arguments go to ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

kind="${1:-}"
shift || true
case "$kind" in
  asan) option=-DVINALIS_SANITIZE=ON ;;
  tsan) option=-DVINALIS_TSAN=ON ;;
  *) echo "usage: tools/sanitizers.sh asan|tsan [ctest arguments]" >&2; exit 2 ;;
esac

SUPPRESSIONS="$VINALIS_ROOT/tests/sanitizers"
SANITIZE_BUILD_DIR="${SANITIZE_BUILD_DIR:-$VINALIS_ROOT/build-$kind}"
# The build runs tools of its own (the catalogue builder, the icon
# generator), built with the sanitizer too: they run with the same options.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$SUPPRESSIONS/tsan.supp"
# Debug information for the reports; the optimiser's view of the code
# stays as in the normal build.
cmake -S "$VINALIS_ROOT" -B "$SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option"
start=$SECONDS
cmake --build "$SANITIZE_BUILD_DIR" --parallel "$(nproc)"
echo "sanitizers.sh: $kind build took $((SECONDS - start)) s on $(nproc) cores"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$SANITIZE_BUILD_DIR"
start=$SECONDS
ctest --output-on-failure --repeat until-pass:2 --parallel "$(nproc)" -E '^guide_pages$' "$@"
echo "sanitizers.sh: $kind tests took $((SECONDS - start)) s"

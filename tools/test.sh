#!/usr/bin/env bash
# tools/test.sh: sets everything up and runs the whole test suite, headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vinalis_install_packages
vinalis_build
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$BUILD_DIR"
# (The window tests wait for what they check, not for a time: they need no
# second try on a loaded machine.)
ctest --output-on-failure --parallel "$(nproc)" "$@"

# Then the reliability runs of CI: the suite under AddressSanitizer with
# UBSan, under ThreadSanitizer, and the fuzzers for a bounded time each
# (each in a build folder of its own). VINALIS_QUICK=1 skips them.
if [ "${VINALIS_QUICK:-0}" != 1 ]; then
  bash "$VINALIS_ROOT/tools/sanitizers.sh" asan
  bash "$VINALIS_ROOT/tools/sanitizers.sh" tsan
  bash "$VINALIS_ROOT/tools/fuzz.sh"
fi

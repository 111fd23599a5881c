#!/usr/bin/env bash
# tools/setup.sh: installs what is missing (Debian packages), configures
# the build folder when it needs it and builds. Sourced by tools/run.sh and
# tools/test.sh; BUILD_DIR and BUILD_TYPE may be set.
set -euo pipefail

VINALIS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VINALIS_ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

# What building and running the program needs (tools/run.sh): the tool
# chain, Qt, SQLite, ICU, the JSON reader of the catalogue builder (the
# build makes the sample catalogue with it), xdg-open for the guide (and the SVG plugin for its pictures in the program's own viewer), and the
# fonts the screens are laid out for.
VINALIS_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev libicu-dev nlohmann-json3-dev libroaring-dev
  xdg-utils fonts-dejavu-core fonts-liberation2 fonts-dancingscript fonts-noto-color-emoji qt6-translations-l10n
  libqt6svg6
)

# What the tests need besides (tools/test.sh): the test and benchmark
# libraries, clang for the fuzzers, a browser for the guide's checks, the
# installation's and the package's tools, and for the window tests a
# private X display driven by xdotool.
VINALIS_TEST_PACKAGES=(
  sqlite3 googletest libgtest-dev libgmock-dev libbenchmark-dev
  chromium
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev debhelper file binutils lintian scdoc man-db
  xvfb xdotool x11-utils x11-apps python3 qt6-gtk-platformtheme gnome-themes-extra
  at-spi2-core python3-pyatspi dbus-daemon dbus-bin x11vnc
)
VINALIS_PACKAGES=("${VINALIS_RUN_PACKAGES[@]}" "${VINALIS_TEST_PACKAGES[@]}")

# What tools/run.sh needs besides, to serve the screen over VNC when there
# is no display: a private X server and a VNC server that listens on
# 127.0.0.1 only (Qt's own VNC platform listens on every interface).
VINALIS_VNC_PACKAGES=(xvfb x11vnc x11-utils)

# vinalis_install_packages [PACKAGE...]: installs those of the packages
# (default: VINALIS_PACKAGES) that are missing. One query of the package
# database tells which are installed.
vinalis_install_packages() {
  local missing=()
  local p wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${VINALIS_PACKAGES[@]}")
  local -A installed=()
  while read -r status p; do
    [ "$status" = ii ] && installed[$p]=1
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null || true)
  for p in "${wanted[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local apt=(apt-get install -y --no-install-recommends "${missing[@]}")
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${apt[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}"
  else
    echo "Please install the missing packages as root:"
    echo "  apt-get update && ${apt[*]}"
    exit 1
  fi
}

# vinalis_configure [-DNAME=VALUE...]: runs CMake's configure step only
# when the build folder has none yet, when its build type is another one,
# or when the cache does not hold every setting given. Otherwise the build
# tool re-runs it by itself whenever a CMake file has changed. A folder that
# someone configured by hand (cmake -B build -D...) keeps its generator.
vinalis_configure() {
  local cache="$BUILD_DIR/CMakeCache.txt" setting needed=0 generator=(-G Ninja)
  [ -f "$cache" ] && generator=()
  if [ ! -f "$cache" ] || { [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; } ||
     ! grep -qx "CMAKE_BUILD_TYPE:STRING=$BUILD_TYPE" "$cache"; then
    needed=1
  fi
  for setting in "$@"; do
    case "$setting" in
      -D*=*) setting="${setting#-D}"
             grep -qx "${setting%%=*}:[A-Z]*=${setting#*=}" "$cache" 2>/dev/null || needed=1 ;;
      *) needed=1 ;;
    esac
  done
  [ "$needed" = 1 ] || return 0
  cmake -S "$VINALIS_ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
}

# vinalis_build_for_running: only what starting the program needs: the
# program, the sample catalogue beside it (the guide's pages are copied
# there by the configure step). The tests, tools and package files are
# left to vinalis_build.
vinalis_build_for_running() {
  vinalis_configure
  local targets=(vinalis)
  if grep -qx "VINALIS_BUILD_SAMPLE_CATALOG:BOOL=ON" "$BUILD_DIR/CMakeCache.txt"; then
    targets+=(vinalis-sample-catalog)
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]}"
}

# vinalis_build [-DNAME=VALUE...]: everything, tests and benchmarks
# included (a folder that tools/run.sh configured without them gets them
# now, and finds scdoc for the manual pages once it is installed).
vinalis_build() {
  local again=()
  grep -q "^VINALIS_SCDOC:FILEPATH=.*NOTFOUND" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null && again=(-UVINALIS_SCDOC)
  vinalis_configure -DVINALIS_BUILD_TESTS=ON -DVINALIS_BUILD_BENCH=ON "${again[@]}" "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

#!/usr/bin/env bash
# tools/setup.sh: installs what is missing (Debian packages), configures
# the build folder when it needs it and builds. Sourced by tools/run.sh and
# tools/test.sh; BUILD_DIR and BUILD_TYPE may be set.
set -euo pipefail

VINALIS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VINALIS_ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

# (xvfb, xdotool, x11-utils and x11-apps: the window tests drive the real program on
# a private X display.)
VINALIS_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3 libicu-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libroaring-dev
  xdg-utils fonts-dejavu-core fonts-liberation2 chromium fonts-dancingscript fonts-noto-color-emoji
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file qt6-translations-l10n
  lintian scdoc man-db
  xvfb xdotool x11-utils x11-apps python3
)

# What tools/run.sh needs besides, to serve the screen over VNC when there
# is no display: a private X server and a VNC server that listens on
# 127.0.0.1 only (Qt's own VNC platform listens on every interface).
VINALIS_VNC_PACKAGES=(xvfb x11vnc x11-utils)

# vinalis_install_packages [PACKAGE...]: installs those of the packages
# (default: VINALIS_PACKAGES) that are missing.
vinalis_install_packages() {
  local missing=()
  local p wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${VINALIS_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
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

# vinalis_configure [CMAKE-ARGUMENT...]: runs CMake's configure step only
# when the build folder has none yet, when its build type is another one,
# or when arguments are given. Otherwise the build tool re-runs it by itself
# whenever a CMake file has changed.
vinalis_configure() {
  local cache="$BUILD_DIR/CMakeCache.txt"
  if [ $# -eq 0 ] && [ -f "$BUILD_DIR/build.ninja" ] && [ -f "$cache" ] &&
     grep -qx "CMAKE_BUILD_TYPE:STRING=$BUILD_TYPE" "$cache"; then
    return 0
  fi
  cmake -S "$VINALIS_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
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

# vinalis_build [CMAKE-ARGUMENT...]: everything, tests included.
vinalis_build() {
  vinalis_configure "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

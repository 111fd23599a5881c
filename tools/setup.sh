#!/usr/bin/env bash
# tools/setup.sh: installs what is missing (Debian packages) and builds.
# Sourced by tools/run.sh and tools/test.sh; BUILD_DIR and BUILD_TYPE may be set.
set -euo pipefail

VINALIS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$VINALIS_ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

VINALIS_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3 libicu-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils fonts-dejavu-core fonts-liberation2 chromium fonts-dancingscript
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file qt6-translations-l10n
  lintian scdoc man-db
)

vinalis_install_packages() {
  local missing=()
  local p
  for p in "${VINALIS_PACKAGES[@]}"; do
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

vinalis_build() {
  cmake -S "$VINALIS_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

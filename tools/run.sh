#!/usr/bin/env bash
# tools/run.sh: sets everything up and starts the program on the bundled
# sample catalogue.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vinalis_install_packages
vinalis_build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting on Qt's VNC platform at localhost:5900."
  echo "Connect with a VNC viewer to localhost:5900, or set DISPLAY to use a screen."
  export QT_QPA_PLATFORM="vnc:size=560x720"
fi
exec "$BUILD_DIR/bin/vinalis" "$@"

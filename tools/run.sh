#!/usr/bin/env bash
# tools/run.sh: sets everything up and starts the program on the bundled
# sample catalogue. It installs only what building and running needs, and
# builds only the program and the catalogue (the guide is copied by the
# configure step, which runs only on the first start); tools/test.sh
# installs and builds the rest.
#
# Without a display it serves the screen over VNC on 127.0.0.1 only
# (tools/vnc.sh): the program runs on a private Xvfb display and x11vnc
# shows that display, menus and the guide's window included, to viewers on
# this machine, on the first free port from 5900 on, or on VINALIS_VNC_PORT
# (refused when it is taken). From another machine, go through SSH:
#   ssh -L 5900:127.0.0.1:5900 USER@HOST   then connect the viewer to localhost:5900
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
vinalis_install_packages "${VINALIS_RUN_PACKAGES[@]}"
vinalis_build_for_running

program="$BUILD_DIR/bin/vinalis"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$program" "$@"
fi

vinalis_install_packages "${VINALIS_VNC_PACKAGES[@]}"
source "$(dirname "${BASH_SOURCE[0]}")/vnc.sh"
vinalis_serve_vnc "$program" "$@"

#!/usr/bin/env bash
# tools/run.sh: sets everything up and starts the program on the bundled
# sample catalogue. It installs only what building and running needs, and
# builds only the program and the catalogue (the guide is copied by the
# configure step, which runs only on the first start); tools/test.sh
# installs and builds the rest.
#
# Without a display it serves the screen over VNC on 127.0.0.1 only: the
# program runs on a private Xvfb display and x11vnc shows its window (and
# nothing around it) to viewers on this machine, port VINALIS_VNC_PORT
# (default 5900). From another machine, go through SSH:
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
port="${VINALIS_VNC_PORT:-5900}"
work="$(mktemp -d)"
xvfb_pid="" vnc_pid="" program_pid=""
cleanup() {
  local pid
  for pid in "$program_pid" "$vnc_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display of its own, large enough for the window at every zoom; Xvfb
# picks a free display number and tells it through the descriptor.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "FEHLER: Xvfb startet nicht" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"

# window_geometry: WxH+X+Y of the program's largest viewable top-level
# window, or nothing while it has none.
window_geometry() {
  local id info w h x y best="" area=0
  for id in $(xwininfo -root -children 2>/dev/null | awk '/\("vinalis" / {print $1}'); do
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    grep -q "Map State: IsViewable" <<<"$info" || continue
    w="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
    h="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
    x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
    y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
    if [ $((w * h)) -gt "$area" ]; then
      area=$((w * h))
      best="${w}x${h}+${x}+${y}"
    fi
  done
  echo "$best"
}

QT_QPA_PLATFORM=xcb "$program" "$@" &
program_pid=$!
geometry=""
for _ in $(seq 200); do
  geometry="$(window_geometry)"
  [ -n "$geometry" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$geometry" ]; then
  wait "$program_pid" || exit $?
  exit 0
fi

# The frame is the window: x11vnc shows only its rectangle and follows it
# when the zoom changes the window's size.
x11vnc -display "$DISPLAY" -localhost -rfbport "$port" -nopw -forever -shared -quiet \
  -clip "$geometry" -o "$work/x11vnc.log" >/dev/null 2>&1 &
vnc_pid=$!
echo "Keine Anzeige gefunden: der Bildschirm ist per VNC unter 127.0.0.1:$port zu sehen (Fenster $geometry)."
echo "Von einem anderen Rechner: ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname), dann den Betrachter mit localhost:$port verbinden."

while kill -0 "$program_pid" 2>/dev/null; do
  sleep 0.5
  now="$(window_geometry)"
  if [ -n "$now" ] && [ "$now" != "$geometry" ]; then
    geometry="$now"
    x11vnc -display "$DISPLAY" -R "clip:$geometry" >/dev/null 2>&1 || true
  fi
done
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"

#!/usr/bin/env bash
# tools/vnc.sh: serving the program's screen over VNC where there is no
# display (sourced by tools/run.sh; the window tests' vnc_test.py plays it).
#
# vinalis_serve_vnc PROGRAM [ARGUMENT...]: starts a private Xvfb display,
# x11vnc on it for viewers on this machine only (127.0.0.1), then the
# program there, and waits until the program ends; its exit status is the
# function's. The viewer sees the whole display, so that the program's
# menus and the guide's window are seen wherever they open, not only what
# lies inside the program's window.
#
# The port: VINALIS_VNC_PORT when it is set, and then only that one (a port
# that is taken is refused, with a FEHLER, before the program starts);
# otherwise the first free one from 5900 on (VINALIS_VNC_FIRST_PORT), said
# on the terminal when it is not the first. A port counts as taken unless
# x11vnc itself listens on 127.0.0.1 there: x11vnc would otherwise go on
# listening on ::1 alone and name the port all the same.

# vinalis_vnc_listen PORT: starts x11vnc on PORT; true once it listens
# there (vnc_pid is its process), false when it could not.
vinalis_vnc_listen() {
  local port="$1"
  : >"$work/x11vnc.out"
  x11vnc -display "$DISPLAY" -localhost -noipv6 -rfbport "$port" -nopw -forever -shared -quiet \
    -o "$work/x11vnc.log" >"$work/x11vnc.out" 2>&1 &
  vnc_pid=$!
  local _
  for _ in $(seq 150); do
    # x11vnc says PORT=N on its standard output once it listens.
    if grep -qx "PORT=$port" "$work/x11vnc.out"; then
      return 0
    fi
    if ! kill -0 "$vnc_pid" 2>/dev/null; then
      wait "$vnc_pid" 2>/dev/null || true
      vnc_pid=""
      return 1
    fi
    sleep 0.1
  done
  kill "$vnc_pid" 2>/dev/null || true
  wait "$vnc_pid" 2>/dev/null || true
  vnc_pid=""
  return 1
}

vinalis_serve_vnc() {
  local program="$1"
  shift
  work="$(mktemp -d)"
  xvfb_pid="" vnc_pid="" program_pid=""
  vinalis_vnc_cleanup() {
    local pid
    for pid in "$program_pid" "$vnc_pid" "$xvfb_pid"; do
      if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    done
    rm -rf "$work"
  }
  trap vinalis_vnc_cleanup EXIT
  trap 'exit 130' INT TERM

  # A display of its own, large enough for the window at every zoom and
  # for the guide's window; Xvfb picks a free display number and tells it
  # through the descriptor.
  Xvfb -displayfd 3 -screen 0 1280x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "FEHLER: Xvfb startet nicht" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(head -1 "$work/display")"

  local port first="${VINALIS_VNC_FIRST_PORT:-5900}"
  if [ -n "${VINALIS_VNC_PORT:-}" ]; then
    port="$VINALIS_VNC_PORT"
    if ! vinalis_vnc_listen "$port"; then
      echo "FEHLER: Port $port auf 127.0.0.1 ist schon belegt (VINALIS_VNC_PORT=$port), etwa von einem" \
        "anderen Vinalis. Bitte einen freien Port wählen oder VINALIS_VNC_PORT weglassen." >&2
      exit 1
    fi
  else
    port="$first"
    while ! vinalis_vnc_listen "$port"; do
      port=$((port + 1))
      if [ "$port" -ge $((first + 100)) ]; then
        echo "FEHLER: keiner der Ports $first bis $((first + 99)) auf 127.0.0.1 ist frei." >&2
        exit 1
      fi
    done
    if [ "$port" != "$first" ]; then
      echo "Port $first ist schon belegt (läuft Vinalis schon?); dieses Vinalis nimmt Port $port."
    fi
  fi

  QT_QPA_PLATFORM=xcb "$program" "$@" &
  program_pid=$!
  echo "Keine Anzeige gefunden: der Bildschirm ist per VNC unter 127.0.0.1:$port zu sehen."
  echo "Von einem anderen Rechner: ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname)," \
    "dann den Betrachter mit localhost:$port verbinden."

  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  return "$status"
}

#!/usr/bin/env bash
# tests/window/screen_sizes.sh BUILD-DIR WORK-DIR: the real program started
# on private Xvfb screens of several sizes, its window read back with
# xwininfo, xprop and xwd: on a phone-sized screen it fills the screen with
# the device at the largest whole zoom, without the bezel, in the middle of
# the screen; on a desktop's
# it is a window of the zoom's size with the bezel. Everywhere the window
# has its icon, also run from the build folder.
set -uo pipefail
build="$1" work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in Xvfb xwininfo xprop xwd; do
  command -v "$tool" >/dev/null || { echo "ÜBERSPRUNGEN: $tool fehlt (tools/test.sh installiert es)"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }
pids=()
cleanup() { local p; for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

# The device screen is 240 x 320; the bezel 8 device pixels on each side.
# screen size | window geometry | zoom of the device | bezel
cases=(
  "720x1440 720x1440+0+0 3 no"
  "1080x2340 1080x2340+0+0 4 no"
  "1366x768 512x672 2 yes"
)
for row in "${cases[@]}"; do
  read -r screen expected zoom bezel <<<"$row"
  dir="$work/$screen"
  mkdir -p "$dir/home" && mkdir -m 700 "$dir/runtime"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  display=":$(head -1 "$dir/display")"
  # On the X server, whatever platform the test suite's environment names.
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR DISPLAY="$display" HOME="$dir/home" \
    XDG_DATA_HOME="$dir/home/data" XDG_RUNTIME_DIR="$dir/runtime" \
    "$build/bin/vinalis" >"$dir/program.log" 2>&1 &
  program=$!
  pids+=("$program")

  # The program's largest viewable top-level window, once it is there and
  # has stopped changing.
  geometry="" last=""
  for _ in $(seq 100); do
    sleep 0.1
    id="" area=0
    for candidate in $(DISPLAY="$display" xwininfo -root -children 2>/dev/null | awk '/\("vinalis" / {print $1}'); do
      info="$(DISPLAY="$display" xwininfo -id "$candidate" 2>/dev/null)" || continue
      grep -q "IsViewable" <<<"$info" || continue
      w="$(awk '/^ *Width:/ {print $2}' <<<"$info")" h="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
      x="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")" y="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
      [ $((w * h)) -gt "$area" ] && { area=$((w * h)) id="$candidate" geometry="${w}x${h}+${x}+${y}"; }
    done
    [ -n "$geometry" ] && [ "$geometry" = "$last" ] && break
    last="$geometry"
  done
  sleep 0.5
  echo "$screen: Fenster $geometry"
  if [ "$bezel" = no ]; then
    [ "$geometry" = "$expected" ] || fail "$screen: Fenster $geometry statt $expected"
  else
    [ "${geometry%%+*}" = "$expected" ] || fail "$screen: Fenster $geometry statt $expected"
  fi
  if [ -n "$id" ]; then
    # The icon is a property the program sets on its own time: wait for it.
    icon=no
    for _ in $(seq 100); do
      DISPLAY="$display" xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q "Icon (" && { icon=yes; break; }
      sleep 0.1
    done
    [ "$icon" = yes ] || fail "$screen: das Fenster hat kein Symbol"
    # What the screen shows: the title bar's blue in the device's top rows,
    # the menu bar at its bottom; around the device the bezel's colour or,
    # on a phone, black above and below it.
    DISPLAY="$display" xwd -root -silent >"$dir/screen.xwd"
    ox="${geometry#*+}" ox="${ox%+*}" oy="${geometry##*+}"
    b=0; [ "$bezel" = yes ] && b=8
    # The device lies in the middle, across and down.
    width="${geometry%%x*}" height="${geometry#*x}" height="${height%%+*}"
    dx=$((ox + (width - zoom * (240 + 2 * b)) / 2 + zoom * b))
    dy=$((oy + (height - zoom * (320 + 2 * b)) / 2 + zoom * b))
    mapfile -t px < <(python3 "$here/xwd_pixels.py" "$dir/screen.xwd" \
      "$((dx + zoom * 120)),$((dy + zoom * 4))" \
      "$((dx + zoom * 2)),$((dy + zoom * 317))" \
      "$((dx > 0 ? dx - 1 : 0)),$((dy + zoom * 100))" \
      "$((dx + zoom * 120)),$((dy + zoom * 320 + 2))" \
      "$((dx + zoom * 120)),$((dy > 0 ? dy - 2 : 0))")
    read -r r g bl <<<"${px[0]}"
    [ "$bl" -gt $((r + 60)) ] || fail "$screen: kein Blau der Titelleiste oben im Gerät (${px[0]})"
    [ "${px[1]}" != "0 0 0" ] && [ "${px[1]}" != "58 62 72" ] || fail "$screen: die Menüleiste fehlt unten im Gerät (${px[1]})"
    if [ "$bezel" = yes ]; then
      [ "${px[2]}" = "58 62 72" ] || fail "$screen: kein Rahmen links vom Gerät (${px[2]})"
    else
      # (a phone as wide as the device at its zoom has nothing beside it)
      [ "$dx" -eq 0 ] || [ "${px[2]}" = "0 0 0" ] || fail "$screen: neben dem Gerät nicht schwarz (${px[2]})"
      [ "${px[3]}" = "0 0 0" ] || fail "$screen: unter dem Gerät nicht schwarz (${px[3]})"
      [ "$dy" -gt "$oy" ] || fail "$screen: das Gerät steht oben, nicht in der Mitte"
      [ "${px[4]}" = "0 0 0" ] || fail "$screen: über dem Gerät nicht schwarz (${px[4]})"
    fi
  else
    fail "$screen: kein Fenster"
    cat "$dir/program.log" >&2
  fi
  kill "$program" 2>/dev/null
done
[ "$failures" -eq 0 ] && echo "Fenster passen auf jeden Bildschirm"
exit $((failures > 0))

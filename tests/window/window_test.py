#!/usr/bin/env python3
"""tests/window/window_test.py: the real program under a real X server.

Starts a private Xvfb display (-displayfd, no TCP), and for every row of the
table (cases.txt) starts build/bin/vinalis afresh in a program directory of
its own with a small test catalogue, drives it only with the window
system's events (xdotool: mouse presses and releases at screen points
computed from the dialog templates and the zoom, keys, the wheel), and reads
back what the user sees: screenshots of the screen (Xvfb's frame buffer), the window's
size (xwininfo), and the catalogue (sqlite3) after a save.

    window_test.py --zoom 2 --program build/bin/vinalis \
        --catalog-tool build/bin/vinalis-catalog --geometry build/bin/window_geometry \
        --catalogs tests/catalogs --cases tests/window/cases.txt --work DIR [--only TEXT] [--pictures]

The format of the table is told at the top of cases.txt. A row's failure
leaves the screenshots before and after the failing step as PNG files in
DIR. Every wait is for a condition (the window mapped, the screen changed or
settled), bounded by VINALIS_WINDOW_TIMEOUT seconds (default 15).
"""

import argparse
import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd_pixels import parse_xwd  # noqa: E402  (the one reader of the format)

# The device screen (platform/resources.h, platform/qt/): 240 x 320 pixels,
# title bar and menu bar 26 pixels high, the bezel of the zoom frame 8.
SCREEN_W, SCREEN_H = 240, 320
TITLE_H, MENU_H = 26, 26
CLIENT_H = SCREEN_H - TITLE_H - MENU_H
BEZEL = 8
PANEL_H = 80
X_SCREEN = (1366, 768)

KEEP = False  # --pictures: a picture after every step
TIMEOUT = float(os.environ.get("VINALIS_WINDOW_TIMEOUT", "15"))

# Fixed parts of the screen, in device pixels: x, y, width, height.
PARTS = {
    "screen": (0, 0, SCREEN_W, SCREEN_H),
    "title": (0, 0, SCREEN_W, TITLE_H),
    "ok": (SCREEN_W - 36, 4, 32, TITLE_H - 8),
    "client": (0, TITLE_H, SCREEN_W, CLIENT_H),
    "menu": (0, SCREEN_H - MENU_H, SCREEN_W, MENU_H),
    "sip": (SCREEN_W - 40, SCREEN_H - MENU_H + 2, 36, MENU_H - 4),
    "panel": (0, TITLE_H + CLIENT_H - PANEL_H, SCREEN_W, PANEL_H),
}

# The input panel's keys (platform/qt/input_panel.cpp): four rows of 20 x 16
# pixel keys, then Shift, Space and Enter.
PANEL_ROWS = ["1234567890ß", "qwertzuiopü+", "asdfghjklöä#", "<yxcvbnm,.-@"]
PANEL_SPECIAL = {"Back": (220, 0, 20, 16), "Shift": (0, 64, 50, 16), "Space": (50, 64, 140, 16),
                 "Enter": (190, 64, 50, 16)}

# The message box (platform/qt/message_overlay.cpp): 224 pixels wide at x 8,
# framed in this colour; its buttons 60 x 22, 10 apart, 10 above the bottom.
BOX_FRAME = (24, 40, 90)

# Where the rows start (the second column of the table): steps that bring the
# program from its main menu to that screen.
STARTS = {
    "main": [],
    "search": ["click 102:1006@200,6 -> changed title"],
    "grapes": ["click 102:1008 -> changed title"],
    "temperature": ["click 102:1009 -> changed title"],
    "imprint": ["click 102:1023 -> changed title"],
    "help": ["click 102:1025 -> changed title"],
    "bookmarks": ["click 102:1050@200,6 -> changed title"],
    # the red wines: "Rot" ticked on the search form, "Suche starten"
    "results": ["click 102:1006@200,6 -> changed title", "click 126:1015 -> changed 126:1015",
                "click 126:1011 -> changed title"],
    # the first red wine, and its tab "Notiz / Lesezeichen"
    "bookmark page": ["click 102:1006@200,6 -> changed title", "click 126:1015 -> changed 126:1015",
                      "click 126:1011 -> changed title", "click 109:1001@8,8 -> changed 109:1001",
                      "click 109:1001@40,25 -> changed 109:1034",
                      "click 109:1002@-30,0 -> changed 109:1067"],
}


class Failure(Exception):
    pass


# --- screenshots -------------------------------------------------------------

class Shot:
    """A picture of the X screen (Xvfb's frame buffer, XWD format with 32 bits
    a pixel), pixels as BGRX bytes."""

    def __init__(self, data):
        pixels, width, height, bpl, size, _order, _masks = parse_xwd(data)
        if size != 4:
            raise Failure("the frame buffer has %d bytes a pixel, not 4" % size)
        self.width, self.height, self.bpl = width, height, bpl
        self.pixels = pixels[:bpl * height]

    def pixel(self, x, y):
        i = y * self.bpl + x * 4
        b, g, r = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return (r, g, b)

    def rows(self, box):
        x, y, w, h = box
        x0, x1 = max(0, x), min(self.width, x + w)
        for row in range(max(0, y), min(self.height, y + h)):
            yield self.pixels[row * self.bpl + x0 * 4: row * self.bpl + x1 * 4]

    def png(self, box, path):
        raw = bytearray()
        for row in self.rows(box):
            raw.append(0)
            for i in range(0, len(row), 4):
                raw += bytes((row[i + 2], row[i + 1], row[i]))
        w = min(self.width, box[0] + box[2]) - max(0, box[0])
        h = min(self.height, box[1] + box[3]) - max(0, box[1])

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def differs(a, b, box, zoom):
    """Whether the box looks different in two shots. A difference only in a
    column or two of pixels (an edit's blinking caret) does not count."""
    columns = set()
    lines = 0
    for ra, rb in zip(a.rows(box), b.rows(box)):
        if ra == rb:
            continue
        lines += 1
        for i in range(0, len(ra), 4):
            if ra[i:i + 3] != rb[i:i + 3]:
                columns.add(i // 4)
                if len(columns) > 2 * zoom:
                    return True
    if not columns:
        return False
    caret = max(columns) - min(columns) < 2 * zoom and lines <= 22 * zoom
    return not caret


# --- the X server and the program ---------------------------------------------

class Display:
    def __init__(self, work):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
             "-fbdir", work, "-screen", "0", "%dx%dx24" % X_SCREEN],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failure("Xvfb did not start (see xvfb.log)")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb did not name its display")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        # The screen's picture: Xvfb keeps its frame buffer in this file, in
        # the XWD format.
        self.framebuffer = os.path.join(work, "Xvfb_screen0")

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close()


class Program:
    """One run of the program on the display, and what is done to it."""

    def __init__(self, args, display, geometry, directory, env):
        self.zoom = args.zoom
        self.geometry = geometry
        self.framebuffer = display.framebuffer
        self.directory = directory
        self.env = env
        self.log = open(os.path.join(directory, "program.log"), "w")
        self.process = subprocess.Popen([os.path.join(directory, "vinalis")], cwd=directory, env=env,
                                        stdout=self.log, stderr=self.log)
        self.window = None
        deadline = time.monotonic() + TIMEOUT
        while self.window is None:
            if self.process.poll() is not None:
                raise Failure("the program ended at its start (%d)" % self.process.returncode)
            if time.monotonic() > deadline:
                raise Failure("the program's window did not appear")
            found = self.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                            "--name", "Vinalis"], check=False).split()
            if found:
                self.window = found[0]
            else:
                time.sleep(0.05)
        self.place()
        # The keyboard's focus to the window; the pointer rests on the bezel.
        self.x(["xdotool", "windowfocus", "--sync", self.window], check=False)
        self.rest()
        self.last = self.settle(None)

    def x(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=TIMEOUT)
        if check and result.returncode != 0:
            raise Failure("%s: %s" % (" ".join(command), result.stderr.strip()))
        return result.stdout

    def place(self):
        info = self.x(["xwininfo", "-id", self.window])
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        self.origin = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))
        self.size = (int(values["Width"]), int(values["Height"]))

    def screen_box(self, box):
        x, y, w, h = box
        z = self.zoom
        return (self.origin[0] + z * (BEZEL + x), self.origin[1] + z * (BEZEL + y), z * w, z * h)

    def screen_point(self, point):
        z = self.zoom
        return (self.origin[0] + z * (BEZEL + point[0]) + z // 2, self.origin[1] + z * (BEZEL + point[1]) + z // 2)

    def shoot(self):
        with open(self.framebuffer, "rb") as frame:
            return Shot(frame.read())

    def settle(self, until):
        """Waits until `until(shot)` holds (when given) and the screen stays
        the same for two shots in a row; returns the last shot."""
        deadline = time.monotonic() + TIMEOUT
        previous = None
        window = self.screen_box(PARTS["screen"])
        while True:
            shot = self.shoot()
            ready = until is None or until(shot)
            if ready and previous is not None and not differs(previous, shot, window, self.zoom):
                return shot
            if time.monotonic() > deadline:
                return shot
            previous = shot if ready else None
            time.sleep(0.06)

    # --- areas of the device screen

    def area(self, name, shot=None):
        """A box of device pixels: a part of the shell (PARTS), a control
        TEMPLATE:ID with an optional [x,y,w,h] inside it and +N for N
        pixels more on every side, a key of the input
        panel key:CHAR, or a message box's button box:1 / box:2."""
        if name in PARTS:
            return PARTS[name]
        if name.startswith("key:"):
            label = name[4:]
            px, py = PARTS["panel"][:2]
            if label in PANEL_SPECIAL:
                x, y, w, h = PANEL_SPECIAL[label]
                return (px + x, py + y, w, h)
            for row, keys in enumerate(PANEL_ROWS):
                if label in keys:
                    return (px + keys.index(label) * 20, py + row * 16, 20, 16)
            raise Failure("no key %r on the input panel" % label)
        if name.startswith("box:"):
            return self.box_button(int(name[4:]), shot or self.last)
        grow = 0
        if "+" in name:
            name, _, rest = name.partition("+")
            grow = int(rest)
        inner = None
        if "[" in name:
            name, _, rest = name.partition("[")
            inner = [int(v) for v in rest.rstrip("]").split(",")]
        template, _, control = name.partition(":")
        key = (int(template), int(control))
        if key not in self.geometry:
            raise Failure("no control %s in the templates" % name)
        x, y, w, h = self.geometry[key]
        y += TITLE_H
        if inner:
            x, y, w, h = (x + inner[0], y + inner[1], inner[2], inner[3])
        return (x - grow, y - grow, w + 2 * grow, h + 2 * grow)

    def point(self, name):
        """The middle of an area, or AREA@dx,dy: that offset from the area's
        top left corner (a negative one from its right or bottom edge; 0 for
        the middle)."""
        offset = None
        if "@" in name:
            name, _, rest = name.partition("@")
            offset = [int(v) for v in rest.split(",")]
        x, y, w, h = self.area(name)
        if offset is None:
            return (x + w // 2, y + h // 2)
        dx, dy = offset

        def along(start, size, d):
            return start + size // 2 if d == 0 else (start + d if d > 0 else start + size + d)
        return (along(x, w, dx), along(y, h, dy))

    def box_button(self, which, shot):
        # The box's bottom edge: the frame's colour in a column of its left
        # margin, found from the bottom of the screen up.
        column = self.screen_point((12, 0))[0]
        top = self.screen_point((0, 0))[1]
        bottom = self.screen_point((0, SCREEN_H - 1))[1]
        for y in range(bottom, top, -1):
            if shot.pixel(column, y) == BOX_FRAME:
                edge = (y - self.origin[1]) // self.zoom - BEZEL
                break
        else:
            raise Failure("no message box on the screen")
        two = shot.pixel(self.screen_point((155, 0))[0], self.screen_point((0, edge - 20))[1]) != \
            shot.pixel(self.screen_point((195, 0))[0], self.screen_point((0, edge - 20))[1])
        left = 8 + (224 - (130 if two else 60)) // 2
        return (left + (which - 1) * 70, edge - 10 - 22 + 1, 60, 22)

    # --- input

    def rest(self):
        # Xvfb draws the pointer into the picture: it rests in the X
        # screen's corner, away from the window (which has the keyboard's
        # focus all the same).
        self.move((X_SCREEN[0] - 1, X_SCREEN[1] - 1))

    def move(self, point):
        self.x(["xdotool", "mousemove", str(point[0]), str(point[1])])

    def act(self, verb, words):
        if verb in ("click", "dclick", "press", "release", "rclick"):
            self.move(self.screen_point(self.point(words[0])))
            if verb == "click":
                self.x(["xdotool", "mousedown", "1"])
                self.x(["xdotool", "mouseup", "1"])
            elif verb == "dclick":
                self.x(["xdotool", "click", "--repeat", "2", "--delay", "60", "1"])
            elif verb == "rclick":
                self.x(["xdotool", "click", "3"])
            else:
                self.x(["xdotool", "mousedown" if verb == "press" else "mouseup", "1"])
            if verb != "press":
                self.rest()
        elif verb == "wheel":
            self.move(self.screen_point(self.point(words[0])))
            button = "4" if words[1] == "up" else "5"
            count = words[2] if len(words) > 2 else "1"
            self.x(["xdotool", "click", "--repeat", count, "--delay", "30", button])
            self.rest()
        elif verb == "key":
            self.x(["xdotool", "key", "--delay", "40"] + words)
        elif verb == "type":
            self.x(["xdotool", "type", "--delay", "40", " ".join(words)])
        elif verb == "wait":
            pass
        else:
            raise Failure("unknown action %r" % verb)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# --- the table -----------------------------------------------------------------

def parse_step(text):
    action, _, checks = text.partition("->")
    words = shlex.split(action)
    # Checks are split by a comma and a blank; a comma alone belongs to a
    # point or a box (109:1001@40,8, 109:1001[0,17,150,17]).
    return words, [c.strip() for c in checks.split(", ") if c.strip()]


def run_steps(program, steps, shots, sqlite, work, label):
    for number, text in enumerate(steps, 1):
        words, checks = parse_step(text)
        if not words:
            raise Failure("step %d has no action" % number)
        verb = words[0]
        before = program.last
        if verb == "shot":
            shots[words[1]] = before
            continue
        # Waits for what the checks expect to change, then for the screen to
        # settle; a step that expects nothing to change waits a moment for a
        # change that should not come.
        wanted = [shlex.split(c)[1] for c in checks if c.startswith("changed ")]
        boxes = [program.screen_box(program.area(a, before)) for a in wanted]
        program.act(verb, words[1:])
        if boxes:
            program.last = program.settle(lambda s: all(differs(before, s, b, program.zoom) for b in boxes))
        elif any(c.split()[0] in ("same", "exited") for c in checks):
            time.sleep(min(1.0, TIMEOUT / 10))
            program.last = program.settle(None)
        else:
            # Nothing named: whatever changes first, or a moment.
            t0 = time.monotonic()
            whole = program.screen_box(PARTS["screen"])
            program.last = program.settle(
                lambda s: differs(before, s, whole, program.zoom) or time.monotonic() > t0 + 1.0)
        if KEEP:
            program.last.png(program.screen_box(PARTS["screen"]),
                             os.path.join(work, "%s-step%d.png" % (label.replace(" ", "_"), number)))
        for check in checks:
            problem = check_one(program, check, before, shots, sqlite)
            if problem:
                whole = program.screen_box(PARTS["screen"])
                stem = os.path.join(work, label.replace(" ", "_"))
                before.png(whole, stem + "-before.png")
                program.last.png(whole, stem + "-after.png")
                raise Failure("step %d %r: %s (pictures: %s-before.png, -after.png)" % (number, text, problem, stem))


def check_one(program, check, before, shots, sqlite):
    words = shlex.split(check)
    kind = words[0]
    now = program.last
    z = program.zoom
    if kind == "changed":
        return None if differs(before, now, program.screen_box(program.area(words[1], before)), z) \
            else "%s did not change" % words[1]
    if kind == "same":
        return None if not differs(before, now, program.screen_box(program.area(words[1], before)), z) \
            else "%s changed" % words[1]
    if kind in ("like", "unlike"):
        if words[1] not in shots:
            return "no shot %s" % words[1]
        same = not differs(shots[words[1]], now, program.screen_box(program.area(words[2], now)), z)
        if same == (kind == "like"):
            return None
        return "%s %s the shot %s" % (words[2], "differs from" if kind == "like" else "is as in", words[1])
    if kind == "outline":
        # Two areas (buttons) whose edges look different: one is marked.
        a, b = program.area(words[1], now), program.area(words[2], now)
        strip_a = program.screen_box((a[0], a[1], 3, a[3]))
        strip_b = program.screen_box((b[0], b[1], 3, b[3]))
        rows_a, rows_b = list(now.rows(strip_a)), list(now.rows(strip_b))
        return None if rows_a != rows_b else "%s and %s look alike" % (words[1], words[2])
    if kind == "sql":
        # The screen may change (the button pressed) before the program's
        # transaction ends, and the shell does not wait for a lock by itself:
        # ask again until the answer comes or the time is up.
        query, _, value = check[3:].rpartition("=")
        deadline = time.monotonic() + TIMEOUT
        while True:
            result = subprocess.run([sqlite, "-cmd", ".timeout 2000",
                                     os.path.join(program.directory, "vinalis2008.cdb"), query.strip()],
                                    capture_output=True, text=True, timeout=TIMEOUT)
            got = result.stdout.strip()
            if got == value.strip():
                return None
            if time.monotonic() > deadline:
                return "%s gave %r, not %r %s" % (query.strip(), got, value.strip(), result.stderr.strip())
            time.sleep(0.1)
    if kind == "fits":
        program.place()
        w, h = program.size
        x, y = program.origin
        fits = x >= 0 and y >= 0 and x + w <= X_SCREEN[0] and y + h <= X_SCREEN[1]
        return None if fits else "the window (%dx%d at %d,%d) is larger than the screen" % (w, h, x, y)
    if kind == "exited":
        try:
            program.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            return "the program is still running"
        return None
    return "unknown check %r" % kind


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            cells = [c.strip() for c in line.split("|")]
            if len(cells) != 4:
                raise Failure("%s:%d: a row has four cells" % (path, number))
            kind, zooms, start, steps = cells
            if start not in STARTS:
                raise Failure("%s:%d: unknown start %r" % (path, number, start))
            cases.append((number, kind, zooms, start, [s.strip() for s in steps.split(";") if s.strip()]))
    return cases


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zoom", type=int, required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--catalog-tool", required=True)
    parser.add_argument("--geometry", required=True)
    parser.add_argument("--catalogs", required=True)
    parser.add_argument("--catalog", default="tiny")
    parser.add_argument("--cases", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--only", help="only the rows whose kind contains this text")
    parser.add_argument("--pictures", action="store_true", help="keep a picture of the screen after every step")
    args = parser.parse_args()
    global KEEP
    KEEP = args.pictures

    for tool in ("Xvfb", "xdotool", "xwininfo", "sqlite3"):
        if not shutil.which(tool):
            print("missing %s: install the packages of tools/setup.sh" % tool)
            return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    geometry = {}
    for line in subprocess.run([args.geometry], capture_output=True, text=True, check=True).stdout.splitlines():
        t, c, _, x, y, w, h = line.split()
        geometry.setdefault((int(t), int(c)), (int(x), int(y), int(w), int(h)))

    # The program directory: the program, the guide's start page, and the
    # catalogue, copied afresh for each row; the marker makes the folder
    # portable, so that the program runs in it.
    directory = os.path.join(args.work, "program")
    os.makedirs(os.path.join(directory, "ratgeber"))
    shutil.copy2(args.program, os.path.join(directory, "vinalis"))
    open(os.path.join(directory, "vinalis.portabel"), "w").close()
    with open(os.path.join(directory, "ratgeber", "menu.htm"), "w") as page:
        page.write("<html><body>Ratgeber</body></html>\n")
    catalog = os.path.join(args.work, "catalog.cdb")
    subprocess.run([args.catalog_tool, "build", os.path.join(args.catalogs, args.catalog), catalog],
                   check=True, capture_output=True)

    display = Display(args.work)
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=args.work)
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_") and k != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=display.name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(args.work, "data"), LC_ALL="C.UTF-8")
    if args.zoom == 1:
        env["QT_SCALE_FACTOR"] = "1"
    # No browser is started: the guide's link goes nowhere.
    env["BROWSER"] = "true"

    failures = []
    started = time.monotonic()
    try:
        for number, kind, zooms, start, steps in read_cases(args.cases):
            if zooms != "*" and str(args.zoom) not in zooms.split(","):
                continue
            if args.only and args.only not in kind:
                continue
            label = "%s (line %d, zoom %d)" % (kind, number, args.zoom)
            shutil.copy2(catalog, os.path.join(directory, "vinalis2008.cdb"))
            row_start = time.monotonic()
            program = None
            try:
                program = Program(args, display, geometry, directory, env)
                run_steps(program, STARTS[start] + ["shot here"] + steps, {"start": program.last}, "sqlite3",
                          args.work, "line%d" % number)
                print("ok    %-60s %5.1f s" % (label, time.monotonic() - row_start), flush=True)
            except Exception as error:  # a row's fault of any kind fails the row, not the run
                failures.append(label)
                print("FAIL  %s: %s" % (label, error), flush=True)
            finally:
                if program:
                    program.stop()
    finally:
        display.stop()
    print("%d failed, %.1f s" % (len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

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
    window_test.py --phone ... (the same, on a phone's 720 x 1440 screen)

The format of the table is told at the top of cases.txt; the rows of a
screen reader's desktops are reader_test.py's. A desktop run
(--zoom) plays the rows of the desktops light, dark and keyboard at that
zoom, each on the same X screen of a desktop's size; a phone run (--phone)
plays the phone's rows on an X screen of a phone's size, where the program
fills the screen. A row's failure leaves the screenshots before and after
the failing step as PNG files in DIR.

Nothing waits for a time: every wait is for a condition (the window mapped,
what a step's checks expect seen on the screen and the screen settled),
bounded by VINALIS_WINDOW_TIMEOUT seconds (default 30). Only a check that
nothing changed ("same") can wait for nothing; it looks after the screen
has settled.
"""

import argparse
import os
import shlex
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd_pixels import parse_xwd  # noqa: E402  (the one reader of the format)
import xsession  # noqa: E402
from xsession import Failure  # noqa: E402

# The device screen (platform/resources.h, platform/qt/): 240 x 320 pixels,
# title bar and menu bar 26 pixels high, the bezel of the zoom frame 8.
SCREEN_W, SCREEN_H = 240, 320
TITLE_H, MENU_H = 26, 26
CLIENT_H = SCREEN_H - TITLE_H - MENU_H
BEZEL = 8
PANEL_H = 80
DESKTOP_SCREEN = (1366, 768)
PHONE_SCREEN = (720, 1440)
PHONE_ZOOM = 3  # the largest whole zoom of the device screen on the phone's

KEEP = False  # --pictures: a picture after every step
TIMEOUT = float(os.environ.get("VINALIS_WINDOW_TIMEOUT", "30"))
# The screen has settled when it stayed the same this long: longer than the
# 100 ms between two frames of the screens' animations.
STABLE = 0.3
DOUBLE_CLICK = 0.5  # longer than Qt's double-click interval

# Fixed parts of the screen, in device pixels: x, y, width, height.
PARTS = {
    "screen": (0, 0, SCREEN_W, SCREEN_H),
    "title": (0, 0, SCREEN_W, TITLE_H),
    "ok": (SCREEN_W - 36, 4, 32, TITLE_H - 8),
    "client": (0, TITLE_H, SCREEN_W, CLIENT_H),
    "menu": (0, SCREEN_H - MENU_H, SCREEN_W, MENU_H),
    "sip": (SCREEN_W - 40, SCREEN_H - MENU_H + 2, 36, MENU_H - 4),
    "panel": (0, TITLE_H + CLIENT_H - PANEL_H, SCREEN_W, PANEL_H),
    # the client area's last 30 rows above the input panel
    "abovepanel": (0, TITLE_H + CLIENT_H - PANEL_H - 30, SCREEN_W, 30),
}

# The desktops of the screen a row may name (the table's second column;
# xsession.SCREEN_DESKTOPS): the environment the program gets on each.
DESKTOPS = {
    "light": {},
    # a dark desktop theme, as Qt's GTK platform theme brings it
    "dark": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"},
    # the keyboard alone: the row may not use the mouse
    "keyboard": {},
    "phone": {},
}
MOUSE_VERBS = ("click", "dclick", "rclick", "press", "release", "drag", "wheel")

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
    def __init__(self, work, size):
        self.size = size
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.process, self.name = xsession.start_xvfb(size, self.log, TIMEOUT, fbdir=work)
        # The screen's picture: Xvfb keeps its frame buffer in this file, in
        # the XWD format.
        self.framebuffer = os.path.join(work, "Xvfb_screen0")

    def stop(self):
        xsession.stop(self.process, 10)
        self.log.close()


class Program:
    """One run of the program on the display, and what is done to it."""

    def __init__(self, zoom, phone, display, geometry, directory, env):
        self.zoom = zoom
        self.phone = phone
        self.screen = display.size
        self.geometry = geometry
        self.framebuffer = display.framebuffer
        self.directory = directory
        self.env = env
        self.log = open(os.path.join(directory, "program.log"), "w")
        self.process = subprocess.Popen([os.path.join(directory, "vinalis")], cwd=directory, env=env,
                                        stdout=self.log, stderr=self.log)
        self.window = None
        self.last_click = 0.0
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
        # On a phone the window takes the whole screen once it is shown.
        while self.phone and self.size != self.screen:
            if time.monotonic() > deadline:
                raise Failure("the window (%dx%d) does not fill the phone's screen" % self.size)
            time.sleep(0.05)
            self.place()
        # The keyboard's focus to the window; the pointer rests in a corner.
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
        z = self.zoom
        if self.phone:
            # The device screen in the middle of the phone's, without a bezel.
            self.device = (self.origin[0] + (self.size[0] - z * SCREEN_W) // 2,
                           self.origin[1] + (self.size[1] - z * SCREEN_H) // 2)
        else:
            self.device = (self.origin[0] + z * BEZEL, self.origin[1] + z * BEZEL)

    def screen_box(self, box):
        x, y, w, h = box
        z = self.zoom
        return (self.device[0] + z * x, self.device[1] + z * y, z * w, z * h)

    def screen_point(self, point):
        z = self.zoom
        return (self.device[0] + z * point[0] + z // 2, self.device[1] + z * point[1] + z // 2)

    def shoot(self):
        with open(self.framebuffer, "rb") as frame:
            return Shot(frame.read())

    def settle(self, until):
        """Waits until `until(shot)` holds (when given) and the screen has
        stayed the same for STABLE seconds since; returns the last shot (at
        the time limit, whatever the screen shows then)."""
        deadline = time.monotonic() + TIMEOUT
        steady, since = None, 0.0
        window = self.screen_box(PARTS["screen"])
        while True:
            shot = self.shoot()
            now = time.monotonic()
            if until is not None and not until(shot):
                steady = None
            elif steady is None or differs(steady, shot, window, self.zoom):
                steady, since = shot, now
            elif now - since >= STABLE:
                return shot
            if now > deadline:
                return shot
            time.sleep(0.05)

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

    def box_edge(self, shot):
        """The device row of a message box's bottom edge: the frame's colour
        in a column of its left margin, found from the bottom of the screen
        up; None without a box."""
        column = self.screen_point((12, 0))[0]
        top = self.screen_point((0, 0))[1]
        bottom = self.screen_point((0, SCREEN_H - 1))[1]
        for y in range(bottom, top, -1):
            if shot.pixel(column, y) == BOX_FRAME:
                return (y - self.device[1]) // self.zoom
        return None

    def box_button(self, which, shot):
        edge = self.box_edge(shot)
        if edge is None:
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
        self.move((self.screen[0] - 1, self.screen[1] - 1))

    def move(self, point):
        self.x(["xdotool", "mousemove", str(point[0]), str(point[1])])

    def act(self, verb, words):
        if verb in ("click", "dclick", "press", "rclick", "drag"):
            # Two clicks of two steps are two single clicks, not a double
            # click: the second comes after the double-click interval (Qt's
            # 400 ms on X), as two taps of a user do.
            pause = DOUBLE_CLICK - (time.monotonic() - self.last_click)
            if pause > 0:
                time.sleep(pause)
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
        elif verb == "drag":
            # Pressed at the first point, moved to the second in steps, let go.
            start = self.screen_point(self.point(words[0]))
            end = self.screen_point(self.point(words[1]))
            self.move(start)
            self.x(["xdotool", "mousedown", "1"])
            for i in range(1, 9):
                self.move((start[0] + (end[0] - start[0]) * i // 8, start[1] + (end[1] - start[1]) * i // 8))
            self.x(["xdotool", "mouseup", "1"])
            self.rest()
        elif verb == "wheel":
            self.move(self.screen_point(self.point(words[0])))
            button = "4" if words[1] == "up" else "5"
            count = words[2] if len(words) > 2 else "1"
            self.x(["xdotool", "click", "--repeat", count, "--delay", "30", button])
            self.rest()
        if verb in MOUSE_VERBS:
            self.last_click = time.monotonic()
        if verb == "key":
            self.x(["xdotool", "key", "--delay", "40"] + words)
        elif verb == "type":
            self.x(["xdotool", "type", "--delay", "40", " ".join(words)])
        elif verb == "wait" or verb in MOUSE_VERBS:
            pass
        else:
            raise Failure("unknown action %r" % verb)

    def stop(self):
        xsession.stop(self.process, TIMEOUT)
        self.log.close()


# --- the table -----------------------------------------------------------------

def parse_step(text):
    action, _, checks = text.partition("->")
    words = shlex.split(action)
    # Checks are split by a comma and a blank; a comma alone belongs to a
    # point or a box (109:1001@40,8, 109:1001[0,17,150,17]).
    return words, [c.strip() for c in checks.split(", ") if c.strip()]


# Checks that look at the screen: a step waits until all of them hold.
SCREEN_CHECKS = ("changed", "like", "unlike", "outline", "light", "ink", "box", "centred")


def run_steps(program, steps, shots, sqlite, work, label, keyboard_only=False):
    for number, text in enumerate(steps, 1):
        words, checks = parse_step(text)
        if not words:
            raise Failure("step %d has no action" % number)
        verb = words[0]
        before = program.last
        if verb == "shot":
            shots[words[1]] = before
            continue
        if keyboard_only and verb in MOUSE_VERBS:
            raise Failure("step %d %r: a row of the keyboard uses the mouse" % (number, text))
        on_screen = [c for c in checks if shlex.split(c)[0] in SCREEN_CHECKS]
        program.act(verb, words[1:])
        if on_screen:
            # Waits until the screen shows what every check expects, then
            # for the screen to settle.
            program.last = program.settle(
                lambda s: all(screen_check(program, c, before, s, shots) is None for c in on_screen))
        elif verb == "wait" or any(shlex.split(c)[0] == "same" for c in checks):
            # Nothing to wait for: the screen settled is what is checked.
            program.last = program.settle(None)
        else:
            # Nothing named: whatever changes first, then the screen settled.
            t0 = time.monotonic()
            whole = program.screen_box(PARTS["screen"])
            program.last = program.settle(
                lambda s: differs(before, s, whole, program.zoom) or time.monotonic() > t0 + 1.0)
        if KEEP:
            program.last.png(program.screen_box(PARTS["screen"]),
                             os.path.join(work, "%s-step%d.png" % (label.replace(" ", "_"), number)))
        for check in checks:
            kind = shlex.split(check)[0]
            if kind in SCREEN_CHECKS:
                problem = screen_check(program, check, before, program.last, shots)
            else:
                problem = check_one(program, check, before, sqlite)
            if problem:
                whole = program.screen_box(PARTS["screen"])
                stem = os.path.join(work, label.replace(" ", "_"))
                before.png(whole, stem + "-before.png")
                program.last.png(whole, stem + "-after.png")
                # The named shots too ("like start ..."), so that a fault is
                # seen against what the step was compared with.
                for name, shot in shots.items():
                    shot.png(whole, "%s-shot-%s.png" % (stem, name))
                raise Failure("step %d %r: %s (pictures: %s-before.png, -after.png, -shot-NAME.png)"
                              % (number, text, problem, stem))


def luminance(pixel):
    r, g, b = pixel
    return (299 * r + 587 * g + 114 * b) // 1000


def box_pixels(shot, box):
    x, y, w, h = box
    for row in range(max(0, y), min(shot.height, y + h)):
        for column in range(max(0, x), min(shot.width, x + w)):
            yield shot.pixel(column, row)


def screen_check(program, check, before, now, shots):
    """A check on a shot of the screen: None when it holds, else what is
    wrong (also when an area it names is not on the screen yet)."""
    try:
        return look(program, check, before, now, shots)
    except Failure as problem:
        return str(problem)


def look(program, check, before, now, shots):
    words = shlex.split(check)
    kind = words[0]
    z = program.zoom
    if kind == "changed":
        return None if differs(before, now, program.screen_box(program.area(words[1], before)), z) \
            else "%s did not change" % words[1]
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
    if kind == "light":
        # The handheld's light screen: most of the area light.
        values = [luminance(p) for p in box_pixels(now, program.screen_box(program.area(words[1], now)))]
        light = sum(1 for v in values if v >= 170)
        return None if values and light * 10 >= len(values) * 6 else \
            "%s is dark (%d of %d pixels light)" % (words[1], light, len(values))
    if kind == "ink":
        # Text or lines in the area drawn dark, as on the handheld's screen.
        dark = sum(1 for p in box_pixels(now, program.screen_box(program.area(words[1], now))) if luminance(p) <= 96)
        return None if dark >= 3 * z * z else "%s has no dark ink (%d dark pixels)" % (words[1], dark)
    if kind == "box":
        return None if program.box_edge(now) is not None else "no message box on the screen"
    if kind == "centred":
        # The device's title bar where the screen's middle puts it, black
        # above and below the device.
        x, y, w, h = program.screen_box(PARTS["screen"])
        mid = x + w // 2
        top = now.pixel(mid, y + 4 * z)
        above = now.pixel(mid, y - 1) if y > 0 else (0, 0, 0)
        below = now.pixel(mid, y + h) if y + h < now.height else (0, 0, 0)
        if top[2] > top[0] + 60 and above == (0, 0, 0) and below == (0, 0, 0):
            return None
        return "the device is not in the middle of the screen (title %s, above %s, below %s)" % (top, above, below)
    return "unknown check %r" % kind


def check_one(program, check, before, sqlite):
    words = shlex.split(check)
    kind = words[0]
    now = program.last
    z = program.zoom
    if kind == "same":
        return None if not differs(before, now, program.screen_box(program.area(words[1], before)), z) \
            else "%s changed" % words[1]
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
        sw, sh = program.screen
        fits = x >= 0 and y >= 0 and x + w <= sw and y + h <= sh
        return None if fits else "the window (%dx%d at %d,%d) is larger than the screen" % (w, h, x, y)
    if kind == "exited":
        try:
            program.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            return "the program is still running"
        return None
    if kind == "running":
        return None if program.process.poll() is None else "the program has ended"
    return "unknown check %r" % kind


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--zoom", type=int, help="a desktop's screen, the program at this zoom")
    which.add_argument("--phone", action="store_true", help="a phone's screen, the program filling it")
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

    missing = xsession.missing_tool(("Xvfb", "xdotool", "xwininfo", "sqlite3"))
    if missing:
        print(missing)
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
    directory = xsession.program_folder(os.path.join(args.work, "program"), args.program)
    os.makedirs(os.path.join(directory, "ratgeber"))
    with open(os.path.join(directory, "ratgeber", "menu.htm"), "w") as page:
        page.write("<html><body>Ratgeber</body></html>\n")
    catalog = os.path.join(args.work, "catalog.cdb")
    xsession.build_catalog(args.catalog_tool, args.catalogs, args.catalog, catalog)

    # The rows of the screen's desktops; the reader's are reader_test.py's.
    cases = xsession.read_cases(args.cases, xsession.SCREEN_DESKTOPS)
    for number, _kind, _desktops, _zooms, start, _steps in cases:
        if start not in STARTS:
            raise Failure("%s:%d: unknown start %r" % (args.cases, number, start))
    assert set(DESKTOPS) == set(xsession.SCREEN_DESKTOPS)
    display = Display(args.work, PHONE_SCREEN if args.phone else DESKTOP_SCREEN)
    zoom = PHONE_ZOOM if args.phone else args.zoom
    env = xsession.program_env(os.environ, args.work, drop=("GTK_THEME",))
    env.update(DISPLAY=display.name, QT_QPA_PLATFORM="xcb")
    if zoom == 1:
        env["QT_SCALE_FACTOR"] = "1"
    # No browser is started: the guide's link goes nowhere.
    env["BROWSER"] = "true"

    failures = []
    started = time.monotonic()
    try:
        for number, kind, desktops, zooms, start, steps in cases:
            if args.phone:
                runs = ["phone"] if "phone" in desktops else []
            else:
                runs = [d for d in desktops if d != "phone"]
                if zooms != "*" and str(zoom) not in zooms.split(","):
                    runs = []
            if args.only and args.only not in kind:
                runs = []
            for desktop in runs:
                label = "%s (line %d, %s, zoom %d)" % (kind, number, desktop, zoom)
                shutil.copy2(catalog, os.path.join(directory, "vinalis2008.cdb"))
                row_start = time.monotonic()
                program = None
                try:
                    program = Program(zoom, args.phone, display, geometry, directory, dict(env, **DESKTOPS[desktop]))
                    run_steps(program, STARTS[start] + ["shot here"] + steps, {"start": program.last}, "sqlite3",
                              args.work, "line%d-%s" % (number, desktop), keyboard_only=desktop == "keyboard")
                    print("ok    %-68s %5.1f s" % (label, time.monotonic() - row_start), flush=True)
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

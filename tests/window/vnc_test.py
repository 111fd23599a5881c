#!/usr/bin/env python3
"""tests/window/vnc_test.py: the program served over VNC as tools/run.sh
serves it where there is no display (tools/vnc.sh), seen as a VNC viewer
sees it.

    vnc_test.py --program build/bin/vinalis --catalog-tool build/bin/vinalis-catalog \
        --catalogs tests/catalogs --vnc tools/vnc.sh --work DIR

Three runs, each with a port that another program already listens on:
  - the port asked for (VINALIS_VNC_PORT) is taken: refused with a FEHLER,
    and the program is not started;
  - the first port is taken: the next free one is served and named on the
    terminal, and a viewer there talks to x11vnc (RFB), not to the other
    program;
  - on that port, the zoom menu opened with the right button on the
    window's frame is seen by the viewer also where it reaches beyond the
    window.
Exit 77 (skipped) when Xvfb or x11vnc is missing.
"""

import argparse
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from xsession import SKIPPED, Failure  # noqa: E402

TIMEOUT = float(os.environ.get("VINALIS_WINDOW_TIMEOUT", "15"))
BEZEL = (58, 62, 72)  # the zoom frame's colour (platform/qt/zoom_frame.cpp)


def occupied_port():
    """A port on 127.0.0.1 that this process listens on (IPv4 only)."""
    holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    holder.bind(("127.0.0.1", 0))
    holder.listen(4)
    return holder, holder.getsockname()[1]


class Served:
    """One run of vinalis_serve_vnc, its terminal output collected."""

    def __init__(self, args, program, env):
        self.out = open(os.path.join(args.work, "serve.out"), "w+")
        self.err = open(os.path.join(args.work, "serve.err"), "w+")
        self.process = subprocess.Popen(
            ["bash", "-c", 'set -euo pipefail; source "$0"; vinalis_serve_vnc "$1"', args.vnc, program],
            env=env, stdout=self.out, stderr=self.err, start_new_session=True)

    def output(self):
        self.out.flush()
        with open(self.out.name) as f:
            return f.read()

    def errors(self):
        with open(self.err.name) as f:
            return f.read()

    def served_port(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            found = re.search(r"per VNC unter 127\.0\.0\.1:(\d+)", self.output())
            if found:
                return int(found.group(1))
            if self.process.poll() is not None:
                raise Failure("vnc.sh ended (%d): %s" % (self.process.returncode, self.errors()))
            time.sleep(0.1)
        raise Failure("vnc.sh named no port")

    def stop(self):
        xsession.stop(self.process, TIMEOUT, group=True)
        self.out.close()
        self.err.close()


class Viewer:
    """A VNC viewer without a password (RFB 3.8), 32-bit pixels, raw."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        banner = self.read(12)
        if not banner.startswith(b"RFB "):
            raise Failure("no VNC server on port %d (%r)" % (port, banner))
        self.sock.sendall(b"RFB 003.008\n")
        count = self.read(1)[0]
        types = self.read(count)
        if 1 not in types:
            raise Failure("the server asks for a password (%r)" % types)
        self.sock.sendall(b"\x01")
        if struct.unpack(">I", self.read(4))[0] != 0:
            raise Failure("the server refused the viewer")
        self.sock.sendall(b"\x01")  # shared
        self.width, self.height = struct.unpack(">HH", self.read(4))
        self.read(16)
        self.read(struct.unpack(">I", self.read(4))[0])
        # 32 bits a pixel, little endian, red at bit 16, green 8, blue 0.
        self.sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        self.sock.sendall(struct.pack(">BxHi", 2, 1, 0))

    def read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise Failure("the VNC server closed the connection")
            data += chunk
        return data

    def picture(self):
        """The whole frame buffer as the viewer gets it: rows of BGRX bytes."""
        self.sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        frame = bytearray(self.width * self.height * 4)
        while True:
            kind = self.read(1)[0]
            if kind == 0:
                break
            if kind == 2:  # bell
                continue
            if kind == 1:  # colour map: not asked for
                _, _, n = struct.unpack(">xHH", self.read(5))
                self.read(6 * n)
            elif kind == 3:
                self.read(self.read_cut())
        rects = struct.unpack(">xH", self.read(3))[0]
        for _ in range(rects):
            x, y, w, h, encoding = struct.unpack(">HHHHi", self.read(12))
            if encoding != 0:
                raise Failure("unasked encoding %d" % encoding)
            data = self.read(w * h * 4)
            for row in range(h):
                start = ((y + row) * self.width + x) * 4
                frame[start:start + w * 4] = data[row * w * 4:(row + 1) * w * 4]
        return bytes(frame)

    def read_cut(self):
        return struct.unpack(">3xI", self.read(7))[0]

    def pixel(self, frame, x, y):
        i = (y * self.width + x) * 4
        return (frame[i + 2], frame[i + 1], frame[i])

    def pointer(self, x, y, buttons):
        self.sock.sendall(struct.pack(">BBHH", 5, buttons, x, y))


def window_box(viewer, frame):
    """The program's window in the served picture: the box of its frame's colour."""
    xs, ys = [], []
    for y in range(0, viewer.height, 4):
        for x in range(0, viewer.width, 4):
            if viewer.pixel(frame, x, y) == BEZEL:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def region_changed(viewer, a, b, box):
    x0, y0, x1, y1 = box
    for y in range(max(0, y0), min(viewer.height, y1)):
        for x in range(max(0, x0), min(viewer.width, x1)):
            if viewer.pixel(a, x, y) != viewer.pixel(b, x, y):
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--catalog-tool", required=True)
    parser.add_argument("--catalogs", required=True)
    parser.add_argument("--vnc", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    missing = xsession.missing_tool(("Xvfb", "x11vnc"))
    if missing:
        print(missing)
        return SKIPPED
    shutil.rmtree(args.work, ignore_errors=True)
    directory = xsession.program_folder(os.path.join(args.work, "program"), args.program)
    xsession.build_catalog(args.catalog_tool, args.catalogs, "tiny", os.path.join(directory, "vinalis2008.cdb"))
    env = xsession.program_env(os.environ, args.work, drop=("DISPLAY", "VINALIS_VNC_PORT"))
    env["BROWSER"] = "true"
    failures = []
    holder, port = occupied_port()
    try:
        # The port asked for is taken: refused, and no program started.
        stub = os.path.join(args.work, "stub.sh")
        started = os.path.join(args.work, "stub-started")
        with open(stub, "w") as script:
            script.write("#!/bin/sh\ntouch '%s'\nsleep 30\n" % started)
        os.chmod(stub, 0o755)
        served = Served(args, stub, dict(env, VINALIS_VNC_PORT=str(port)))
        try:
            served.process.wait(TIMEOUT)
            if served.process.returncode != 1 or "FEHLER: Port %d" % port not in served.errors():
                failures.append("a taken VINALIS_VNC_PORT: exit %s, %r" % (served.process.returncode,
                                                                          served.errors()))
            elif os.path.exists(started) or "per VNC unter" in served.output():
                failures.append("a taken VINALIS_VNC_PORT: the program started all the same")
            else:
                print("ok    a taken VINALIS_VNC_PORT is refused", flush=True)
        except subprocess.TimeoutExpired:
            failures.append("a taken VINALIS_VNC_PORT: vnc.sh went on serving")
        finally:
            served.stop()

        # The first port is taken: the next free one, named; the viewer
        # there reaches x11vnc, and sees the zoom menu beyond the window.
        served = Served(args, os.path.join(directory, "vinalis"), dict(env, VINALIS_VNC_FIRST_PORT=str(port)))
        try:
            got = served.served_port()
            if got == port:
                raise Failure("it names the taken port %d" % port)
            if "Port %d ist schon belegt" % port not in served.output():
                raise Failure("it does not say that port %d is taken: %r" % (port, served.output()))
            viewer = Viewer(got)
            print("ok    a taken first port: served on %d instead, %dx%d" % (got, viewer.width, viewer.height),
                  flush=True)
            deadline = time.monotonic() + TIMEOUT
            while True:
                before = viewer.picture()
                box = window_box(viewer, before)
                if box:
                    break
                if time.monotonic() > deadline:
                    raise Failure("the viewer never saw the program's window")
                time.sleep(0.2)
            time.sleep(1.0)  # the window fully drawn
            before = viewer.picture()
            box = window_box(viewer, before)
            left, top, right, bottom = box
            # The right button on the frame's bottom right corner: the menu
            # opens right of and below the pointer, beyond the window.
            at = (right - 2, bottom - 2)
            viewer.pointer(at[0], at[1], 0)
            viewer.pointer(at[0], at[1], 4)
            viewer.pointer(at[0], at[1], 0)
            beyond = (right + 4, top, min(viewer.width, right + 120), min(viewer.height, bottom + 120))
            deadline = time.monotonic() + TIMEOUT
            while True:
                after = viewer.picture()
                if region_changed(viewer, before, after, beyond):
                    break
                if time.monotonic() > deadline:
                    raise Failure("the zoom menu is not seen beyond the window (window %r, served %dx%d)"
                                  % (box, viewer.width, viewer.height))
                time.sleep(0.2)
            print("ok    the zoom menu is seen beyond the window", flush=True)
        except (Failure, OSError) as error:
            failures.append("a taken first port: %s" % error)
        finally:
            served.stop()
    finally:
        holder.close()
    for failure in failures:
        print("FAIL  %s" % failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""tests/window/reader_test.py: the real program as a screen reader reads it.

Starts a private Xvfb display, a private session bus and on it the
accessibility bus with its registry (at-spi-bus-launcher), and turns the
screen reader on there as a reader does (org.a11y.Status). For every row of
the window tests' table (cases.txt) on a reader's desktop it starts
build/bin/vinalis afresh in a program directory of its own, with the small
test catalogue and the guide's pages, finds the program's application on the bus, and plays the row:
actions through the controls' accessible actions (or keys through the X
server), checks on the tree of accessible objects as the reader gets it
(roles, names, states, texts).

    reader_test.py --program build/bin/vinalis --catalog-tool build/bin/vinalis-catalog \
        --catalogs tests/catalogs --guide resources/ratgeber --cases tests/window/cases.txt \
        --work DIR [--only TEXT]

Every check waits for its condition, bounded by VINALIS_WINDOW_TIMEOUT
seconds (default 15). Exit 77 (skipped) when the accessibility bus or the
reader's library (python3-pyatspi) is missing.
"""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from xsession import SKIPPED, Failure  # noqa: E402

TIMEOUT = float(os.environ.get("VINALIS_WINDOW_TIMEOUT", "15"))
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Roles of controls that take input: each must have a name.
INPUT_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "link",
               "scroll bar", "slider", "list", "tree", "tree table", "page tab list", "spin button"}


def wait_for(what, condition):
    """Calls condition until it gives a true value, for at most TIMEOUT seconds."""
    deadline = time.monotonic() + TIMEOUT
    last = None
    while True:
        try:
            result = condition()
            if result:
                return result
        except Exception as error:  # an object that went away meanwhile: ask again
            last = error
        if time.monotonic() > deadline:
            raise Failure("%s%s" % (what, " (%s)" % last if last else ""))
        time.sleep(0.1)


# --- the X server and the buses ------------------------------------------------

class Desktop:
    """Xvfb, a session bus, and the accessibility bus with a reader's state on."""

    def __init__(self, work):
        self.processes = []
        self.log = open(os.path.join(work, "desktop.log"), "w")
        xvfb, self.display = xsession.start_xvfb((1366, 768), self.log, TIMEOUT)
        self.processes.append(xvfb)
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True).stdout.split()
        self.bus_address, self.bus_pid = bus[0], int(bus[1])
        self.env = dict(os.environ, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.processes.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                                               stdout=self.log, stderr=self.log))
        # A screen reader, when it starts, says so on the bus; the toolkits
        # then turn their accessibility on.
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            wait_for("the accessibility bus did not start", lambda prop=prop: subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + prop,
                 "variant:boolean:true"], env=self.env, capture_output=True).returncode == 0)

    def stop(self):
        for process in reversed(self.processes):
            xsession.stop(process, 10)
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.log.close()


# --- the accessible tree ---------------------------------------------------------

class Node:
    """What the reader knows of one object."""

    def __init__(self, acc, pyatspi):
        self.acc = acc
        self.role = acc.getRoleName()
        self.name = acc.name or ""
        states = acc.getState()
        self.showing = states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
        self.focusable = states.contains(pyatspi.STATE_FOCUSABLE)
        self.checked = states.contains(pyatspi.STATE_CHECKED) or states.contains(pyatspi.STATE_PRESSED)
        self.focused = states.contains(pyatspi.STATE_FOCUSED)
        try:
            action = acc.queryAction()
            self.actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            self.actions = []

    def texts(self):
        found = [self.name, self.acc.description or ""]
        try:
            text = self.acc.queryText()
            found.append(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
        for i in range(self.acc.childCount):
            child = self.acc.getChildAtIndex(i)
            if child is not None:
                found.append(child.name or "")
        return "\n".join(found)


class Reader:
    def __init__(self, pyatspi, pid):
        self.pyatspi = pyatspi
        self.pid = pid
        self.app = wait_for("the program did not appear on the accessibility bus", self.find_app)
        # Read every time afresh: the reader's library would otherwise keep
        # names and children it has seen, and only an event loop updates them.
        try:
            from gi.repository import Atspi
            self.app.set_cache_mask(Atspi.Cache.NONE)
        except Exception:
            pass

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def nodes(self):
        """Every object of the program that is showing, and those not showing
        (with .showing False); below an object that is not showing nothing is
        shown either."""
        found = []

        def walk(acc, shown):
            node = Node(acc, self.pyatspi)
            node.showing = node.showing and shown
            found.append(node)
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None:
                    walk(child, node.showing)
        walk(self.app, True)
        return found

    def showing(self, name, role=None):
        for node in self.nodes():
            if node.showing and (node.name == name or (name == "*" and node.name)) and \
                    (role is None or node.role == role):
                return node
        return None


def check_named(reader):
    problems = []
    for node in reader.nodes():
        if not node.showing:
            continue
        takes_input = node.role in INPUT_ROLES or any(a != "SetFocus" for a in node.actions)
        if takes_input and not node.name:
            problems.append("a %s without a name" % node.role)
        if takes_input and node.role == "filler":
            problems.append("%r is a filler" % node.name)
    return problems


# --- the rows --------------------------------------------------------------------

def parse_step(text):
    action, _, checks = text.partition("->")
    return shlex.split(action), [shlex.split(c) for c in checks.split(", ") if c.strip()]


def act(reader, words, env):
    verb = words[0]
    if verb in ("press", "toggle"):
        node = wait_for("no showing control %r" % words[1], lambda: reader.showing(words[1]))
        action = node.acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        wanted = "Press" if verb == "press" else "Toggle"
        if wanted not in names:
            raise Failure("%r has no action %s (%s)" % (words[1], wanted, names))
        action.doAction(names.index(wanted))
    elif verb == "do":
        # Any other accessible action of a control, by its name (a scroll
        # bar's Increase).
        node = wait_for("no showing control %r" % words[1], lambda: reader.showing(words[1]))
        action = node.acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if words[2] not in names:
            raise Failure("%r has no action %s (%s)" % (words[1], words[2], names))
        action.doAction(names.index(words[2]))
    elif verb == "key":
        subprocess.run(["xdotool", "key", "--delay", "80"] + words[1:], env=env, check=True)
    elif verb == "wait":
        time.sleep(float(words[1]))
    else:
        raise Failure("unknown action %r" % verb)


def check(reader, words, row):
    kind = words[0]
    if kind == "shows":
        wait_for("no showing %s %r" % (words[1], words[2]), lambda: reader.showing(words[2], words[1]))
    elif kind == "hidden":
        wait_for("%r is still showing" % words[1], lambda: reader.showing(words[1]) is None)
    elif kind == "named":
        problems = []

        def none_left():
            problems[:] = check_named(reader)
            return not problems
        try:
            wait_for("unnamed controls", none_left)
        except Failure:
            raise Failure("; ".join(problems))
    elif kind == "reads":
        wait_for("%r does not read %r" % (words[1], words[2]),
                 lambda: any(n.showing and n.name == words[1] and words[2] in n.texts() for n in reader.nodes()))
    elif kind == "focused":
        wait_for("%r does not have the focus" % words[1],
                 lambda: any(n.showing and n.name == words[1] and n.focused for n in reader.nodes()))
    elif kind in ("checked", "unchecked"):
        wait_for("%r is not %s" % (words[1], kind),
                 lambda: (lambda n: n is not None and n.checked == (kind == "checked"))(reader.showing(words[1])))
    elif kind == "windows":
        # The program's windows as the reader lists them under the
        # application (a window counted twice is read twice).
        wait_for("the program does not show %s windows" % words[1], lambda: sum(
            1 for i in range(reader.app.childCount)
            if (lambda c: c is not None and Node(c, reader.pyatspi).showing)(reader.app.getChildAtIndex(i)))
            == int(words[1]))
    elif kind == "started":
        wait_for("the browser did not get the guide", lambda: os.path.exists(row["browser_log"]))
        with open(row["browser_log"]) as seen:
            page = seen.read().strip()
        if page != os.path.join(row["directory"], "ratgeber", "menu.htm"):
            raise Failure("the browser got %r" % page)
    else:
        raise Failure("unknown check %r" % kind)


def fake_browser(path, log, status):
    """An xdg-open that writes the page it got and ends with this status,
    as a browser that refuses to run would (on standard error)."""
    with open(path, "w") as script:
        script.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" > '%s.part' && mv '%s.part' '%s'\n" % (log, log, log))
        if status:
            script.write("echo 'Running as root without --no-sandbox is not supported.' >&2\n")
        script.write("exit %d\n" % status)
    os.chmod(path, 0o755)


def prepare(desktop_kind, args, work, display_env):
    """The program directory and the environment for one row."""
    directory = xsession.program_folder(os.path.join(work, "program"), args.program,
                                        os.path.join(work, "catalog.cdb"))
    if desktop_kind != "no guide":
        shutil.copytree(args.guide, os.path.join(directory, "ratgeber"))
    tools = os.path.join(work, "tools")
    shutil.rmtree(tools, ignore_errors=True)
    os.makedirs(tools)
    browser_log = os.path.join(work, "browser.txt")
    if os.path.exists(browser_log):
        os.remove(browser_log)
    env = xsession.program_env(display_env, work)
    env.update(QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1")
    if desktop_kind == "reader":
        env["BROWSER"] = "true"
    elif desktop_kind in ("no browser", "no guide"):
        # Nothing to start the guide with: no xdg-open anywhere in PATH.
        env["PATH"] = tools
    elif desktop_kind in ("failing browser", "browser"):
        fake_browser(os.path.join(tools, "xdg-open"), browser_log, 1 if desktop_kind == "failing browser" else 0)
        env["PATH"] = tools + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    else:
        raise Failure("unknown desktop %r" % desktop_kind)
    return directory, env, {"browser_log": browser_log, "directory": directory}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--catalog-tool", required=True)
    parser.add_argument("--catalogs", required=True)
    parser.add_argument("--catalog", default="tiny")
    parser.add_argument("--guide", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--only", help="only the rows whose kind contains this text")
    args = parser.parse_args()

    missing = xsession.missing_tool(("Xvfb", "xdotool", "dbus-daemon", "dbus-send", BUS_LAUNCHER))
    if missing:
        print(missing)
        return SKIPPED
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    xsession.build_catalog(args.catalog_tool, args.catalogs, args.catalog, os.path.join(args.work, "catalog.cdb"))

    # The rows of the reader's desktops, played at zoom 1; the others are
    # window_test.py's.
    cases = xsession.read_cases(args.cases, xsession.READER_DESKTOPS)
    desktop = Desktop(args.work)
    failures = []
    started = time.monotonic()
    try:
        # The reader's library finds the accessibility bus through the
        # session bus it is started on.
        os.environ.update(DISPLAY=desktop.display, DBUS_SESSION_BUS_ADDRESS=desktop.bus_address)
        try:
            import pyatspi
        except ImportError as error:
            print("missing python3-pyatspi (%s): install the packages of tools/setup.sh" % error)
            return SKIPPED
        runs = [(number, kind, desktop_kind, start, steps)
                for number, kind, desktops, zooms, start, steps in cases
                if (zooms == "*" or "1" in zooms.split(",")) and not (args.only and args.only not in kind)
                for desktop_kind in desktops]
        for number, kind, desktop_kind, start, steps in runs:
            label = "%s (line %d, %s)" % (kind, number, desktop_kind)
            row_start = time.monotonic()
            program = None
            log = None
            try:
                if start != "main":
                    raise Failure("unknown start %r" % start)
                directory, env, row = prepare(desktop_kind, args, args.work, desktop.env)
                log = open(os.path.join(args.work, "line%d.log" % number), "w")
                program = subprocess.Popen([os.path.join(directory, "vinalis")], cwd=directory, env=env,
                                           stdout=log, stderr=log)
                reader = Reader(pyatspi, program.pid)
                wait_for("the main menu is not showing", lambda: reader.showing("Rebsorten"))
                # The keyboard's focus to the program's window, as a desktop gives it.
                windows = wait_for("the program's window did not appear", lambda: subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "Vinalis"],
                    env=desktop.env, capture_output=True, text=True).stdout.split())
                subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], env=desktop.env, check=False)
                for step_number, text in enumerate(steps, 1):
                    words, checks = parse_step(text)
                    try:
                        act(reader, words, desktop.env)
                        for words_of_check in checks:
                            check(reader, words_of_check, row)
                    except Failure as error:
                        raise Failure("step %d %r: %s" % (step_number, text, error))
                    if program.poll() is not None:
                        raise Failure("the program ended (%d) at step %d" % (program.returncode, step_number))
                print("ok    %-60s %5.1f s" % (label, time.monotonic() - row_start), flush=True)
            except Exception as error:  # a row's fault of any kind fails the row, not the run
                failures.append(label)
                print("FAIL  %s: %s" % (label, error), flush=True)
            finally:
                if program:
                    xsession.stop(program, TIMEOUT)
                if log:
                    log.close()
    finally:
        desktop.stop()
    print("%d failed, %.1f s" % (len(failures), time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

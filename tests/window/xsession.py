"""tests/window/xsession.py: what the window tests share.

A private X server (Xvfb, its display number read from -displayfd, no TCP),
the program's folder with its test catalogue, the environment the program
gets there, the tools a test needs, and the end of a process that may not
end by itself. window_test.py, reader_test.py and vnc_test.py use it; each
keeps only what its own way of looking at the program needs.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

# The exit status that tells CTest a test was skipped.
SKIPPED = 77


class Failure(Exception):
    pass


def missing_tool(tools):
    """The first of these programs not found in PATH (or at its full path),
    told as the test prints it; None when all are there."""
    for tool in tools:
        if not shutil.which(tool):
            return "missing %s: install the packages of tools/setup.sh" % tool
    return None


def start_xvfb(size, log, timeout, fbdir=None):
    """Starts Xvfb with one screen of size (width, height) and 24 bits, and
    waits until it names its display. Returns the process and the display's
    name (":N"). With fbdir, Xvfb keeps its frame buffer there (the file
    Xvfb_screen0, XWD format)."""
    read_end, write_end = os.pipe()
    command = ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"]
    if fbdir:
        command += ["-fbdir", fbdir]
    process = subprocess.Popen(command + ["-screen", "0", "%dx%dx24" % size],
                               pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or process.poll() is not None:
                raise Failure("Xvfb did not start (see %s)" % log.name)
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb did not name its display")
            number += chunk
    except Failure:
        stop(process, timeout)
        raise
    finally:
        os.close(read_end)
    return process, ":" + number.decode().strip()


def build_catalog(tool, catalogs, name, path):
    """The test catalogue `name` (a folder of tests/catalogs) built into path."""
    subprocess.run([tool, "build", os.path.join(catalogs, name), path], check=True, capture_output=True)


def program_folder(directory, program, catalog=None):
    """The program's folder made afresh: the program, the catalogue copied in
    (when given), and the marker that makes the folder portable, so that the
    program runs in it as in the build folder instead of in a private copy
    of an installation."""
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    shutil.copy2(program, os.path.join(directory, "vinalis"))
    if catalog:
        shutil.copy2(catalog, os.path.join(directory, "vinalis2008.cdb"))
    open(os.path.join(directory, "vinalis.portabel"), "w").close()
    return directory


def program_env(base, work, drop=()):
    """The program's environment: base without Qt's settings, Wayland and
    the names in drop, with a private runtime folder (made afresh, mode
    0700) and data folder below work, and the C locale with UTF-8."""
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=work)
    os.chmod(runtime, 0o700)
    env = {k: v for k, v in base.items() if not k.startswith("QT_") and k != "WAYLAND_DISPLAY" and k not in drop}
    env.update(XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(work, "data"), LC_ALL="C.UTF-8")
    return env


def stop(process, timeout, group=False):
    """Ends a process started here: SIGTERM, then after timeout seconds
    SIGKILL (to its whole process group with group)."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            if group:
                os.killpg(process.pid, signal.SIGKILL)
            else:
                process.kill()
            process.wait()


# --- the table of cases (cases.txt) -----------------------------------------

# The desktops of the table's second column. The rows of a screen desktop
# are played by window_test.py, which looks at the screen; those of a
# reader's desktop by reader_test.py, which reads the program over the
# accessibility bus. A row names desktops of one kind only: the two speak
# different steps.
SCREEN_DESKTOPS = ("light", "dark", "keyboard", "phone")
READER_DESKTOPS = ("reader", "no browser", "failing browser", "browser", "no guide")


def read_cases(path, played):
    """The rows of the table whose desktops are those of `played`
    (SCREEN_DESKTOPS or READER_DESKTOPS), each as (line number, kind,
    desktops, zooms, start, steps). Every row is checked, also those left
    to the other script: five cells, desktops known and of one kind."""
    cases = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            cells = [c.strip() for c in line.split("|")]
            if len(cells) != 5:
                raise Failure("%s:%d: a row has five cells" % (path, number))
            kind, desktops, zooms, start, steps = cells
            desktops = [d.strip() for d in desktops.split(",")]
            for desktop in desktops:
                if desktop not in SCREEN_DESKTOPS + READER_DESKTOPS:
                    raise Failure("%s:%d: unknown desktop %r" % (path, number, desktop))
            kinds = {d in READER_DESKTOPS for d in desktops}
            if len(kinds) != 1:
                raise Failure("%s:%d: a row mixes a reader's desktops with the screen's" % (path, number))
            if desktops[0] in played:
                cases.append((number, kind, desktops, zooms, start, [s.strip() for s in steps.split(";") if s.strip()]))
    return cases

# SPDX-License-Identifier: GPL-3.0-or-later
"""The real console against the simulator program, watched from outside.

The console's program directory is the folder of its executable, so a copy
runs in a temporary folder where the simulator binds its line as com1. The
simulator's output (its line's path, "hung up", and with --log-requests
every request the console sends) is read on a thread, so a test can wait for
a line with a bound on the time and never touches the console itself.
"""

import contextlib
import os
import queue
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


class Failure(Exception):
    """Ends a test with a message instead of a traceback."""


def run_test(main):
    """Runs main() and turns its outcome into the exit code ctest reads."""
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        sys.exit(1)
    print("PASS", flush=True)


def wait_until(done, seconds, what):
    """Sleeps in short steps until done() is true; fails after seconds."""
    end = time.monotonic() + seconds
    while not done():
        if time.monotonic() > end:
            raise Failure(f"{what} (waited {seconds:.0f} s)")
        time.sleep(0.1)


def read_line(stream, seconds, what):
    """One line of a child's unbuffered pipe, waiting at most seconds for it."""
    ready, _, _ = select.select([stream], [], [], seconds)
    line = stream.readline().decode(errors="replace").strip() if ready else ""
    if not line:
        raise Failure(f"{what}: no answer within {seconds} s")
    return line


def stop(process, seconds=10):
    """Ends a child we started: SIGTERM, then SIGKILL if it does not leave."""
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class ConsoleOnSim:
    """A console copy and the simulator program bound as its port 1."""

    def __init__(self, console, sim, sim_options=(), env=None):
        self.dir = tempfile.mkdtemp(prefix="va-outside-")
        self.lines = queue.Queue()
        self.sim = subprocess.Popen(
            [sim, "--bind", self.dir, "--port", "1", *sim_options],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, bufsize=0)
        self.console = None
        try:
            read_line(self.sim.stdout, 20, "the simulator's line")
            link = read_line(self.sim.stdout, 20, "the simulator's com1 link")
            if not link.endswith("com1"):
                raise Failure(f"the simulator did not bind com1: {link}")
            threading.Thread(target=self._collect, daemon=True).start()
            exe = os.path.join(self.dir, "orvan-va-zaror")
            shutil.copy2(console, exe)
            self.console = subprocess.Popen([exe], cwd=self.dir, env=env,
                                            stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
        except BaseException:
            self.close()
            raise

    def _collect(self):
        for raw in self.sim.stdout:
            self.lines.put((time.monotonic(), raw.decode(errors="replace").strip()))

    def next_line(self, seconds, what):
        """The simulator's next line with the moment it was read."""
        try:
            return self.lines.get(timeout=seconds)
        except queue.Empty:
            raise Failure(f"{what}: nothing from the simulator within {seconds:.0f} s") from None

    def requests_until(self, marker, seconds, what):
        """Command codes of the requests logged before the line marker."""
        codes = []
        end = time.monotonic() + seconds
        while True:
            _, line = self.next_line(max(0.1, end - time.monotonic()), what)
            if line == marker:
                return codes
            if line.startswith("request "):
                codes.append(int(line.split()[1]))

    def close(self):
        stop(self.console)
        stop(self.sim)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# A virtual X server, a private session bus and AT-SPI, for the tests that
# read the console as a screen reader does.
def start_x_server():
    """A virtual X server on a free display; returns the process."""
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
    except OSError as error:
        raise Failure(f"cannot start Xvfb: {error}") from None
    os.environ["DISPLAY"] = ":" + read_line(server.stdout, 30, "Xvfb's display number")
    return server


def start_session_bus():
    """A private session bus; the accessibility bus is activated from it."""
    try:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
    except OSError as error:
        raise Failure(f"cannot start dbus-daemon: {error}") from None
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, 30, "the session bus")
    return bus


def connect_atspi():
    """pyatspi on the accessibility bus, with bounded calls."""
    try:
        import pyatspi
        from gi.repository import Atspi
    except ImportError as error:
        raise Failure(f"pyatspi is missing (python3-pyatspi): {error}") from None
    Atspi.set_timeout(5000, 10000)  # per call: an application, the registry

    def registry_up():
        try:
            return pyatspi.Registry.getDesktop(0).childCount >= 0
        except Exception:
            return False

    # The console finds the accessibility bus only if it runs when it starts.
    wait_until(registry_up, 30, "the accessibility registry did not start")
    return pyatspi


def nodes(root):
    """Every node below root in the accessibility tree, depth first."""
    stack = [root]
    while stack:
        node = stack.pop()
        for child in node:
            if child is not None:
                yield child
                stack.append(child)


def find_application(pyatspi, name):
    seen = []

    def look():
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clear_cache()  # no event loop here keeps the list of applications fresh
            seen[:] = [a for a in desktop if a]
        except Exception as error:  # the registry is still starting
            seen[:] = [error]
            return False
        return any(a.name == name for a in seen)

    wait_until(look, 60, f"{name} never appeared on the accessibility bus; seen: {seen}")
    return next(a for a in seen if a.name == name)


@contextlib.contextmanager
def accessible_console(console, sim, seconds):
    """The console against the simulator with accessibility on, under a
    virtual X server and a private bus, the whole test bounded by seconds;
    yields pyatspi and the console's application."""
    signal.signal(signal.SIGALRM, lambda *_: sys.exit("FAIL: the test ran out of time"))
    signal.alarm(seconds)
    server = bus = None
    try:
        server = start_x_server()
        bus = start_session_bus()
        pyatspi = connect_atspi()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        with ConsoleOnSim(console, sim, env=env):
            yield pyatspi, find_application(pyatspi, "orvan-va-zaror")
    finally:
        stop(bus)
        stop(server)

# SPDX-License-Identifier: MIT
"""Driving a program in an X server from Python, as a user and a window
manager would: input through XTest, windows found by title, their place and
state read from the server, the messages a manager or a task bar sends, and
the screen read back as a Pillow image. Also the program's CPU time and
memory from /proc. Debian's python3-xlib and python3-pil."""

import os
import select
import subprocess
import sys
import time

from PIL import Image
from Xlib import X, XK, Xatom, display, error, protocol
from Xlib.ext import xtest

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WITH_XVFB = os.path.join(REPOSITORY, "tests", "e2e", "with-xvfb")

CLICK_HOLD_S, CLICK_GAP_S = 0.02, 0.03
MODIFIERS = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}
# ICCCM: the state a client asks for in WM_CHANGE_STATE.
ICONIC_STATE = 3
# EWMH: _NET_WM_STATE's actions, and the source a pager or task bar names.
STATE_REMOVE, STATE_ADD = 0, 1
FROM_PAGER = 2


def in_private_server():
    """Runs this script again under tests/e2e/with-xvfb, unless this is that
    run: a private 1280x1024 server with no window manager, whatever DISPLAY
    the caller has."""
    if os.environ.get("KRESLIVO_PRIVATE_X") == "1":
        return
    env = dict(os.environ, KRESLIVO_PRIVATE_X="1")
    env.pop("WAYLAND_DISPLAY", None)
    sys.exit(subprocess.run([WITH_XVFB, sys.executable, os.path.abspath(sys.argv[0]),
                             *sys.argv[1:]], env=env).returncode)


class Session:
    """One connection to the server in DISPLAY."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.screen_size = (self.display.screen().width_in_pixels,
                            self.display.screen().height_in_pixels)
        screen, setup = self.display.screen(), self.display.display.info
        if screen.root_depth != 24 or setup.image_byte_order != X.LSBFirst:
            raise RuntimeError("grab() reads 24-bit pixels, least significant byte first")
        self._ping_count = 0

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    # Input, as from a real pointer and keyboard.
    def move(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, root=self.root, x=int(x), y=int(y))
        self.display.sync()

    def press(self, button):
        xtest.fake_input(self.display, X.ButtonPress, button)
        self.display.sync()

    def release(self, button):
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def click(self, point, button=1):
        """A click at a person's pace. A window manager between the pointer
        and the window can lose the second of two clicks that come quicker."""
        self.move(*point)
        self.press(button)
        time.sleep(CLICK_HOLD_S)
        self.release(button)
        time.sleep(CLICK_GAP_S)

    def drag(self, points, button=1):
        self.move(*points[0])
        self.press(button)
        for point in points[1:]:
            self.move(*point)
        self.release(button)

    def _keycode(self, keysym):
        code = self.display.keysym_to_keycode(keysym)
        if not code:
            raise ValueError(f"no key gives keysym {keysym:#x}")
        return code

    def _tap(self, codes):
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()

    def key(self, *combos):
        """Each combo is a key name with modifiers before it: "Return",
        "ctrl+a", "shift+Tab"."""
        for combo in combos:
            *modifiers, name = combo.split("+")
            keysym = XK.string_to_keysym(name)
            if not keysym:
                raise ValueError(f"unknown key {name!r}")
            self._tap([self._keycode(XK.string_to_keysym(MODIFIERS[m])) for m in modifiers]
                      + [self._keycode(keysym)])

    def type(self, text):
        """Latin-1 text, each character on the key that gives it, with Shift
        where the key gives it only shifted."""
        shift = self._keycode(XK.string_to_keysym("Shift_L"))
        for character in text:
            keysym = ord(character)  # Latin-1 keysyms are the characters' codes
            code = self._keycode(keysym)
            shifted = self.display.keycode_to_keysym(code, 0) != keysym
            self._tap([shift, code] if shifted else [code])

    # Windows.
    def title(self, window):
        for name, kind in (("_NET_WM_NAME", self.atom("UTF8_STRING")), ("WM_NAME", Xatom.STRING)):
            value = window.get_full_property(self.atom(name), kind)
            if value is not None:
                return value.value.decode("utf-8", "replace") if isinstance(value.value, bytes) \
                    else str(value.value)
        return None

    def find_window(self, title, viewable=False):
        """The first window with this title, anywhere in the tree (a window
        manager puts clients into frames of its own); with `viewable`, only
        one on the screen."""
        pending = [self.root]
        while pending:
            window = pending.pop()
            try:
                if self.title(window) == title and (not viewable or self.viewable(window)):
                    return window
                pending += window.query_tree().children
            except (error.BadWindow, error.BadDrawable):
                continue  # gone while we looked
        return None

    def geometry(self, window):
        """Where the window's client area is on the screen, and its size."""
        corner = self.root.translate_coords(window, 0, 0)
        size = window.get_geometry()
        return (corner.x, corner.y), (size.width, size.height)

    def viewable(self, window):
        """On the screen; a window that is gone is not."""
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.BadWindow:
            return False

    def property(self, window, name):
        """The property's values as a list, or None where it is not set."""
        value = window.get_full_property(self.atom(name), X.AnyPropertyType)
        return None if value is None else list(value.value)

    def states(self, window):
        """The window's _NET_WM_STATE, as names without the prefix."""
        atoms = self.property(window, "_NET_WM_STATE") or []
        return {self.display.get_atom_name(a).removeprefix("_NET_WM_STATE_") for a in atoms}

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.display.sync()

    def focus(self, window, seconds=5.0):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        deadline = time.monotonic() + seconds
        while self.display.get_input_focus().focus != window:
            if time.monotonic() > deadline:
                raise RuntimeError("the window never took the keyboard focus")
            time.sleep(0.01)

    # Messages, as a window manager or a task bar sends them.
    def _message(self, window, kind, data, to_manager=True):
        """A client message about the window: to the manager through the root
        window, or to the window itself."""
        event = protocol.event.ClientMessage(window=window, client_type=self.atom(kind),
                                             data=(32, (data + [0] * 5)[:5]))
        if to_manager:
            self.root.send_event(event, X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        else:
            window.send_event(event)
        self.display.sync()

    def ask_to_close(self, window):
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        self._message(window, "WM_PROTOCOLS", [self.atom("WM_DELETE_WINDOW"), X.CurrentTime],
                      to_manager=False)

    def set_states(self, window, add, *states):
        """Asks the manager to add or remove up to two _NET_WM_STATE states."""
        atoms = [self.atom("_NET_WM_STATE_" + s) for s in states]
        self._message(window, "_NET_WM_STATE",
                      [STATE_ADD if add else STATE_REMOVE, *atoms, FROM_PAGER])

    def minimise(self, window):
        self._message(window, "WM_CHANGE_STATE", [ICONIC_STATE])

    def activate(self, window):
        """What a task bar does on a click: brings the window back and up."""
        self._message(window, "_NET_ACTIVE_WINDOW", [FROM_PAGER, X.CurrentTime])

    def _next_event(self, wanted, seconds):
        """Waits for an event on the root window's substructure for which
        wanted(event) is true; False after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            while self.display.pending_events():
                if wanted(self.display.next_event()):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.display], [], [], left)

    def _watching_root(self):
        # Qt sends its answers to pings for the root window's structure.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.display.sync()

    def _not_watching_root(self):
        self.root.change_attributes(event_mask=X.NoEventMask)
        self.display.sync()

    def timed_map(self, start, seconds=20.0):
        """Calls start() and returns what it returned and the time.perf_counter()
        at which a top-level window was next mapped (None after `seconds`)."""
        self._watching_root()
        try:
            started = start()
            mapped = self._next_event(lambda event: event.type == X.MapNotify, seconds)
            return started, time.perf_counter() if mapped else None
        finally:
            self._not_watching_root()

    def ping(self, window, seconds=15.0):
        """Whether the program behind the window answers a window manager's
        _NET_WM_PING within `seconds`. It answers from its event loop once it
        reads the message, by when it has read all input sent before."""
        self._ping_count += 1
        protocols, ping = self.atom("WM_PROTOCOLS"), self.atom("_NET_WM_PING")

        def answer(event):
            return (event.type == X.ClientMessage and event.client_type == protocols
                    and list(event.data[1][:2]) == [ping, self._ping_count])

        self._watching_root()
        try:
            self._message(window, "WM_PROTOCOLS", [ping, self._ping_count, window.id],
                          to_manager=False)
            return self._next_event(answer, seconds)
        finally:
            self._not_watching_root()

    # The screen.
    def grab(self, left=0, top=0, width=None, height=None):
        """The screen's pixels in this rectangle as an RGB image."""
        width = self.screen_size[0] - left if width is None else width
        height = self.screen_size[1] - top if height is None else height
        image = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), image.data, "raw", "BGRX")

    def pixel(self, x, y):
        return self.grab(x, y, 1, 1).getpixel((0, 0))


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def owned_mb(pid):
    """The memory the process owns: its anonymous memory (its proportional
    share) and the whole of the shared memory it maps, which here is X's
    MIT-SHM images; their proportional share would count each half, as the
    X server maps them too. An image moved between the two counts once
    either way."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        anonymous = next(int(line.split()[1]) for line in f if line.startswith("Pss_Anon:"))
    with open(f"/proc/{pid}/status") as f:
        shared = next(int(line.split()[1]) for line in f if line.startswith("RssShmem:"))
    return (anonymous + shared) / 1024


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmRSS")

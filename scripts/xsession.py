# SPDX-License-Identifier: MIT
"""Driving a program in an X server from Python: xdotool, screenshots read
from xwd, the process's CPU time and memory, and closing a window the way a
window manager does. Only the standard library and Debian's X tools."""

import ctypes
import os
import struct
import subprocess


def xdotool(*args, env):
    subprocess.run(["xdotool", *map(str, args)], env=env, check=True)


def window_id(title, env):
    out = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=env,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


def screenshot(env):
    """The root window as a function (x, y) -> (r, g, b)."""
    data = subprocess.run(["xwd", "-root", "-silent"], env=env, check=True,
                          capture_output=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, bits_per_pixel, stride, ncolors = fields[0], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32) or fields[7] != 0:
        raise RuntimeError("expected 24- or 32-bit pixels, least significant byte first")
    pixels = data[header_size + 12 * ncolors:]
    size = bits_per_pixel // 8

    def pixel(x, y):
        at = y * stride + size * x
        blue, green, red = pixels[at:at + 3]
        return red, green, blue

    return pixel


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmRSS")


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def close_window(window, display_name):
    """Asks the window to close with WM_DELETE_WINDOW, as a window manager's
    close button does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        message = _ClientMessage(type=33, send_event=1, display=display, window=window,  # ClientMessage
                                 message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
        message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(message))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class Xvfb:
    """A private X server for the block: 1280x1024 at 24 bits, no window
    manager, on a display it picks itself (`display`)."""

    def __enter__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],  # see tests/e2e/with-xvfb
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()

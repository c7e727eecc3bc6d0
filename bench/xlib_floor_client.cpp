// SPDX-License-Identifier: MIT
// The floor of the latency benchmark: the least a client can do to show a
// stroke. A plain Xlib window of the surface's size at the window's place,
// which draws each motion of a held button straight onto the window with
// XDrawLine and flushes. No toolkit, no raster, no repaint.
//
// --sleep-us N waits N microseconds before drawing each motion: the benchmark
// checks itself by reading that client exactly so much slower.

#include "Unit1Layout.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    long sleepUs = 0;
    if (argc == 3 && std::strcmp(argv[1], "--sleep-us") == 0)
        sleepUs = std::atol(argv[2]);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: xlib_floor_client [--sleep-us N]\n");
        return 2;
    }

    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const int screen = DefaultScreen(d);
    const Window window = XCreateSimpleWindow(
        d, RootWindow(d, screen), Unit1Layout::OuterFrame.left(), Unit1Layout::OuterFrame.top(),
        Unit1Layout::Image1.Width, Unit1Layout::Image1.Height, 0, BlackPixel(d, screen),
        WhitePixel(d, screen));
    XStoreName(d, window, Unit1Layout::Caption);
    XSelectInput(d, window, ButtonPressMask | Button1MotionMask | StructureNotifyMask);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, window, &deleteWindow, 1);
    const GC gc = XCreateGC(d, window, 0, nullptr);
    XSetForeground(d, gc, BlackPixel(d, screen));
    XMapWindow(d, window);

    int lastX = 0, lastY = 0;
    const timespec pause{sleepUs / 1000000, (sleepUs % 1000000) * 1000};
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ButtonPress) {
            lastX = e.xbutton.x;
            lastY = e.xbutton.y;
        } else if (e.type == MotionNotify) {
            if (sleepUs > 0)
                nanosleep(&pause, nullptr);
            XDrawLine(d, window, gc, lastX, lastY, e.xmotion.x, e.xmotion.y);
            XFlush(d);
            lastX = e.xmotion.x;
            lastY = e.xmotion.y;
        } else if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}

// SPDX-License-Identifier: MIT
#pragma once

// What the tests' Wayland input devices share: each reads commands from
// standard input and ends the test's part in a failure it names.

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

[[noreturn]] inline void die(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

// Sends what is queued. The compositor may read more slowly than a burst
// comes: then the socket is full, and the rest waits until it has room.
inline void flush(wl_display* display)
{
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN)
            die(std::string("lost the compositor: ") + std::strerror(errno));
        pollfd socket{wl_display_get_fd(display), POLLOUT, 0};
        if (poll(&socket, 1, -1) < 0 && errno != EINTR)
            die(std::string("poll: ") + std::strerror(errno));
    }
}

// The button numbers of X: 1 left, 2 middle, 3 right.
inline uint32_t buttonCode(int button)
{
    switch (button) {
    case 1:
        return BTN_LEFT;
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    }
    die("no button " + std::to_string(button));
}

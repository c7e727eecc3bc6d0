// SPDX-License-Identifier: MIT
#pragma once

// What the tests' Wayland input devices share: each reads commands from
// standard input, one a line, sends each to the compositor at once, and
// ends the test's part in a failure it names.

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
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

// One line of input: its first word, and the words after it.
struct Command {
    std::string name;
    std::istringstream arguments;
    std::string line; // the whole of it, for messages

    // Reads the command's arguments into `values`; a line short of them
    // ends the client, naming what it lacked.
    template <typename... Values>
    void read(const char* needs, Values&... values)
    {
        if (!(arguments >> ... >> values))
            die(name + " needs " + needs + ": " + line);
    }
};

// Reads commands until the end of the input, and the client's device goes
// with it. `send` queues a command's events and says whether it knew the
// command. Each command's events are sent before the next line is read;
// "sync" answers "synced" once the compositor has handled all that came
// before.
inline void readCommands(wl_display* display, const std::function<bool(Command&)>& send)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        Command command{{}, std::istringstream(line), line};
        command.arguments >> command.name;
        if (command.name.empty())
            continue;
        if (command.name == "sync") {
            if (wl_display_roundtrip(display) < 0)
                die("lost the compositor");
            std::cout << "synced" << std::endl;
            continue;
        }
        if (!send(command))
            die("unknown command: " + line);
        flush(display);
    }
}

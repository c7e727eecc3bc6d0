// SPDX-License-Identifier: MIT
#pragma once

// Another program on the same X server, as far as the program under test can
// tell: a connection of its own that maps windows, takes the keyboard focus
// and grabs the keyboard. Its windows go away with it.

#include <QRect>
#include <xcb/xcb.h>

class OtherClient {
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool isOpen() const;

    // A plain top-level window at `area`, which a window manager is asked to
    // keep there, mapped; 0 on failure.
    xcb_window_t mapWindow(const QRect& area);
    // Gives `window` (of any client) the keyboard focus, as a program or a
    // manager does, and returns once the server has done it.
    void focus(xcb_window_t window);
    xcb_window_t focused();
    bool grabKeyboard();
    void ungrabKeyboard();

private:
    void sync();

    xcb_connection_t* connection_;
};

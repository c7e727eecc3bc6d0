// SPDX-License-Identifier: MIT
#pragma once

// A connection of the test's own to the X server, for what xdotool cannot
// do: read a window's properties whole, find where a window manager put it,
// and send it the manager's messages.

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <xcb/xcb.h>

class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const;
    xcb_window_t root() const;

    xcb_atom_t atom(const char* name);
    QByteArray atomName(xcb_atom_t atom);

    // The value as stored, 16- and 32-bit items in this machine's byte order;
    // empty when unset.
    QByteArray property(xcb_window_t window, const char* name);

    // The window itself on the screen, without the manager's frame.
    QRect clientRect(xcb_window_t window);
    // _NET_FRAME_EXTENTS: what the manager's frame adds on each side.
    QMargins frameExtents(xcb_window_t window);
    QRect outerFrame(xcb_window_t window) { return clientRect(window) + frameExtents(window); }
    // The names in _NET_WM_STATE, without their _NET_WM_STATE_ prefix.
    QByteArrayList states(xcb_window_t window);

    // The window with the keyboard: none, the root, or a client.
    xcb_window_t inputFocus();
    // The screen within `area`, from the server itself; null on failure.
    QImage grab(const QRect& area);

    // What a window manager's close button sends.
    void askToClose(xcb_window_t window);

    // Makes this connection the owner of `selection` (CLIPBOARD, PRIMARY),
    // as a program that then hangs: it reads no events, so it never answers
    // a request for the selection's content.
    void ownSelectionWithoutAnswering(const char* selection);

private:
    xcb_connection_t* connection_;
};

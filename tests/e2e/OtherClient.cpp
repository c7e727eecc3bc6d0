// SPDX-License-Identifier: MIT
#include "OtherClient.h"

#include <cstdlib>
#include <memory>

namespace {

// A second connection to the default X server, through which windows are mapped and the focus and
// keyboard are taken. xcb only queues requests, so the methods that change something either wait
// for a reply of their own or end in sync(), whose focus query the server answers after all that
// was queued before it. Replies are allocated by xcb and freed through own().
template <typename Reply> std::unique_ptr<Reply, decltype(&free)> own(Reply* reply)
{
    return {reply, &free};
}

// WM_NORMAL_HINTS with the position and size the user asked for.
struct SizeHints {
    // The property is 18 words of 32 bits: flags, four for place and size, and 13 that stay zero
    // because their flags are not set.
    uint32_t flags;
    int32_t x, y, width, height;
    int32_t rest[13];
};
constexpr uint32_t UserPosition = 1, UserSize = 2;

} // namespace

OtherClient::OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}

OtherClient::~OtherClient() { xcb_disconnect(connection_); }

bool OtherClient::isOpen() const { return xcb_connection_has_error(connection_) == 0; }

xcb_window_t OtherClient::mapWindow(const QRect& area)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const uint32_t background = screen->black_pixel;
    // The checked form waits for the server's verdict, so a window that could not be created is
    // never mapped.
    if (xcb_request_check(connection_,
                          xcb_create_window_checked(
                              connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                              int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                              uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, XCB_CW_BACK_PIXEL, &background)))
        return 0;
    const SizeHints hints{UserPosition | UserSize, area.x(), area.y(), area.width(), area.height(), {}};
    // Set before the map request, since a window manager reads the hints when it first handles the
    // window.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, sizeof hints / 4, &hints);
    xcb_map_window(connection_, window);
    sync();
    return window;
}

void OtherClient::focus(xcb_window_t window)
{
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

xcb_window_t OtherClient::focused()
{
    const auto reply = own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // A lost connection gives no reply and reads as XCB_NONE, the same as when nothing has the
    // focus.
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

bool OtherClient::grabKeyboard()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const auto reply = own(xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr));
    // A reply alone is not success: while another client holds the keyboard, the server answers
    // with a different status.
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void OtherClient::ungrabKeyboard()
{
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    sync();
}

// A round trip: every request before it has been carried out.
void OtherClient::sync() { focused(); }

// SPDX-License-Identifier: MIT
// Input devices for the end-to-end tests on KDE's KWin, through its
// org_kde_kwin_fake_input protocol: a pointer and a keyboard in one. It reads
// commands from standard input, one a line, as InputClient.h reads them:
//   move X Y       the pointer to X,Y of the desktop's layout, in logical
//                  pixels
//   press B        button B down: 1 left, 2 middle, 3 right
//   release B      button B up
//   down CODE      key CODE (an evdev code, as in linux/input-event-codes.h)
//                  down
//   up CODE        key CODE up
//   touchdown F X Y  finger F down at X,Y
//   touchmove F X Y  finger F to X,Y
//   touchup F      finger F up
//   sync           answers "synced" once KWin has handled all that came
//                  before
//
// KWin grants the protocol only to clients it trusts, which KWin's own
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 makes every client.

#include "fake-input-client-protocol.h"
#include "InputClient.h"

#include <cstring>
#include <string>

namespace {

// Keys came with version 4; absolute moves with 3.
constexpr uint32_t NeededVersion = 4;

struct Found {
    org_kde_kwin_fake_input* input = nullptr;
    uint32_t version = 0;
};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    auto* found = static_cast<Found*>(data);
    found->version = version;
    if (version >= NeededVersion)
        found->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, NeededVersion));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{announce, withdraw};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        die("cannot connect to the compositor named in WAYLAND_DISPLAY");
    Found found;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &found);
    wl_display_roundtrip(display);
    if (!found.input)
        die(found.version == 0 ? "the compositor offers no fake input"
                               : "the compositor's fake input has no keyboard (version "
                                     + std::to_string(found.version) + ")");
    org_kde_kwin_fake_input* input = found.input;
    org_kde_kwin_fake_input_authenticate(input, "kreslivo end-to-end tests",
                                         "drives the program under test");
    // A refusal shows as the connection's error, here rather than at the
    // first event.
    if (wl_display_roundtrip(display) < 0)
        die("KWin refused the fake input");

    readCommands(display, [&](Command& command) {
        const std::string& name = command.name;
        if (name == "move") {
            double x = 0, y = 0;
            command.read("X and Y", x, y);
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (name == "press" || name == "release") {
            int button = 0;
            command.read("a button", button);
            org_kde_kwin_fake_input_button(input, buttonCode(button),
                                           name == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (name == "down" || name == "up") {
            uint32_t code = 0;
            command.read("a key code", code);
            org_kde_kwin_fake_input_keyboard_key(input, code,
                                                 name == "down" ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                                : WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (name == "touchdown" || name == "touchmove") {
            uint32_t id = 0;
            double x = 0, y = 0;
            command.read("a finger, X and Y", id, x, y);
            if (name == "touchdown")
                org_kde_kwin_fake_input_touch_down(input, id, wl_fixed_from_double(x),
                                                   wl_fixed_from_double(y));
            else
                org_kde_kwin_fake_input_touch_motion(input, id, wl_fixed_from_double(x),
                                                     wl_fixed_from_double(y));
            org_kde_kwin_fake_input_touch_frame(input);
        } else if (name == "touchup") {
            uint32_t id = 0;
            command.read("a finger", id);
            org_kde_kwin_fake_input_touch_up(input, id);
            org_kde_kwin_fake_input_touch_frame(input);
        } else {
            return false;
        }
        return true;
    });

    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

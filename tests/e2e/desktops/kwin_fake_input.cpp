// SPDX-License-Identifier: MIT
// Input devices for the end-to-end tests on KDE's KWin, through its
// org_kde_kwin_fake_input protocol: a pointer and a keyboard in one. It reads
// commands from standard input, one a line, and sends each to KWin at once:
//   move X Y       the pointer to X,Y of the desktop's layout, in logical
//                  pixels
//   press B        button B down: 1 left, 2 middle, 3 right
//   release B      button B up
//   down CODE      key CODE (an evdev code, as in linux/input-event-codes.h)
//                  down
//   up CODE        key CODE up
//   sync           answers "synced" once KWin has handled all that came
//                  before
// It ends at the end of its input.
//
// KWin grants the protocol only to clients it trusts, which KWin's own
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 makes every client.

#include "fake-input-client-protocol.h"
#include "InputClient.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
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

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y))
                die("move needs X and Y: " + line);
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (command == "press" || command == "release") {
            int button = 0;
            if (!(words >> button))
                die(command + " needs a button: " + line);
            org_kde_kwin_fake_input_button(input, buttonCode(button),
                                           command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (command == "down" || command == "up") {
            uint32_t code = 0;
            if (!(words >> code))
                die(command + " needs a key code: " + line);
            const auto state = command == "down" ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                 : WL_KEYBOARD_KEY_STATE_RELEASED;
            org_kde_kwin_fake_input_keyboard_key(input, code, state);
        } else if (command == "touchdown" || command == "touchmove") {
            uint32_t id = 0;
            double x = 0, y = 0;
            if (!(words >> id >> x >> y))
                die(command + " needs a finger, X and Y: " + line);
            if (command == "touchdown")
                org_kde_kwin_fake_input_touch_down(input, id, wl_fixed_from_double(x),
                                                   wl_fixed_from_double(y));
            else
                org_kde_kwin_fake_input_touch_motion(input, id, wl_fixed_from_double(x),
                                                     wl_fixed_from_double(y));
            org_kde_kwin_fake_input_touch_frame(input);
        } else if (command == "touchup") {
            uint32_t id = 0;
            if (!(words >> id))
                die("touchup needs a finger: " + line);
            org_kde_kwin_fake_input_touch_up(input, id);
            org_kde_kwin_fake_input_touch_frame(input);
        } else if (command == "sync") {
            if (wl_display_roundtrip(display) < 0)
                die("lost KWin");
            std::cout << "synced" << std::endl;
            continue;
        } else if (!command.empty()) {
            die("unknown command: " + line);
        } else {
            continue;
        }
        flush(display);
    }

    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

// SPDX-License-Identifier: MIT
// A pointer device for the end-to-end tests on wlroots compositors (sway),
// whose IPC can click but not drag. It reads commands from standard input,
// one a line, as InputClient.h reads them:
//   move X Y       the pointer to X,Y of the area given on the command line
//   press B        button B down: 1 left, 2 middle, 3 right
//   release B      button B up
//   sync           answers "synced" once the compositor has handled all
//                  that came before
//
// usage: virtual_pointer WIDTH HEIGHT   (the outputs' layout, in its own units)

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "InputClient.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        *static_cast<zwlr_virtual_pointer_manager_v1**>(data)
            = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{announce, withdraw};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        die("usage: virtual_pointer WIDTH HEIGHT");
    const uint32_t width = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const uint32_t height = uint32_t(std::strtoul(argv[2], nullptr, 10));
    if (width == 0 || height == 0)
        die("the area must not be empty");

    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        die("cannot connect to the compositor named in WAYLAND_DISPLAY");
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &manager);
    wl_display_roundtrip(display);
    if (!manager)
        die("the compositor offers no virtual pointers");
    zwlr_virtual_pointer_v1* pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    flush(display);

    readCommands(display, [&](Command& command) {
        if (command.name == "move") {
            uint32_t x = 0, y = 0;
            command.read("X and Y", x, y);
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
        } else if (command.name == "press" || command.name == "release") {
            int button = 0;
            command.read("a button", button);
            zwlr_virtual_pointer_v1_button(pointer, now(), buttonCode(button),
                                           command.name == "press"
                                               ? WL_POINTER_BUTTON_STATE_PRESSED
                                               : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            return false;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        return true;
    });

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

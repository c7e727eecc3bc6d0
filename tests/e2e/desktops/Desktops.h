// SPDX-License-Identifier: MIT
#pragma once

#include "Desktop.h"

#include <memory>

// The desktop named `name`: "x" (the test's X server with no window
// manager), an X window manager the test's X server runs ("openbox",
// "xfwm4", "fluxbox", "icewm", "metacity", "mutter_x11" for mutter on X,
// "kwin_x11"), "sway", "mutter" or "kwin". Null for a name it does not know.
std::unique_ptr<Desktop> makeDesktop(const QString& name);

// SPDX-License-Identifier: MIT
#pragma once

#include "Desktop.h"

#include <memory>

// The desktop named `name`: "x" (the test's X server with no window
// manager), an X window manager the test's X server runs ("openbox"),
// "sway", "mutter" or "kwin". Null for a name it does not know.
std::unique_ptr<Desktop> makeDesktop(const QString& name);

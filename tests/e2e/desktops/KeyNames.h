// SPDX-License-Identifier: MIT
#pragma once

// The keys a test may name in Desktop::key(), "+" joining modifiers to the
// last one ("alt+h", "shift+Tab"): X keysym names, as xdotool takes them,
// and xdotool's words for the modifiers. Every desktop's driver accepts
// each of them (tst_KeyNames), so that a step passing on one desktop does
// not fail on another for a name.

#include <QStringList>

namespace KeyNames {

inline const QStringList Modifiers{"alt", "ctrl", "shift", "super"};

inline const QStringList Keys = [] {
    QStringList keys{"Escape", "Return", "KP_Enter", "Tab",  "BackSpace", "Delete",
                     "space",  "Home",   "End",      "Left", "Right",     "Up",
                     "Down",   "Menu"};
    for (char c = 'a'; c <= 'z'; ++c)
        keys << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c)
        keys << QString(QChar(c));
    for (int n = 1; n <= 12; ++n)
        keys << QStringLiteral("F%1").arg(n);
    return keys;
}();

} // namespace KeyNames

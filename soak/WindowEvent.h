// SPDX-License-Identifier: MIT
#pragma once

#include "Choices.h"

#include <QPointF>
#include <QRect>
#include <array>
#include <cstdint>
#include <string>

// What the user and the desktop do to the window, one event at a time, as
// the window system would report it.
struct WindowEvent {
    enum Kind {
        Press,      // `button` at the pointer
        Release,    // `button` at the pointer
        Move,       // the pointer to `at`
        Key,        // `key` pressed and released
        Tick,       // the random mode's timer fires
        Hide,       // the window is minimised
        Show,       // and comes back
        Deactivate, // another window takes the keyboard
        Activate,   // the window gets it back
        LoopTurn,   // the event loop runs dry once, as between bursts of input
    };

    Kind kind = LoopTurn;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QPointF at;           // Move, in window coordinates
    int key = 0;          // Key
    char16_t text = 0;    // Key: the character it types, if any
    int pause = 0;        // milliseconds since the event before
};

// The desktop as the events leave it: what the user holds and where, and the
// window's state. Areas are in the window's coordinates, taken from the
// window under test.
struct Desk {
    enum Control { Button1, Button2, RadioButton1, RadioButton2, ListBox1, Edit1, ControlCount };
    enum Grab { Nobody, TheWindow, AnotherWindow };

    QRect window;
    QRect surface;
    std::array<QRect, ControlCount> controls;

    Qt::MouseButtons held;
    Qt::KeyboardModifiers modifiers;
    QPointF pointer;
    // Who gets the pointer while a button is held: the window under it at
    // the first press.
    Grab grab = Nobody;
    bool shown = true;
    bool active = true;
    std::int64_t time = 0;
};

WindowEvent nextEvent(Choices& choices, const Desk& desk);
// "move to (10, 20)": for reports.
std::string describe(const WindowEvent& event);

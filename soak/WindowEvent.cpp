// SPDX-License-Identifier: MIT
#include "WindowEvent.h"

#include <QKeySequence>
#include <cmath>
#include <limits>

namespace {

struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    char16_t text;
};

// Navigation, the keys that press buttons and options, editing and
// clipboard keys, and characters, digits among them, for the box.
const KeyStroke Keys[] = {
    {Qt::Key_Tab, {}, u'\t'},
    {Qt::Key_Backtab, Qt::ShiftModifier, 0},
    {Qt::Key_Up, {}, 0},
    {Qt::Key_Down, {}, 0},
    {Qt::Key_Down, {}, 0},
    {Qt::Key_Left, {}, 0},
    {Qt::Key_Right, {}, 0},
    {Qt::Key_Home, {}, 0},
    {Qt::Key_End, {}, 0},
    {Qt::Key_PageUp, {}, 0},
    {Qt::Key_PageDown, {}, 0},
    {Qt::Key_Up, Qt::ControlModifier, 0},
    {Qt::Key_Space, {}, u' '},
    {Qt::Key_Space, Qt::ControlModifier, u' '},
    {Qt::Key_Return, {}, u'\r'},
    {Qt::Key_Enter, Qt::KeypadModifier, u'\r'},
    {Qt::Key_Escape, {}, 0},
    {Qt::Key_Menu, {}, 0},
    {Qt::Key_Backspace, {}, u'\b'},
    {Qt::Key_Delete, {}, 0},
    {Qt::Key_A, Qt::ControlModifier, 0},
    {Qt::Key_C, Qt::ControlModifier, 0},
    {Qt::Key_V, Qt::ControlModifier, 0},
    {Qt::Key_X, Qt::ControlModifier, 0},
    {Qt::Key_Z, Qt::ControlModifier, 0},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0},
    {Qt::Key_Insert, Qt::ShiftModifier, 0},
    {Qt::Key_0, {}, u'0'},
    {Qt::Key_1, {}, u'1'},
    {Qt::Key_3, {}, u'3'},
    {Qt::Key_5, {}, u'5'},
    {Qt::Key_9, {}, u'9'},
    {Qt::Key_Minus, {}, u'-'},
    {Qt::Key_A, {}, u'a'},
    {Qt::Key_C, {}, u'c'},
    {Qt::Key_E, {}, u'e'},
    {0x010C, {}, u'\u010d'}, // č on a Czech layout: Qt names the key by its capital
};

// A point at a random place inside `area`, now and then between pixels as
// fine-grained devices report them.
QPointF inside(Choices& choices, const QRect& area)
{
    QPointF p = pointOf([&](int axis) {
        return axis == 0 ? area.left() + choices.below(area.width())
                         : area.top() + choices.below(area.height());
    });
    if (choices.oneIn(8))
        p += pointOf([&](int) { return choices.below(4) / 4.0; });
    return p;
}

// Far outside the window, as a grabbed pointer reports it from the other
// end of the desktop, and now and then beyond what any screen reaches.
QPointF farOff(Choices& choices)
{
    const auto coordinate = [&]() -> double {
        const double sign = choices.oneIn(2) ? -1 : 1;
        switch (choices.weighted({20, 4, 1, 1})) {
        case 0: return sign * (1000 + choices.below(40000));
        case 1: return sign * (1 << 20) * (1 + choices.below(8));
        case 2: return sign * (double(std::numeric_limits<int>::max()) + choices.below(3) - 1);
        default: return sign * 1e12;
        }
    };
    return pointOf([&](int) { return coordinate(); });
}

// Where a jump of the pointer lands: mostly on the surface, its edges and the
// controls, sometimes elsewhere in the window or outside it.
QPointF target(Choices& choices, const Desk& desk)
{
    switch (choices.weighted({50, 10, 25, 6, 5, 4})) {
    case 0: return inside(choices, desk.surface);
    case 1: return inside(choices, desk.surface.adjusted(-6, -6, 6, 6));
    case 2: return inside(choices, desk.controls[choices.below(Desk::ControlCount)]);
    case 3: return inside(choices, desk.window);
    case 4: return inside(choices, desk.window.adjusted(-200, -200, 200, 200));
    default: return farOff(choices);
    }
}

// A short step, as the pointer moves between two reports in a drag.
QPointF step(Choices& choices, const Desk& desk)
{
    const auto delta = [&] { return double(choices.below(49) - 24); };
    QPointF p = desk.pointer + pointOf([&](int) { return delta(); });
    // A step from far off lands back on the desktop.
    if (std::abs(p.x()) > 1e5 || std::abs(p.y()) > 1e5)
        p = inside(choices, desk.surface);
    return p;
}

// Among `among`, which must not be empty: the left button most often.
Qt::MouseButton pickButton(Choices& choices, Qt::MouseButtons among)
{
    const auto weight = [&](Qt::MouseButton button, int w) { return among & button ? w : 0; };
    return std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[choices.weighted(
        {weight(Qt::LeftButton, 6), weight(Qt::RightButton, 3), weight(Qt::MiddleButton, 1)})];
}

constexpr Qt::MouseButtons AllButtons = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

WindowEvent press(Choices& choices, const Desk& desk)
{
    WindowEvent event;
    event.kind = WindowEvent::Press;
    event.button = pickButton(choices, AllButtons & ~desk.held);
    if (choices.oneIn(10))
        event.modifiers = choices.oneIn(2) ? Qt::ShiftModifier : Qt::ControlModifier;
    return event;
}

WindowEvent release(Choices& choices, const Desk& desk)
{
    WindowEvent event;
    event.kind = WindowEvent::Release;
    event.button = pickButton(choices, desk.held);
    return event;
}

} // namespace

WindowEvent nextEvent(Choices& choices, const Desk& desk)
{
    WindowEvent event;
    // A window put away comes back soon.
    if (!desk.shown && choices.oneIn(20)) {
        event.kind = WindowEvent::Show;
    } else if (!desk.active && choices.oneIn(20)) {
        event.kind = WindowEvent::Activate;
    } else {
        enum { Step, Jump, PressOrRelease, Key, Tick, LoopTurn, Hide, Activation };
        switch (choices.weighted({400, 80, 240, 120, 80, 10, 3, 8})) {
        case Step:
            event.kind = WindowEvent::Move;
            event.at = step(choices, desk);
            break;
        case Jump:
            event.kind = WindowEvent::Move;
            event.at = target(choices, desk);
            break;
        case PressOrRelease: {
            const bool pressing = desk.held == Qt::NoButton
                || (desk.held != AllButtons && choices.below(4) == 0);
            event = pressing ? press(choices, desk) : release(choices, desk);
            break;
        }
        case Key: {
            const KeyStroke& k = Keys[choices.below(int(std::size(Keys)))];
            event.kind = WindowEvent::Key;
            event.key = k.key;
            event.modifiers = k.modifiers;
            event.text = k.text;
            break;
        }
        case Tick: event.kind = WindowEvent::Tick; break;
        case LoopTurn: event.kind = WindowEvent::LoopTurn; break;
        case Hide: event.kind = desk.shown ? WindowEvent::Hide : WindowEvent::Show; break;
        default: event.kind = desk.active ? WindowEvent::Deactivate : WindowEvent::Activate; break;
        }
    }
    // Quick presses on one spot make double clicks.
    event.pause = choices.oneIn(8) ? 300 + choices.below(400) : 1 + choices.below(30);
    return event;
}

std::string describe(const WindowEvent& event)
{
    const auto button = [&] {
        switch (event.button) {
        case Qt::LeftButton: return std::string("left");
        case Qt::RightButton: return std::string("right");
        case Qt::MiddleButton: return std::string("middle");
        default: return std::string("no");
        }
    };
    const auto modifiers = [&] {
        return event.modifiers == Qt::NoModifier
            ? std::string()
            : QKeySequence(event.modifiers.toInt()).toString().toStdString();
    };
    switch (event.kind) {
    case WindowEvent::Press: return "press " + modifiers() + button() + " button";
    case WindowEvent::Release: return "release " + button() + " button";
    case WindowEvent::Move:
        return "move to (" + QString::number(event.at.x(), 'g', 15).toStdString() + ", "
            + QString::number(event.at.y(), 'g', 15).toStdString() + ")";
    case WindowEvent::Key:
        return "key " + QKeySequence(QKeyCombination(event.modifiers, Qt::Key(event.key)))
                            .toString()
                            .toStdString()
            + (event.text ? " \"" + QString(QChar(event.text)).toStdString() + "\"" : "");
    case WindowEvent::Tick: return "timer tick";
    case WindowEvent::Hide: return "window minimised";
    case WindowEvent::Show: return "window restored";
    case WindowEvent::Deactivate: return "another window activated";
    case WindowEvent::Activate: return "window activated";
    case WindowEvent::LoopTurn: return "event loop runs dry";
    }
    return "unknown event";
}

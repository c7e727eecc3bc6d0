// SPDX-License-Identifier: MIT
#include "CheckedSession.h"

#include "Fonts.h"
#include "Violation.h"

#include <algorithm>

namespace {
const QSize SurfaceSize(849, 377);
const QRect WholeSurface(QPoint(0, 0), SurfaceSize);
constexpr int StartThickness = 10;
constexpr int LargestThickness = 10;
constexpr TColor RandomColors = 1000000;
}

CheckedSession::CheckedSession(ByteReader& bytes)
    : canvas_(SurfaceSize, msSansSerif(11)), random_(bytes), surface_(pen_, canvas_, tools_),
      controls_(pen_, dialog_, timer_, box_, random_), watch_(canvas_)
{
    box_.text = std::to_string(StartThickness);
    box_.changed = [this] { controls_.showThickness(); };
    watch_.startEvent();
    surface_.writeTitle();
    watch_.verify(WholeSurface, [] { return std::string("the title at start-up"); });
    pen_.Thickness = StartThickness;
}

void CheckedSession::apply(const Event& event)
{
    const QRect asked = askedArea(event);
    const TColor colorBefore = pen_.CurrentColor;
    watch_.startEvent();
    deliver(event);
    watch_.verify(asked, [&] { return describe(event); });
    checkPen(event, colorBefore);
    ++events_;
}

// Only a press with the squares tool, a move while drawing with a tool, and
// the wipe put anything on the surface. A stamp covers its box and the pen
// half its width around it; a line, the box spanned by its ends and as much
// around it; one pixel more allows for rounding.
QRect CheckedSession::askedArea(const Event& event) const
{
    const Coord reach = canvasPenWidth_ / 2 + 1;
    const auto around = [&](Coord left, Coord top, Coord right, Coord bottom) {
        const auto pulledIn = [](Coord v, int size) { return int(std::clamp<Coord>(v, -1, size)); };
        return QRect(QPoint(pulledIn(left - reach, SurfaceSize.width()),
                            pulledIn(top - reach, SurfaceSize.height())),
                     QPoint(pulledIn(right + reach, SurfaceSize.width()),
                            pulledIn(bottom + reach, SurfaceSize.height())));
    };
    const Coord x = event.x, y = event.y;
    const Coord side = 5 * Coord{pen_.Thickness};
    const int tool = tools_.index;
    switch (event.kind) {
    case Event::Press:
        return tool == SurfaceTools::Squares ? around(x, y, x + side, y + side) : QRect();
    case Event::Move:
        if (!pen_.Drawing || tool == SurfaceTools::None)
            return QRect();
        if (tool == SurfaceTools::Line)
            return around(std::min(canvas_.penX(), x), std::min(canvas_.penY(), y),
                          std::max(canvas_.penX(), x), std::max(canvas_.penY(), y));
        return around(x, y, x + side, y + side);
    case Event::Wipe: return WholeSurface;
    default: return QRect();
    }
}

void CheckedSession::deliver(const Event& event)
{
    switch (event.kind) {
    case Event::Press:
        surface_.press(event.x, event.y);
        drawingExpected_ = true;
        canvasPenWidth_ = pen_.Thickness;
        break;
    case Event::Move: surface_.move(event.x, event.y); break;
    case Event::Release:
        surface_.release();
        drawingExpected_ = false;
        break;
    case Event::SelectTool: tools_.index = event.tool; break;
    case Event::Wipe: surface_.wipe(); break;
    case Event::Tick:
        if (timer_.enabled)
            controls_.pickRandomPen();
        break;
    case Event::ConfirmColor:
        dialog_.confirms = true;
        dialog_.offered = event.color;
        controls_.chooseColor();
        break;
    case Event::CancelColor:
        dialog_.confirms = false;
        controls_.chooseColor();
        break;
    case Event::Type: box_.SetText(event.text); break;
    case Event::RandomOn: controls_.randomModeOn(); break;
    case Event::RandomOff: controls_.randomModeOff(); break;
    case Event::KindCount: break;
    }
}

// The box starts showing the start thickness and every tick and every typed
// change puts the thickness back, so it shows the thickness after any event.
void CheckedSession::checkPen(const Event& event, TColor colorBefore) const
{
    if (pen_.Drawing != drawingExpected_)
        violation("%s: Drawing is %d, not %d", describe(event).c_str(), pen_.Drawing,
                  drawingExpected_);
    if (pen_.Thickness < 0 || pen_.Thickness > LargestThickness)
        violation("%s: thickness %d", describe(event).c_str(), pen_.Thickness);
    if (box_.text != std::to_string(pen_.Thickness))
        violation("%s: the box shows \"%s\" for thickness %d", describe(event).c_str(),
                  box_.text.c_str(), pen_.Thickness);
    checkColor(event, colorBefore);
}

// A confirmed colour becomes the pen's, a tick picks one below 1000000, and
// nothing else touches it.
void CheckedSession::checkColor(const Event& event, TColor colorBefore) const
{
    const TColor color = pen_.CurrentColor;
    const bool ticked = event.kind == Event::Tick && timer_.enabled;
    if (event.kind == Event::ConfirmColor ? color != event.color
        : ticked                          ? color >= RandomColors
                                          : color != colorBefore)
        violation("%s: pen colour %06x, was %06x", describe(event).c_str(), color, colorBefore);
}

std::string CheckedSession::describe(const Event& event) const
{
    return ::describe(events_, event);
}

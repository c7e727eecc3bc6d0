// SPDX-License-Identifier: MIT
#pragma once

// The program's windows as a screenshot shows them where Qt draws their
// decorations itself (mutter draws none for Wayland clients, and Debian's
// Qt has only its "bradient" plugin): borders and title bar in the window's
// own face colour, the same for every window, so a window is found by that
// colour and by what it holds. Pure functions of the picture, so that saved
// screenshots test them. Sizes are Qt's, in logical pixels, measured from
// screenshots; the picture is in the output's own pixels, `scale` times as
// large.

#include "Desktop.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

namespace QtDecorations {

inline constexpr int BorderWidth = 3;
inline constexpr int TitleBarHeight = 30;

// A decorated window's client within its frame, in logical pixels.
inline QRect clientOf(const QRect& frame)
{
    return frame.adjusted(BorderWidth, TitleBarHeight, -BorderWidth, -BorderWidth);
}

// Where on the frame's title bar a press moves the window, maximises it or
// closes it.
QPoint titleBarPoint(const QRect& frame, Desktop::TitleBarAction action);

// The main window found in a picture, and the drawing surface it was found
// by and its frame, in the picture's pixels; `origin` is where the layout's
// logical pixels start on a doubled screen, which may put a window at an
// odd pixel.
struct MainWindowInPicture {
    DesktopWindow window;
    QRect surface, frame;
    QPoint origin;
};

// The main window, found by its drawing surface framed in the face colour.
// A dialog over the window may hide the face colour around the surface:
// then `lastSurface`, where it was found before, serves while the window's
// title bar still shows there, since the window does not move while its
// dialog is open.
std::optional<MainWindowInPicture> findMainWindow(const QImage& picture, int scale,
                                                  const std::optional<QRect>& lastSurface);

// Another decorated window than the one whose frame is `mainFrame` (in the
// picture's pixels, or null): the colour dialog, in logical pixels from
// `origin`.
std::optional<DesktopWindow> findDialog(const QImage& picture, int scale, QPoint origin,
                                        const QRect& mainFrame);

} // namespace QtDecorations

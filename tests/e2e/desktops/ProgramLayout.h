// SPDX-License-Identifier: MIT
#pragma once

// The window's layout as the end-to-end tests find and read it: the
// controls' rectangles in the client, the texts that show the window is
// painted, the tools in the list's order.

#include "SurfaceTools.h"
#include "Unit1Layout.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

constexpr QRect rectOf(const Unit1Layout::Placement& control)
{
    return {control.Left, control.Top, control.Width, control.Height};
}

// All of these are at scale 1 and grow with the scale factor.
inline constexpr QSize ClientSize = Unit1Layout::OuterFrame.size();
inline constexpr QRect SurfaceInClient = rectOf(Unit1Layout::Image1);
// Bare background of the window, near its bottom-right corner.
inline constexpr QPoint BackgroundInClient{ClientSize.width() - 5, ClientSize.height() - 5};
// On the surface; the size is the title's in the window's font.
inline constexpr QRect TitleArea{int(SurfaceTools::TitleLeft), 0, 41, 14};

inline constexpr QRect Button1 = rectOf(Unit1Layout::Button1);
inline constexpr QRect Button2 = rectOf(Unit1Layout::Button2);
inline constexpr QRect ListBox1 = rectOf(Unit1Layout::ListBox1);
inline constexpr QRect RadioButton1 = rectOf(Unit1Layout::RadioButton1);
inline constexpr QRect RadioButton2 = rectOf(Unit1Layout::RadioButton2);
inline constexpr QRect Edit1 = rectOf(Unit1Layout::Edit1);
inline constexpr int ListItemHeight = Unit1Layout::ListBox1ItemHeight;

// The labels' large texts reach past their own rectangles.
inline constexpr QRect Label1TextArea = rectOf(Unit1Layout::Label1).adjusted(-6, -6, 21, 2);
inline constexpr QRect Label2TextArea = rectOf(Unit1Layout::Label2).adjusted(-20, -6, 4, 4);

// Rectangles of the client that hold one text each and nothing else dark,
// at scale 1. The radio buttons' round indicators are left out.
struct TextArea {
    const char* name;
    QRect rect;
};
inline const TextArea TextAreas[] = {
    {"Změnit barvu", Button1.adjusted(3, 3, -3, -3)},
    {"Smazat plátno", Button2.adjusted(3, 3, -3, -3)},
    {"list items", ListBox1.adjusted(3, 3, -3, -3)},
    {"Ano", RadioButton1.adjusted(20, 0, 0, 0)},
    {"Ne", RadioButton2.adjusted(20, 0, 0, 0)},
    {"Náhodně?", Label1TextArea},
    {"tlouštka:", Label2TextArea},
    {"title", TitleArea.translated(SurfaceInClient.topLeft())},
};

// In the order of the list's rows.
enum class Tool { Line, Squares, Ellipses };

// The pen reaches at most this far from the middle of a line: half of the
// widest pen (9) and a pixel and a half of rounding.
inline constexpr double LineReach = 6;

QRect scaled(const QRect& r, int scale);

// Client points just past the surface's top, bottom and right edges, every
// 8 pixels along them: where the window's background begins.
QList<QPoint> aroundSurface(int scale = 1);

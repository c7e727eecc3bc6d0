// SPDX-License-Identifier: MIT
#pragma once

// The designed layout of the main window, in pixels of its client area.

#include <QRect>

namespace Unit1Layout {

struct Placement {
    int Left, Top, Width, Height;
    const char* Text; // UTF-8
    int FontHeight;   // own character height in pixels; 0 inherits the window's
};

inline constexpr QRect OuterFrame{192, 107, 870, 640};
inline constexpr const char* Caption = "Form1";
inline constexpr int FontHeight = 11;

inline constexpr Placement Image1{0, 24, 849, 377, nullptr, 0};
inline constexpr Placement Label1{696, 416, 148, 37, "Náhodně?", 32};
inline constexpr Placement Label2{320, 496, 67, 24, "tlouštka:", 19};
inline constexpr Placement Button1{8, 416, 233, 65, "Změnit barvu", 0};
inline constexpr Placement RadioButton1{704, 456, 113, 25, "Ano", 0};
inline constexpr Placement RadioButton2{704, 480, 113, 33, "Ne", 0};
inline constexpr Placement Button2{248, 416, 249, 65, "Smazat plátno", 0};
inline constexpr Placement ListBox1{504, 416, 161, 97, nullptr, 0};
inline constexpr Placement Edit1{392, 488, 89, 32, "10", 19};

inline constexpr const char* ListBox1Items[] = {"cara", "ctverce", "elipsa"};
inline constexpr int ListBox1ItemHeight = 13;

inline constexpr int Timer1DefaultInterval = 1000;

} // namespace Unit1Layout

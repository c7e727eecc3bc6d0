// SPDX-License-Identifier: MIT
#pragma once

#include "ByteDrivenControls.h"
#include "ByteReader.h"
#include "Event.h"
#include "PenControls.h"
#include "RasterCanvas.h"
#include "RasterWatch.h"
#include "SurfaceTools.h"

// The painting handlers wired as the window wires them, over the real raster
// canvas and stand-in controls, starting as the window starts. Every event
// is followed by a check of every invariant; a broken one stops the process.
class CheckedSession {
public:
    // Ticks draw their random values from `bytes`, between the events.
    explicit CheckedSession(ByteReader& bytes);

    void apply(const Event& event);

private:
    QRect askedArea(const Event& event) const;
    void deliver(const Event& event);
    void checkPen(const Event& event, TColor colorBefore) const;
    void checkColor(const Event& event, TColor colorBefore) const;
    std::string describe(const Event& event) const;

    PenState pen_;
    RasterCanvas canvas_;
    FakeToolList tools_;
    FakeTextBox box_;
    FakeColorChooser dialog_;
    FakeTimer timer_;
    ByteRandom random_;
    SurfaceTools surface_;
    PenControls controls_;
    RasterWatch watch_;
    bool drawingExpected_ = false;
    int canvasPenWidth_ = 1; // the canvas starts with a one-pixel pen
    int events_ = 0;
};

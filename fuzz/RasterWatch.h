// SPDX-License-Identifier: MIT
#pragma once

#include "RasterCanvas.h"

#include <QRect>
#include <functional>
#include <string>
#include <vector>

// Watches the canvas's raster from one event to the next: every pixel that
// changed must lie inside the area the event asked for, and inside a
// rectangle the canvas reported for that event, since the surface repaints
// only those.
class RasterWatch {
public:
    explicit RasterWatch(RasterCanvas& canvas);

    void startEvent();
    // `asked`: where the event may paint, empty when nowhere. `event` names
    // the event, called only to report a broken invariant.
    void verify(const QRect& asked, const std::function<std::string()>& event);

private:
    struct Span {
        int left, right; // right excluded
    };
    void verifyRow(int y, const QRect& asked, const std::function<std::string()>& event);
    void verifyUnchanged(int y, Span span, const char* why,
                         const std::function<std::string()>& event) const;

    const QImage& image_;
    QSize size_;
    QImage before_;
    std::vector<QRect> reports_;
    std::vector<Span> reportedSpans_;
};

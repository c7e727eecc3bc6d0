// SPDX-License-Identifier: MIT
#include "RasterWatch.h"

#include "Violation.h"

#include <algorithm>
#include <cstring>

namespace {

// Checks after each event that the canvas changed only pixels it was allowed to change. The
// canvas's listener collects the rectangles reported since startEvent(), and verify() compares the
// live raster with a private copy from the previous check. A changed row must differ only inside
// the asked area and inside the reported rectangles; the first pixel that breaks this goes to
// violation(), which does not return. Call startEvent() before each event, or older reports would
// excuse new changes.
const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

} // namespace

RasterWatch::RasterWatch(RasterCanvas& canvas)
    : image_(canvas.image()), size_(image_.size()), before_(image_.copy())
{
    // An event reports at most a few rectangles; reserving keeps the
    // allocations of a replayed input the same as the first time.
    reports_.reserve(8);
    reportedSpans_.reserve(8);
    // The listener captures this object's address, so the watch must stay in place for as long as
    // the canvas may call it.
    canvas.setChangeListener([this](const QRect& rect) { reports_.push_back(rect); });
}

void RasterWatch::startEvent()
{
    reports_.clear();
}

// Whole rows are compared first, as most rows of most events are untouched;
// in a changed row only the stretches outside every report are compared.
void RasterWatch::verify(const QRect& asked, const std::function<std::string()>& event)
{
    // Checked first because the row comparisons below rely on the old width, height and four-byte
    // pixels.
    if (image_.size() != size_ || image_.format() != QImage::Format_RGB32)
        violation("%s: the raster became %dx%d, format %d", event().c_str(), image_.width(),
                  image_.height(), int(image_.format()));
    for (const QRect& r : reports_) {
        if (r.isEmpty() || !image_.rect().contains(r))
            violation("%s: reported %d,%d %dx%d, not a part of the raster", event().c_str(), r.x(),
                      r.y(), r.width(), r.height());
    }
    const std::size_t rowBytes = static_cast<std::size_t>(size_.width()) * sizeof(QRgb);
    for (int y = 0; y < size_.height(); ++y) {
        if (std::memcmp(row(before_, y), row(image_, y), rowBytes) == 0)
            continue;
        // An empty asked area intersects to top 0 and bottom -1, so every row counts as outside
        // it.
        verifyRow(y, asked & image_.rect(), event);
        // Brings the copy up to date for the next event; rows that compared equal need no copying.
        std::memcpy(before_.scanLine(y), row(image_, y), rowBytes);
    }
}

void RasterWatch::verifyRow(int y, const QRect& asked, const std::function<std::string()>& event)
{
    const char* unasked = "outside the area the event asked for";
    if (y < asked.top() || y > asked.bottom()) {
        verifyUnchanged(y, {0, size_.width()}, unasked, event);
        return;
    }
    verifyUnchanged(y, {0, asked.left()}, unasked, event);
    verifyUnchanged(y, {asked.right() + 1, size_.width()}, unasked, event);

    reportedSpans_.clear();
    for (const QRect& r : reports_) {
        if (y >= r.top() && y <= r.bottom())
            reportedSpans_.push_back({r.left(), r.right() + 1});
    }
    std::sort(reportedSpans_.begin(), reportedSpans_.end(),
              [](Span a, Span b) { return a.left < b.left; });
    // x is the end of the stretch covered so far. With width 10 and spans 2-5 and 4-8, the
    // stretches compared are 0-2, an empty one at 5, and 8-10.
    int x = 0;
    for (const Span span : reportedSpans_) {
        verifyUnchanged(y, {x, std::max(x, span.left)}, "outside every reported rectangle", event);
        x = std::max(x, span.right);
    }
    verifyUnchanged(y, {x, size_.width()}, "outside every reported rectangle", event);
}

void RasterWatch::verifyUnchanged(int y, Span span, const char* why,
                                  const std::function<std::string()>& event) const
{
    const QRgb* before = row(before_, y);
    const QRgb* after = row(image_, y);
    const std::size_t bytes = static_cast<std::size_t>(span.right - span.left) * sizeof(QRgb);
    if (bytes == 0 || std::memcmp(before + span.left, after + span.left, bytes) == 0)
        return;
    // The scan needs no bound, since memcmp has already found a difference inside the span.
    int x = span.left;
    while (before[x] == after[x])
        ++x;
    violation("%s: painted pixel %d,%d (%08x -> %08x), %s", event().c_str(), x, y, before[x],
              after[x], why);
}

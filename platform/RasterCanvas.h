// SPDX-License-Identifier: MIT
#pragma once

#include "Canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>

// A canvas over a white raster of fixed size. It draws with a pen whose
// colour and width the handlers set, a white brush and a fixed black font,
// and reports the rectangle each operation changed.
class RasterCanvas final : public Canvas {
public:
    RasterCanvas(QSize size, const QFont& font);

    const QImage& image() const { return image_; }
    // Called after every operation with the raster area it changed.
    void setChangeListener(std::function<void(const QRect&)> listener);

    Coord Width() const override { return image_.width(); }
    Coord Height() const override { return image_.height(); }
    void MoveTo(Coord x, Coord y) override;
    void LineTo(Coord x, Coord y) override;
    void Rectangle(Coord x1, Coord y1, Coord x2, Coord y2) override;
    void Ellipse(Coord x1, Coord y1, Coord x2, Coord y2) override;
    void TextOut(Coord x, Coord y, std::string_view utf8Text) override;
    void SetPenColor(TColor color) override;
    void SetPenWidth(int width) override;

    Coord penX() const { return penX_; }
    Coord penY() const { return penY_; }

private:
    struct Box {
        Coord left, top, right, bottom; // right and bottom excluded
    };
    static Box normalized(Coord x1, Coord y1, Coord x2, Coord y2);
    bool isWide() const { return penWidth_ > 1; }
    // The part of the raster that drawing `box` with the pen may touch;
    // nothing for a box of no size.
    QRect reach(const Box& box) const;
    void fill(const Box& box, QRgb rgb);
    void fillRow(int y, int x0, int x1, QRgb rgb);
    double evenWidthShift() const;
    // Draws a segment with the wide pen; returns the area it covered.
    QRect strokeSegment(QPointF a, QPointF b);
    void changed(const QRect& rect);

    QImage image_;
    QFont font_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    Coord penX_ = 0;
    Coord penY_ = 0;
    std::function<void(const QRect&)> listener_;
};

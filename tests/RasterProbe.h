// SPDX-License-Identifier: MIT
#pragma once

// Reading a raster back in tests.

#include <QImage>
#include <QRect>

inline const QRgb White = qRgb(255, 255, 255);
inline const QRgb Black = qRgb(0, 0, 0);

inline QRgb pixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

inline bool isPainted(const QImage& image, int x, int y)
{
    return pixelAt(image, x, y) != White;
}

// The bounding box of every pixel that is not white; empty when all are.
inline QRect paintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isPainted(image, x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

inline int countPainted(const QImage& image, const QRect& within)
{
    int count = 0;
    const QRect r = within & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += isPainted(image, x, y) ? 1 : 0;
    return count;
}

// The bounding box of the pixels that differ between two rasters.
inline QRect changedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (pixelAt(before, x, y) != pixelAt(after, x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

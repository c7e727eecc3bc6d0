// SPDX-License-Identifier: MIT
#include "QtDecoratedWindows.h"

#include "Unit1Layout.h"

#include <QSet>

namespace QtDecorations {

namespace {

// Where the drawing surface lies in the main window's client.
constexpr QPoint SurfaceInClientTopLeft{Unit1Layout::Image1.Left, Unit1Layout::Image1.Top};
constexpr QSize SurfaceInClientSize{Unit1Layout::Image1.Width, Unit1Layout::Image1.Height};

const QRgb Face = qRgb(239, 239, 239);
// Title bar buttons' centres from the frame's right edge and top.
constexpr QPoint CloseFromTopRight{-17, 15};
constexpr QPoint MaximiseFromTopRight{-39, 15};
// Where a press on the title bar moves the window: between the icon and the
// title, away from both.
constexpr QPoint MoveFromTopLeft{60, 15};
// The close button's cross, drawn black on the window with the keyboard and
// grey on the others.
constexpr QRect CloseGlyphFromTopRight{-22, 8, 15, 14};

class Screen {
public:
    explicit Screen(const QImage& image)
        : image_(image)
    {
    }
    bool face(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < image_.width() && y < image_.height()
            && (reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] | 0xFF000000) == Face;
    }
    const QImage& image() const { return image_; }

private:
    const QImage& image_;
};

// How much of the ring `gap` pixels outside `r` is bare window face: around
// the drawing surface all of it, less what another window covers.
double faceAround(const Screen& screen, const QRect& r, int gap)
{
    const QRect ring = r.adjusted(-gap, -gap, gap, gap);
    int face = 0, all = 0;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        face += screen.face(x, ring.top()) + screen.face(x, ring.bottom());
        all += 2;
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        face += screen.face(ring.left(), y) + screen.face(ring.right(), y);
        all += 2;
    }
    return double(face) / all;
}

// The drawing surface: the one rectangle of its size framed by the face
// colour. Strokes stay inside it, and a dialog covers a corner at most, so
// either its top left or its bottom right corner shows.
std::optional<QRect> findSurface(const Screen& screen, QSize size)
{
    const QImage& image = screen.image();
    QSet<quint64> tried;
    std::optional<QRect> best;
    double bestScore = 0.6;
    const auto consider = [&](QPoint topLeft) {
        const quint64 key = (quint64(quint32(topLeft.x())) << 32) | quint32(topLeft.y());
        if (tried.contains(key))
            return;
        tried.insert(key);
        const QRect r(topLeft, size);
        const double score = faceAround(screen, r, 1);
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (screen.face(x, y))
                continue;
            if (screen.face(x - 1, y) && screen.face(x, y - 1) && screen.face(x - 1, y - 1))
                consider({x, y});
            if (screen.face(x + 1, y) && screen.face(x, y + 1) && screen.face(x + 1, y + 1))
                consider(QPoint(x, y) - QPoint(size.width() - 1, size.height() - 1));
        }
    return best;
}

// Extends from `from` in steps of `step` while the face colour lasts; the
// last point on it.
QPoint lastFace(const Screen& screen, QPoint from, QPoint step)
{
    QPoint p = from;
    while (screen.face(p.x() + step.x(), p.y() + step.y()))
        p += step;
    return p;
}

// The pixels of the close button's cross darker than `below` (the sum of
// red, green and blue): Qt's title bar around it is the face colour, the
// cross black on the window with the keyboard and grey on the others.
int closeGlyphPixels(const Screen& screen, const QRect& frame, int scale, int below)
{
    const QRect glyph(frame.right() + 1 + CloseGlyphFromTopRight.x() * scale,
                      frame.top() + CloseGlyphFromTopRight.y() * scale,
                      CloseGlyphFromTopRight.width() * scale,
                      CloseGlyphFromTopRight.height() * scale);
    const QRect r = glyph & screen.image().rect();
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = screen.image().pixel(x, y);
            dark += qRed(c) + qGreen(c) + qBlue(c) < below ? 1 : 0;
        }
    return dark;
}

// The grey cross of a window without the keyboard is light (each channel
// about 190 to 205, the face 239): a dialog's first frames show it so.
bool closeGlyphShows(const Screen& screen, const QRect& frame, int scale)
{
    return closeGlyphPixels(screen, frame, scale, 660) >= 10 * scale;
}

bool closeGlyphIsBlack(const Screen& screen, const QRect& frame, int scale)
{
    return closeGlyphPixels(screen, frame, scale, 200) > 0;
}

QRect logical(const QRect& device, int scale, QPoint origin)
{
    return QRect((device.topLeft() - origin) / scale, device.size() / scale);
}

} // namespace

QPoint titleBarPoint(const QRect& frame, Desktop::TitleBarAction action)
{
    const QPoint topRight(frame.right() + 1, frame.top());
    switch (action) {
    case Desktop::TitleBarAction::Move:
        return frame.topLeft() + MoveFromTopLeft;
    case Desktop::TitleBarAction::Maximise:
        return topRight + MaximiseFromTopRight;
    case Desktop::TitleBarAction::Close:
        return topRight + CloseFromTopRight;
    }
    return {};
}

std::optional<MainWindowInPicture> findMainWindow(const QImage& picture, int scale,
                                                  const std::optional<QRect>& lastSurface)
{
    const Screen on(picture);
    const int s = scale;
    const QSize surfaceSize = QSize(SurfaceInClientSize) * s;
    std::optional<QRect> surface = findSurface(on, surfaceSize);
    // The window's title bar must still be where it was, left of where the
    // dialog would cover it.
    const auto titleBarShows = [&](const QRect& r) {
        const QPoint bar = r.topLeft() - SurfaceInClientTopLeft * s - QPoint(0, 5 * s);
        for (int dx = 0; dx < 8 * s; ++dx)
            if (!on.face(bar.x() + dx, bar.y()))
                return false;
        return true;
    };
    if (!surface && lastSurface && lastSurface->size() == surfaceSize
        && titleBarShows(*lastSurface))
        surface = lastSurface;
    if (!surface)
        return std::nullopt;

    MainWindowInPicture found;
    found.surface = *surface;
    const QPoint clientTopLeft = surface->topLeft() - SurfaceInClientTopLeft * s;
    const QPoint frameTopLeft = clientTopLeft - QPoint(BorderWidth, TitleBarHeight) * s;
    // The right border, along a row of the client above the surface, and
    // down it to the bottom border.
    const QPoint right
        = lastFace(on, {surface->right() + 1 + s, clientTopLeft.y() + 4 * s}, {1, 0});
    // The border's outer column ends short of the corner; the client's bare
    // strip right of the surface runs down to the bottom border.
    const QPoint bottom = lastFace(on, {surface->right() + 4 * s, surface->bottom() + 1}, {0, 1});
    const QRect frame(frameTopLeft, QPoint(right.x(), bottom.y()));
    found.frame = frame;
    found.origin = QPoint(surface->x() % s, surface->y() % s);
    found.window.frame = logical(frame, s, found.origin);
    found.window.client = clientOf(found.window.frame);
    found.window.focused = closeGlyphIsBlack(on, frame, s);
    return found;
}

std::optional<DesktopWindow> findDialog(const QImage& picture, int scale, QPoint origin,
                                        const QRect& mainFrame)
{
    // A top left corner with the left border going down the title bar's
    // height and the title bar's top edge going right.
    const Screen on(picture);
    const int s = scale;
    for (int y = 0; y + TitleBarHeight * s < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int row = y + BorderWidth * s;
            if (!on.face(x, row) || on.face(x - 1, row)
                || (!mainFrame.isNull() && QPoint(x, y) == mainFrame.topLeft()))
                continue;
            if (!on.face(x + BorderWidth * s, y) || on.face(x + BorderWidth * s, y - 1))
                continue;
            bool border = true;
            for (int dy = BorderWidth * s; dy < TitleBarHeight * s && border; ++dy)
                for (int dx = 0; dx < BorderWidth * s && border; ++dx)
                    border = on.face(x + dx, y + dy);
            if (!border)
                continue;
            const QPoint r = lastFace(on, {x, y + 5 * s}, {1, 0});
            const QPoint b = lastFace(on, {x, y + BorderWidth * s}, {0, 1});
            const QRect candidate(QPoint(x, y), QPoint(r.x(), b.y()));
            // A window's title bar ends in its close button's cross; a
            // corner among the window's own controls does not.
            if (candidate.width() < 100 * s || candidate.height() < 100 * s
                || !closeGlyphShows(on, candidate, s))
                continue;
            DesktopWindow dialog;
            dialog.frame = logical(candidate, s, origin);
            dialog.client = clientOf(dialog.frame);
            dialog.focused = closeGlyphIsBlack(on, candidate, s);
            return dialog;
        }
    return std::nullopt;
}

} // namespace QtDecorations

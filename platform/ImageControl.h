// SPDX-License-Identifier: MIT
#pragma once

#include "RasterCanvas.h"

#include <QWidget>

// The drawing surface: shows its raster unscaled and reports every press,
// move and release of the pointer in surface coordinates.
//
// Every change goes into the raster at once and reaches the screen when the
// event loop has handled all the events waiting for it, just before it sleeps:
// a motion that arrives alone shows at once, and the motions of a burst, drawn
// one by one, show together in one repaint of the rectangle they changed.
//
// A stroke ends with the release of the pointer. When the release can no
// longer reach the surface (a modal dialog blocks the window, the window is
// hidden, a popup or another window takes the pointer), the surface reports
// the release itself, so that the pen does not stay down once the button is
// up. Another window taking only the keyboard ends nothing.
class ImageControl final : public QWidget {
    Q_OBJECT
public:
    ImageControl(QSize size, const QFont& canvasFont, QWidget* parent);

    RasterCanvas& Canvas() { return canvas_; }

signals:
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showChanges();
    void endStrokeWhoseReleaseIsLost();

    RasterCanvas canvas_;
    QRect unshown_;
    // A press has reached the surface and the release of every button not yet.
    bool buttonsHeld_ = false;
    QPoint lastPosition_;
};

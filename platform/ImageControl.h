#pragma once

#include "RasterCanvas.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The drawing surface: shows its raster unscaled and reports every press,
// move and release of the pointer in surface coordinates.
//
// Every change goes into the raster at once, but the screen is repainted at
// most once a display frame: a fast mouse reports several positions a frame,
// and repainting after each would cost more than drawing them.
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
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void changed(const QRect& rect);
    void repaintChanges();

    RasterCanvas canvas_;
    QRect unpainted_;
    QTimer frameTimer_;
    QElapsedTimer sinceRepaint_;
};

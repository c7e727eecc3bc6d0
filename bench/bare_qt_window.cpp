// SPDX-License-Identifier: MIT
// The yardstick of the whole-process benchmark: a bare Qt window of the
// surface's size at the window's place, which draws a segment into an image
// at every move of a held button and repaints the segment's rectangle, as
// simple Qt paint programs do.

#include "Unit1Layout.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

class Surface final : public QWidget {
public:
    Surface() : image_(Unit1Layout::Image1.Width, Unit1Layout::Image1.Height, QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        setFixedSize(image_.size());
        setWindowTitle(Unit1Layout::Caption);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter(this).drawImage(e->rect(), image_, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { last_ = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        QPainter(&image_).drawLine(last_, p);
        update(QRect(last_, p).normalized().adjusted(-1, -1, 1, 1));
        last_ = p;
    }

private:
    QImage image_;
    QPoint last_;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Surface surface;
    surface.move(Unit1Layout::OuterFrame.topLeft());
    surface.show();
    return QApplication::exec();
}

// SPDX-License-Identifier: MIT
// The yardsticks of the whole-process benchmarks: bare Qt windows at the
// window's place, each with a surface of the surface's size, which draws a
// segment into an image at every move of a held button and repaints the
// segment's rectangle, as simple Qt paint programs do.
//
//   bare_qt_window                  the surface alone is the window
//   bare_qt_window --text           the window's frame size, the surface at
//                                   its place, and a label and a button with
//                                   their texts: the floor of a Qt program
//                                   that draws text
//   bare_qt_window --ticking-label  as --text, and a timer changes the
//                                   label's digit ten times a second

#include "Unit1Layout.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

namespace L = Unit1Layout;

namespace {

class Surface final : public QWidget {
public:
    explicit Surface(QWidget* parent = nullptr)
        : QWidget(parent), image_(L::Image1.Width, L::Image1.Height, QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        setFixedSize(image_.size());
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

template <typename Control>
Control* placed(const L::Placement& p, QWidget* parent)
{
    auto* control = new Control(QString::fromUtf8(p.Text), parent);
    control->setGeometry(p.Left, p.Top, p.Width, p.Height);
    return control;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ticking = argc == 2 && std::strcmp(argv[1], "--ticking-label") == 0;
    const bool text = ticking || (argc == 2 && std::strcmp(argv[1], "--text") == 0);
    if (argc > 1 && !text) {
        std::fprintf(stderr, "usage: bare_qt_window [--text | --ticking-label]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget window;
    std::unique_ptr<Surface> alone;
    Surface* surface = text ? new Surface(&window) : (alone = std::make_unique<Surface>()).get();
    QWidget* shown = surface;
    QTimer ticks;
    if (text) {
        surface->move(L::Image1.Left, L::Image1.Top);
        placed<QPushButton>(L::Button1, &window);
        QLabel* label = placed<QLabel>(L::Label1, &window);
        window.setFixedSize(L::OuterFrame.size());
        shown = &window;
        if (ticking) {
            QObject::connect(&ticks, &QTimer::timeout, label, [label] {
                label->setText(QString::number(QRandomGenerator::global()->bounded(10)));
            });
            ticks.start(100);
        }
    }
    shown->setWindowTitle(L::Caption);
    shown->move(L::OuterFrame.topLeft());
    shown->show();
    return QApplication::exec();
}

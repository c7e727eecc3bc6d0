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
//   ... --pen N                     lines N pixels wide, with round ends
//                                   (one pixel without it)

#include "Unit1Layout.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace L = Unit1Layout;

namespace {

class Surface final : public QWidget {
public:
    Surface(int penWidth, QWidget* parent)
        : QWidget(parent), image_(L::Image1.Width, L::Image1.Height, QImage::Format_RGB32),
          pen_(Qt::black, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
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
        QPainter painter(&image_);
        painter.setPen(pen_);
        painter.drawLine(last_, p);
        const int reach = pen_.width() / 2 + 1;
        update(QRect(last_, p).normalized().adjusted(-reach, -reach, reach, reach));
        last_ = p;
    }

private:
    QImage image_;
    QPen pen_;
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
    bool text = false, ticking = false;
    int penWidth = 1;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--text")
            text = true;
        else if (arg == "--ticking-label")
            text = ticking = true;
        else if (arg == "--pen" && i + 1 < argc)
            understood = (penWidth = std::atoi(argv[++i])) > 0;
        else
            understood = false;
    }
    if (!understood) {
        std::fprintf(stderr, "usage: bare_qt_window [--text | --ticking-label] [--pen N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    // As in the program: every reported position is drawn, none merged with
    // the next (the xcb platform switches merging on as QApplication is
    // built), so that a window that falls behind does not do less work.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QWidget window;
    std::unique_ptr<Surface> alone;
    Surface* surface = text ? new Surface(penWidth, &window)
                            : (alone = std::make_unique<Surface>(penWidth, nullptr)).get();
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

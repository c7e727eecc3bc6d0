// SPDX-License-Identifier: MIT
#include "WindowSession.h"

#include "FakeControls.h"
#include "Fonts.h"
#include "Unit1.h"
#include "Unit1Layout.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Around each point the surface gets, where a misplaced stamp or line would
// land first.
constexpr int Neighbourhood = 16;
// The range the tick's thickness and colour come from.
constexpr int Thicknesses = 10;
constexpr TColor RandomColors = 1000000;

QRgb rgbOf(TColor color)
{
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

// The pixel a position falls in, held within int as the window system's
// positions always are.
Coord pixelOf(double v)
{
    return Coord(std::clamp(std::floor(v), double(INT_MIN), double(INT_MAX)));
}

// The box from (left, top) to (right, bottom), both included, grown by
// `margin` and held within the raster.
QRect boxOn(const QSize& raster, Coord left, Coord top, Coord right, Coord bottom, Coord margin)
{
    const auto held = [](Coord v, int size) { return int(std::clamp<Coord>(v, -1, size)); };
    return QRect(QPoint(held(left - margin, raster.width()), held(top - margin, raster.height())),
                 QPoint(held(right + margin, raster.width()), held(bottom + margin, raster.height())))
        & QRect(QPoint(), raster);
}

// "Kreslivo" at (400, 0) in the surface's font: its character cells and
// whatever of its letters reaches beyond them, and how it looks there, black
// on white. The line tool goes on from where the text ends.
Title titleOnSurface()
{
    const QFont font = msSansSerif(Unit1Layout::FontHeight);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("Kreslivo");
    const QPoint at(400, 0);
    const int advance = metrics.horizontalAdvance(text);
    const QRect area = QRect(at, QSize(advance, metrics.height()))
        | metrics.boundingRect(text).translated(at + QPoint(0, metrics.ascent()));
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(QPointF(at.x() - area.left(), at.y() - area.top() + metrics.ascent()), text);
    painter.end();
    return {area, at + QPoint(advance, 0), picture};
}

QRect areaOf(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

WindowSession::WindowSession(Choices& choices)
    : choices_(choices), form_([this] {
          auto random = std::make_unique<FakeRandom>();
          random_ = random.get();
          return std::make_unique<TForm1>(std::move(random));
      }()),
      raster_(form_->Image1->Canvas().image()), title_(titleOnSurface()),
      penX_(title_.end.x()), penY_(title_.end.y()), canvasColor_(qRgb(0, 0, 0))
{
    // Ticks come only as events of the stream, so that a run repeats.
    form_->Timer1->setInterval(INT_MAX);
    otherWindow_.setGeometry(1100, 850, 100, 100);
    otherWindow_.show();
    form_->show();
    form_->activateWindow();
    settle();

    desk_.window = QRect(QPoint(), form_->size());
    desk_.surface = areaOf(form_->Image1, form_.get());
    const QWidget* controls[] = {form_->Button1, form_->Button2, form_->RadioButton1,
                                 form_->RadioButton2, form_->ListBox1, form_->Edit1};
    for (int i = 0; i < Desk::ControlCount; ++i)
        desk_.controls[i] = areaOf(controls[i], form_.get());
    desk_.pointer = desk_.window.center();
    desk_.active = QApplication::activeWindow() == form_.get();

    // Watched from the application, as the colour dialog is made only when
    // first opened: it costs more to make than the rest of the window.
    qApp->installEventFilter(this);
    connect(form_->Button2, &QPushButton::clicked, this, [this] { receive(Receipt::Wipe); });
    receipts_.reserve(16);
    allowed_.reserve(16);
}

// The buttons still held are let go first, so that Qt's idea of them does
// not carry over to the next session in the process; the colour dialog a
// release over "Změnit barvu" opens is answered as any other, or it would
// wait for ever. The window then goes as the program's own does: closed,
// then destroyed. (A window destroyed while shown in the middle of a stroke
// ends the stroke from its base class's destructor, in handlers already
// gone.)
WindowSession::~WindowSession()
{
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (desk_.held & button) {
            desk_.held &= ~button;
            sendMouse(QEvent::MouseButtonRelease, button);
        }
    }
    qApp->removeEventFilter(this);
    form_->close();
}

// Lets the window system's queued events (activation, exposure) arrive.
void WindowSession::settle()
{
    QCoreApplication::processEvents();
}

std::string WindowSession::apply(const WindowEvent& event)
{
    if (!startChecked_) {
        startChecked_ = true;
        allowed_.clear();
        if (std::string broken = checkTitle(0); !broken.empty())
            return "at start-up, " + broken;
    }
    receipts_.clear();
    random_->ranges.clear();
    dialogConfirmed_ = false;
    deliver(event);
    desk_.active = QApplication::activeWindow() == form_.get();
    std::string broken = followReceipts();
    if (broken.empty())
        broken = checkPen(event);
    if (broken.empty())
        broken = checkControls();
    return broken;
}

std::string WindowSession::verifyWholeRaster()
{
    return raster_.verifyWhole({});
}

void WindowSession::deliver(const WindowEvent& event)
{
    desk_.time += event.pause;
    switch (event.kind) {
    case WindowEvent::Press:
        if (desk_.held == Qt::NoButton)
            desk_.grab = desk_.shown && QRectF(desk_.window).contains(desk_.pointer)
                ? Desk::TheWindow
                : Desk::AnotherWindow;
        desk_.held |= event.button;
        desk_.modifiers = event.modifiers;
        if (desk_.grab == Desk::TheWindow)
            sendMouse(QEvent::MouseButtonPress, event.button);
        break;
    case WindowEvent::Release:
        desk_.held &= ~event.button;
        if (desk_.grab == Desk::TheWindow)
            sendMouse(QEvent::MouseButtonRelease, event.button);
        if (desk_.held == Qt::NoButton)
            desk_.grab = Desk::Nobody;
        desk_.modifiers = {};
        break;
    case WindowEvent::Move:
        desk_.pointer = event.at;
        if (desk_.held != Qt::NoButton ? desk_.grab == Desk::TheWindow
                                       : desk_.shown && QRectF(desk_.window).contains(event.at))
            sendMouse(QEvent::MouseMove, Qt::NoButton);
        break;
    case WindowEvent::Key:
        if (desk_.shown && desk_.active)
            sendKey(event);
        break;
    case WindowEvent::Tick: tick(); break;
    case WindowEvent::Hide:
        form_->hide();
        settle();
        desk_.shown = false;
        // The window system ends a grab whose window goes away.
        if (desk_.grab == Desk::TheWindow)
            desk_.grab = Desk::AnotherWindow;
        break;
    case WindowEvent::Show:
        form_->show();
        settle();
        desk_.shown = true;
        break;
    case WindowEvent::Deactivate:
        otherWindow_.activateWindow();
        settle();
        break;
    // As a click on another window and back: Qt activates a window only
    // when the focus moves to it from another.
    case WindowEvent::Activate:
        otherWindow_.activateWindow();
        settle();
        form_->activateWindow();
        settle();
        break;
    case WindowEvent::LoopTurn: {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        break;
    }
    }
}

void WindowSession::sendMouse(QEvent::Type type, Qt::MouseButton button)
{
    QWindow* window = form_->windowHandle();
    qt_handleMouseEvent(window, desk_.pointer, window->mapToGlobal(desk_.pointer), desk_.held,
                        button, type, desk_.modifiers, int(desk_.time % INT_MAX));
}

void WindowSession::sendKey(const WindowEvent& event)
{
    const QString text = event.text ? QString(QChar(event.text)) : QString();
    qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyPress, event.key, event.modifiers, text);
    qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyRelease, event.key, event.modifiers, text);
    ++counts_.keys;
}

// A tick reaches the timer as the event loop would deliver it, and only
// while the timer runs.
void WindowSession::tick()
{
    QTimer* timer = form_->Timer1;
    if (!timer->isActive())
        return;
    tickValues_ = {choices_.next(), choices_.next()};
    random_->values = {tickValues_[0], tickValues_[1]};
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    ++counts_.ticks;
}

// The dialog waits in its own event loop; the answer is queued to it as it
// opens. Before answering, the pointer now and then moves over the surface,
// which the dialog blocks.
void WindowSession::answerDialog()
{
    QColorDialog& dialog = form_->ColorDialog1.dialog();
    if (choices_.oneIn(2)) {
        const QRect& surface = desk_.surface;
        desk_.pointer = pointOf([&](int axis) {
            return axis == 0 ? surface.left() + choices_.below(surface.width())
                             : surface.top() + choices_.below(surface.height());
        });
        sendMouse(QEvent::MouseMove, Qt::NoButton);
    }
    dialogConfirmed_ = choices_.below(3) != 0;
    dialogColor_ = choices_.next() & 0xFFFFFF;
    dialog.setCurrentColor(QColor(redOf(dialogColor_), greenOf(dialogColor_), blueOf(dialogColor_)));
    if (dialogConfirmed_) {
        dialog.accept();
        ++counts_.confirmed;
    } else {
        dialog.reject();
        ++counts_.cancelled;
    }
}

bool WindowSession::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == form_->Image1) {
        const auto mouse = [event] { return static_cast<const QMouseEvent*>(event); };
        switch (type) {
        case QEvent::MouseButtonDblClick: ++counts_.doubleClicks; [[fallthrough]];
        case QEvent::MouseButtonPress: receive(Receipt::Press, mouse()->position()); break;
        case QEvent::MouseMove:
            receive(Receipt::Move, mouse()->position(), mouse()->buttons());
            break;
        case QEvent::MouseButtonRelease: receive(Receipt::Release); break;
        default: break;
        }
    } else if (watched == form_.get()) {
        if (type == QEvent::Hide || type == QEvent::WindowBlocked)
            receive(Receipt::Lost);
    } else if (type == QEvent::Show && qobject_cast<QColorDialog*>(watched)) {
        QTimer::singleShot(0, this, &WindowSession::answerDialog);
    }
    return false;
}

void WindowSession::receive(Receipt::Kind kind, const QPointF& at, Qt::MouseButtons buttons)
{
    receipts_.push_back({kind, at, buttons, form_->ListBox1->ItemIndex()});
}

// Plays what reached the surface through the rules of the tools: where each
// press and move may paint and in which colours, whether a stroke is under
// way, the pen the canvas holds and where the line tool goes on from. Then
// the raster must show no other change. When the event painted once, the
// tool's mark must show where it starts.
std::string WindowSession::followReceipts()
{
    const QImage& image = form_->Image1->Canvas().image();
    const QSize size = image.size();
    allowed_.clear();
    QRect watched;
    int paintings = 0;
    // Where what paints after the last wipe begins in `allowed_`.
    std::optional<std::size_t> titleOverBy;
    std::optional<QPoint> mark;
    QRgb markColor = 0;
    const auto paint = [&](const Paint& p, std::optional<QPoint> startsAt) {
        allowed_.push_back(p);
        ++paintings;
        mark = startsAt;
        markColor = canvasColor_;
    };
    for (const Receipt& r : receipts_) {
        const Coord x = pixelOf(r.at.x()), y = pixelOf(r.at.y());
        const Coord side = 5 * Coord{thickness_};
        const auto square = [&] {
            return Paint::rectangle(x + side, y + side, x, y, canvasWidth_, canvasColor_, size);
        };
        if (r.kind == Receipt::Press || r.kind == Receipt::Move)
            watched |= boxOn(size, x, y, x + side, y + side, Neighbourhood);
        switch (r.kind) {
        case Receipt::Press:
            if (r.tool == SurfaceTools::Line) {
                penX_ = x;
                penY_ = y;
            }
            if (r.tool == SurfaceTools::Squares && side > 0)
                paint(square(), QPoint(x, y));
            stroke_ = true;
            canvasColor_ = rgbOf(color_);
            canvasWidth_ = thickness_;
            ++counts_.strokes;
            break;
        case Receipt::Move:
            if (r.buttons == Qt::NoButton)
                stroke_ = false;
            // Only the left button holds the pointer for the surface beyond
            // its edges.
            if (!stroke_ || (!(r.buttons & Qt::LeftButton) && !QRect(QPoint(), size).contains(x, y)))
                break;
            ++counts_.paintingMoves;
            if (r.tool == SurfaceTools::Line && (penX_ != x || penY_ != y)) {
                const QPoint from(int(std::clamp<Coord>(penX_, INT_MIN, INT_MAX)),
                                  int(std::clamp<Coord>(penY_, INT_MIN, INT_MAX)));
                watched |= boxOn(size, std::min(penX_, x), std::min(penY_, y), std::max(penX_, x),
                                 std::max(penY_, y), Neighbourhood);
                paint(Paint::line(from, QPoint(int(x), int(y)), canvasWidth_, canvasColor_, size),
                      QPoint(std::clamp<Coord>(penX_, -1, size.width()),
                             std::clamp<Coord>(penY_, -1, size.height())));
                penX_ = x;
                penY_ = y;
            } else if (r.tool == SurfaceTools::Squares && side > 0) {
                paint(square(), QPoint(x, y));
            } else if (r.tool == SurfaceTools::Ellipses && side > 0) {
                paint(Paint::circle(x, y, side, canvasWidth_, canvasColor_, size), std::nullopt);
            }
            break;
        case Receipt::Release: stroke_ = false; break;
        case Receipt::Lost:
            counts_.strokesCutShort += stroke_;
            stroke_ = false;
            break;
        case Receipt::Wipe:
            paint(Paint::rectangle(0, 0, size.width(), size.height(), canvasWidth_, canvasColor_,
                                   size),
                  std::nullopt);
            paint(Paint::anything(title_.area), std::nullopt);
            titleOverBy = allowed_.size();
            penX_ = title_.end.x();
            penY_ = title_.end.y();
            ++counts_.wipes;
            break;
        }
    }
    std::string broken = raster_.verify(allowed_, watched);
    if (broken.empty() && titleOverBy)
        broken = checkTitle(*titleOverBy);
    if (broken.empty() && paintings == 1 && mark && image.rect().contains(*mark)
        && image.pixel(*mark) != markColor)
        broken = "nothing painted at (" + std::to_string(mark->x()) + ", "
            + std::to_string(mark->y()) + "), where the tool starts its mark";
    return broken;
}

// The title's pixels are as the title paints them, or as what painted after
// it, from `allowed_[paintedOverBy]` on, may leave them.
std::string WindowSession::checkTitle(std::size_t paintedOverBy)
{
    const QImage& image = form_->Image1->Canvas().image();
    const std::vector<Paint> over(allowed_.begin() + std::ptrdiff_t(paintedOverBy), allowed_.end());
    for (int y = 0; y < title_.picture.height(); ++y) {
        for (int x = 0; x < title_.picture.width(); ++x) {
            const QRgb title = title_.picture.pixel(x, y);
            const QPoint at = title_.area.topLeft() + QPoint(x, y);
            if (qAlpha(title) != 255 || !image.rect().contains(at))
                continue;
            const QRgb shown = image.pixel(at) | 0xFF000000;
            if (shown != title && std::none_of(over.begin(), over.end(), [&](const Paint& p) {
                    return p.allows(at.x(), at.y(), shown);
                }))
                return "the title's pixel (" + std::to_string(at.x()) + ", "
                    + std::to_string(at.y()) + ") is "
                    + QString::number(shown & 0xFFFFFF, 16).rightJustified(6, u'0').toStdString()
                    + ", not " + QString::number(title & 0xFFFFFF, 16).rightJustified(6, u'0').toStdString()
                    + " as \"Kreslivo\" shows there";
        }
    }
    return {};
}

// A tick sets the thickness and then the colour to what the random source
// handed out; a confirmed colour becomes the pen's; nothing else changes the
// pen, and the box shows its thickness whatever happened.
std::string WindowSession::checkPen(const WindowEvent& event)
{
    const PenState& pen = form_->Pen();
    if (pen.Drawing != stroke_)
        return pen.Drawing ? "the pen is down, with no stroke under way on the surface"
                           : "the pen is up in the middle of a stroke";
    // Qt drops the releases of buttons pressed while the window was
    // blocked, so the pen may stay down after they are up; but the first
    // pointer event on the surface with every button up must lift it.
    const bool surfaceHeardFrom = std::any_of(receipts_.begin(), receipts_.end(), [](const Receipt& r) {
        return r.kind == Receipt::Press || r.kind == Receipt::Move || r.kind == Receipt::Release;
    });
    if (pen.Drawing && desk_.held == Qt::NoButton && surfaceHeardFrom)
        return "the pen is down with every button up";
    if (pen.Drawing && !form_->isVisible())
        return "the pen is down in a hidden window";
    if (!random_->ranges.empty()) {
        const std::vector<int>& asked = random_->ranges;
        if (asked != std::vector<int>{Thicknesses, int(RandomColors)}) {
            std::string numbers;
            for (const int n : asked)
                numbers += " Random(" + std::to_string(n) + ")";
            return "a tick asked for" + numbers
                + ", not Random(10) for the thickness and Random(1000000) for the colour";
        }
        thickness_ = int(tickValues_[0] % Thicknesses);
        color_ = tickValues_[1] % RandomColors;
    } else if (dialogConfirmed_) {
        color_ = dialogColor_;
    }
    if (pen.Thickness != thickness_ || pen.CurrentColor != color_)
        return "the pen is " + std::to_string(pen.Thickness) + " pixels, colour "
            + std::to_string(pen.CurrentColor) + "; it should be " + std::to_string(thickness_)
            + " pixels, colour " + std::to_string(color_) + " after " + describe(event);
    if (form_->Edit1->text() != QString::number(pen.Thickness))
        return "the box shows \"" + form_->Edit1->text().toStdString() + "\" for thickness "
            + std::to_string(pen.Thickness);
    return {};
}

// The timer runs unless "Ne" is checked; once a tool is chosen, one stays
// chosen.
std::string WindowSession::checkControls()
{
    if (form_->Timer1->isActive() == form_->RadioButton2->isChecked())
        return form_->Timer1->isActive() ? "the timer runs with \"Ne\" checked"
                                         : "the timer stopped with \"Ne\" not checked";
    const int tool = form_->ListBox1->ItemIndex();
    if (tool < -1 || tool > 2 || (tool_ != -1 && tool == -1))
        return "the list's tool is " + std::to_string(tool) + ", was " + std::to_string(tool_);
    counts_.toolChanges += tool != tool_;
    tool_ = tool;
    return {};
}

std::string WindowSession::counts() const
{
    const auto item = [](const char* name, long n) { return std::string(name) + " " + std::to_string(n); };
    return item("strokes", counts_.strokes) + ", " + item("painting moves", counts_.paintingMoves)
        + ", " + item("double clicks", counts_.doubleClicks) + ", "
        + item("strokes cut short", counts_.strokesCutShort) + ", " + item("wipes", counts_.wipes)
        + ", " + item("ticks", counts_.ticks) + ", " + item("colours confirmed", counts_.confirmed)
        + ", " + item("cancelled", counts_.cancelled) + ", " + item("keys", counts_.keys) + ", "
        + item("tool changes", counts_.toolChanges);
}

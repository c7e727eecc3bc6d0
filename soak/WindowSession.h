// SPDX-License-Identifier: MIT
#pragma once

#include "Canvas.h"
#include "Choices.h"
#include "RasterCheck.h"
#include "WindowEvent.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

class TForm1;
struct FakeRandom;

// The title on the surface: where its text may paint, where it ends, and
// the pixels it must leave there, opaque where it paints them.
struct Title {
    QRect area;
    QPoint end;
    QImage picture;
};

// The program's main window, shown offscreen, taking window events as the
// window system delivers them. After every event it checks what must hold
// whatever the user does: the pen is down only while a button pressed on the
// surface is held, pixels change only where and in the colours the tool
// draws, the box shows the pen's thickness, the pen changes only by a tick
// or a confirmed colour, the timer runs unless "Ne" is checked, a chosen
// tool stays chosen, and after start-up and every wipe the title shows.
class WindowSession final : public QObject {
public:
    // Ticks, the colour dialog's answers and the random pens draw from
    // `choices` too.
    explicit WindowSession(Choices& choices);
    ~WindowSession() override;

    const Desk& desk() const { return desk_; }
    // Empty when every invariant holds after the event, else what broke.
    std::string apply(const WindowEvent& event);
    // The raster outside what the last events were checked for is as they
    // left it.
    std::string verifyWholeRaster();
    // How often the things worth counting happened, for the report.
    std::string counts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What reached the surface, or took away its chance of a release,
    // during one event, in order.
    struct Receipt {
        enum Kind { Press, Move, Release, Lost, Wipe } kind;
        QPointF at;
        Qt::MouseButtons buttons;
        int tool;
    };

    void deliver(const WindowEvent& event);
    void sendMouse(QEvent::Type type, Qt::MouseButton button);
    void sendKey(const WindowEvent& event);
    void tick();
    void answerDialog();
    void settle();
    void receive(Receipt::Kind kind, const QPointF& at = {}, Qt::MouseButtons buttons = {});
    std::string followReceipts();
    std::string checkTitle(std::size_t paintedOverBy);
    std::string checkPen(const WindowEvent& event);
    std::string checkControls();

    Choices& choices_;
    FakeRandom* random_;
    std::unique_ptr<TForm1> form_;
    QWidget otherWindow_;
    Desk desk_;
    RasterCheck raster_;
    const Title title_;

    std::vector<Receipt> receipts_;
    std::vector<Paint> allowed_;
    // What the window should be in: a stroke under way or not; where the
    // line tool goes on from; the pen the canvas holds (black and one pixel
    // wide at first); the pen's thickness and colour (10 and black from
    // start-up), and the random values the last tick was given.
    bool startChecked_ = false;
    bool stroke_ = false;
    Coord penX_, penY_;
    QRgb canvasColor_;
    int canvasWidth_ = 1;
    int thickness_ = 10;
    TColor color_ = 0;
    std::array<std::uint32_t, 2> tickValues_ = {};
    int tool_ = -1;
    bool dialogConfirmed_ = false;
    TColor dialogColor_ = 0;
    struct {
        long strokes = 0, paintingMoves = 0, doubleClicks = 0, strokesCutShort = 0, wipes = 0,
             ticks = 0, confirmed = 0, cancelled = 0, keys = 0, toolChanges = 0;
    } counts_;
};

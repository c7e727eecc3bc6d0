// SPDX-License-Identifier: MIT
#pragma once

// GNOME's compositor without GNOME Shell: a headless mutter (MutterSession),
// input through its remote desktop session, the screen through its screen
// cast (MutterScreenCast). mutter alone lists no windows over D-Bus, so the
// program's windows are found in the picture, by the decorations Qt draws
// (QtDecoratedWindows). GNOME Shell's desktop drives the shell the same way
// and finds windows in the shell's own list instead.
//
// The driver speaks logical pixels outward and multiplies by the scale on
// the way in.

#include "Desktop.h"
#include "MutterScreenCast.h"
#include "MutterSession.h"

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <optional>

class MutterDesktop : public Desktop {
public:
    // The X keysym of a key or modifier named as KeyNames.h names them,
    // which mutter's remote desktop takes.
    static std::optional<quint32> keysymNamed(const QString& name);

    MutterDesktop() = default;
    ~MutterDesktop() override;

    QString name() const override { return QStringLiteral("mutter"); }
    bool start(QSize screen, int scale = 1) override;
    QString log() override { return session_.log(); }
    QProcessEnvironment clientEnvironment() const override;

    bool findWindows(qint64 pid, ProgramWindows* windows) override;

    bool moveTo(QPoint p) override;
    bool press(int button = 1) override;
    bool release(int button = 1) override;
    bool park() override;
    bool touchDown(int finger, QPoint p) override;
    bool touchMove(int finger, QPoint p) override;
    bool touchUp(int finger) override;
    QString whyNoVirtualTouch() const override { return {}; }

    bool key(const QString& keys) override;
    bool type(const QString& text) override;
    bool letGo() override;

    QImage grab(const QRect& area) override;
    bool recordFrames() override;
    bool dialogsInRecordedFrames(const DesktopWindow& main, QList<std::optional<QRect>>* dialogs)
        override;

    bool close(const DesktopWindow& window) override;
    QPoint titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const override;

protected:
    // How the compositor runs, and what it needs once it runs and before
    // a client starts.
    virtual MutterSession::Compositor compositor() const;
    virtual bool prepare() { return true; }

    MutterSession& session() { return session_; }
    int scale() const { return scale_; }
    QSize screenSize() const { return screen_; }
    // The whole screen in its own pixels; null on failure.
    QImage screen() { return cast_.screen(); }
    bool keysym(quint32 sym, bool pressed);
    // Where the program's window lies, in the screen's own pixels, for the
    // odd pixel a doubled screen may put it at.
    void placedAt(QPoint device) { origin_ = QPoint(device.x() % scale_, device.y() % scale_); }

private:
    MutterSession session_{*this};
    MutterScreenCast cast_{*this};
    QSize screen_;
    int scale_ = 0;
    int casts_ = 0;

    // Where the drawing surface was last seen, in the screen's own pixels:
    // a dialog centred over the window may hide the face colour around it,
    // and the window does not move while its dialog is open.
    std::optional<QRect> lastSurface_;
    // Where the program's window lies between two of our positions on a
    // doubled screen.
    QPoint origin_;

    // What our steps hold down: X button numbers, keysyms, fingers.
    QSet<int> heldButtons_;
    QSet<quint32> heldKeys_;
    QSet<int> heldFingers_;
};

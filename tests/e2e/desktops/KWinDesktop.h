// SPDX-License-Identifier: MIT
#pragma once

// KDE's KWin as a headless Wayland desktop of the test's own: a virtual
// output, its own D-Bus session, input through KWin's fake input protocol
// (kwin_fake_input, in ../wayland), screenshots from KWin's ScreenShot2,
// and the windows as KWin's own scripting sees them.
//
// Everything lives in a runtime folder of its own, and KWin, its bus and the
// input client are children of the test, ended with it.

#include "Desktop.h"
#include "LineClient.h"
#include "PrivateBus.h"

#include <QByteArray>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>

class KWinReportReceiver;

class KWinDesktop : public Desktop {
public:
    KWinDesktop();
    ~KWinDesktop() override;

    // The evdev code, which KWin's fake keyboard takes on a US layout, of a
    // key or modifier named as KeyNames.h names them.
    static std::optional<int> keyCode(const QString& name);

    QString name() const override { return QStringLiteral("kwin"); }

    // KWin cannot change a virtual output's scale from outside, so a start
    // at another scale starts KWin anew: the program must not be running.
    bool start(QSize screen, int scale = 1) override;
    QString log() override;
    QProcessEnvironment clientEnvironment() const override;

    bool findWindows(qint64 pid, ProgramWindows* windows) override;

    bool moveTo(QPoint p) override;
    bool press(int button = 1) override;
    bool release(int button = 1) override;
    bool drag(const QList<QPoint>& path, int button = 1) override;
    bool park() override;
    bool touchDown(int finger, QPoint p) override;
    bool touchMove(int finger, QPoint p) override;
    bool touchUp(int finger) override;
    QString whyNoVirtualTouch() const override { return {}; }

    bool key(const QString& keys) override;
    bool type(const QString& text) override;
    bool letGo() override;

    QImage grab(const QRect& area) override;

    bool close(const DesktopWindow& window) override;
    QPoint titleBarPoint(const ProgramWindows& windows, TitleBarAction action) const override;

private:
    bool startKWin();
    bool startInput();
    void stopKWin();
    // Sends `commands` to the input client and waits until KWin has
    // handled them.
    bool input(const QStringList& commands);
    // Runs `source` as a KWin script, which reports back by calling
    // report(TOKEN, text) on the test's object; `*reported` is that text.
    bool runScript(const QString& source, QString* reported);

    QTemporaryDir root_;
    QString runtime_;
    std::unique_ptr<KWinReportReceiver> receiver_;
    PrivateBus bus_;
    QProcess kwin_;
    LineClient input_;
    QByteArray kwinLog_;
    QSize screen_;
    int scale_ = 0;
    int scripts_ = 0;
    QSet<int> heldButtons_; // pressed by press() and not yet released
    QSet<int> heldFingers_;
};

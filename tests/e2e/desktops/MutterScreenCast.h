// SPDX-License-Identifier: MIT
#pragma once

// The screen as mutter casts it to pipewire, read by gst-launch-1.0 from a
// pipe. A thread of ours keeps the newest whole frame, so that gst-launch
// never waits on a full pipe while the test is busy elsewhere (it would
// then hand on stale frames), and, while asked to, every frame.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

class Desktop;

class MutterScreenCast {
public:
    // Failures go to `reportTo`.
    explicit MutterScreenCast(Desktop& reportTo) : desktop_(reportTo) {}
    ~MutterScreenCast() { stop(); }
    MutterScreenCast(const MutterScreenCast&) = delete;
    MutterScreenCast& operator=(const MutterScreenCast&) = delete;

    // Reads pipewire's node `node`, a screen of `device` pixels, through a
    // pipe made at `pipe`.
    bool start(quint32 node, QSize device, const QString& pipe, const QProcessEnvironment& env);
    void stop();

    // The screen: the newest frame, once it has stood for a while, since
    // mutter casts a change some milliseconds after it shows. Null on
    // failure.
    QImage screen();

    // Keeps every frame from now on, until recorded(), which hands them on;
    // false there if more came than a recording keeps.
    void record();
    bool recorded(QList<QImage>* frames);

private:
    void readFrames(int fd, qsizetype frameBytes);
    QImage imageOf(const QByteArray& frame) const;

    Desktop& desktop_;
    QProcess video_;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::mutex lock_;
    QByteArray frame_;
    QSize frameSize_;
    qint64 frameAtUs_ = 0;
    bool recording_ = false;
    QList<QByteArray> recorded_;
    bool overflowed_ = false;
};

// SPDX-License-Identifier: MIT
#include "MutterScreenCast.h"

#include "ChildProcess.h"
#include "Desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long a frame of the cast must have stood before it counts as the screen.
constexpr qint64 SettledUs = 30000;

// A recording keeps this many frames at most: at the screen's size some
// hundreds of megabytes, several seconds of a changing screen.
constexpr qsizetype RecordedAtMost = 150;

qint64 monotonicUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

bool MutterScreenCast::start(quint32 node, QSize device, const QString& pipe,
                             const QProcessEnvironment& env)
{
    if (mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        return desktop_.fail("cannot make the frames' pipe");
    // A blocking open would wait for a writer, which starts only further down. Having the reading
    // end open first also keeps the open for writing from blocking.
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return desktop_.fail("cannot open the frames' pipe");
    {
        std::lock_guard<std::mutex> hold(lock_);
        frameSize_ = device;
    }
    // Nothing marks where a frame ends in the pipe, so the thread cuts the stream by size alone:
    // 1280x800 at 3 bytes a pixel is 3072000 bytes.
    reader_ = std::thread(&MutterScreenCast::readFrames, this, fd,
                          qsizetype(device.width()) * device.height() * 3);
    video_.setProcessEnvironment(env);
    video_.setStandardOutputFile(pipe);
    video_.setProcessChannelMode(QProcess::SeparateChannels);
    video_.start("gst-launch-1.0",
                 {"-q", "pipewiresrc", QStringLiteral("path=%1").arg(node), "always-copy=true",
                  "!", "videoconvert", "!",
                  QStringLiteral("video/x-raw,format=RGB,width=%1,height=%2")
                      .arg(device.width())
                      .arg(device.height()),
                  "!", "fdsink", "fd=1", "sync=false"});
    if (!video_.waitForStarted())
        return desktop_.fail("gst-launch-1.0 did not start: " + video_.errorString());
    return true;
}

void MutterScreenCast::stop()
{
    // The flag may be reset only after the join, or the thread could miss it and run on. The
    // frames are cleared after the join as well, so that no late one is left for a next start,
    // which may have another size.
    stopReading_ = true;
    stopChild(video_);
    if (reader_.joinable())
        reader_.join();
    stopReading_ = false;
    std::lock_guard<std::mutex> hold(lock_);
    frame_.clear();
    recording_ = false;
    recorded_.clear();
}

void MutterScreenCast::readFrames(int fd, qsizetype frameBytes)
{
    QByteArray pending;
    pending.reserve(frameBytes * 2);
    char chunk[1 << 16];
    while (!stopReading_) {
        pollfd p{fd, POLLIN, 0};
        // The limit of 50 ms brings the loop back to stopReading_ even when nothing arrives.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Once a writer has gone, poll returns at once each time, so without the pause this would
        // spin.
        if (n == 0) {
            // No writer yet, or it has gone: both only end with stopReading_.
            QThread::msleep(10);
            continue;
        }
        if (n < 0)
            break;
        pending.append(chunk, n);
        if (pending.size() < frameBytes)
            continue;
        // With frames of 30000 bytes and 70000 pending, whole is 2: the frame at offset 30000
        // becomes frame_, and the last 10000 bytes wait for the rest of theirs.
        const qsizetype whole = pending.size() / frameBytes;
        std::lock_guard<std::mutex> hold(lock_);
        if (recording_)
            for (qsizetype i = 0; i < whole; ++i) {
                // A full recording keeps its oldest frames and drops the new ones; frame_ below is
                // still renewed.
                if (recorded_.size() >= RecordedAtMost) {
                    overflowed_ = true;
                    break;
                }
                recorded_ << pending.mid(i * frameBytes, frameBytes);
            }
        frame_ = pending.mid((whole - 1) * frameBytes, frameBytes);
        frameAtUs_ = monotonicUs();
        pending.remove(0, whole * frameBytes);
    }
    ::close(fd);
}

QImage MutterScreenCast::imageOf(const QByteArray& frame) const
{
    // This image only borrows the bytes of frame; the conversion makes one that owns its pixels
    // and may outlive them.
    const QImage rgb(reinterpret_cast<const uchar*>(frame.constData()), frameSize_.width(),
                     frameSize_.height(), frameSize_.width() * 3, QImage::Format_RGB888);
    return rgb.convertToFormat(QImage::Format_RGB32);
}

QImage MutterScreenCast::screen()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            const bool settled = !frame_.isEmpty() && monotonicUs() - frameAtUs_ >= SettledUs;
            // Each new frame restarts the 30 ms, so on a screen that never rests no frame would
            // settle; after 1 s the newest one is taken as it is.
            if (settled || (!frame_.isEmpty() && waited.elapsed() > 1000))
                return imageOf(frame_);
        }
        if (waited.elapsed() > 10000 || video_.state() == QProcess::NotRunning) {
            desktop_.fail("the screen cast sent no frame: "
                          + QString::fromLocal8Bit(video_.readAllStandardError()));
            return {};
        }
        QThread::msleep(5);
    }
}

void MutterScreenCast::record()
{
    std::lock_guard<std::mutex> hold(lock_);
    recorded_.clear();
    overflowed_ = false;
    recording_ = true;
}

bool MutterScreenCast::recorded(QList<QImage>* frames)
{
    QList<QByteArray> raw;
    bool overflowed = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Taking the list by swap keeps the lock short: the slow conversion runs after it, without
        // holding up the reading thread.
        raw.swap(recorded_);
        overflowed = overflowed_;
        recording_ = false;
    }
    frames->clear();
    for (const QByteArray& frame : raw)
        *frames << imageOf(frame);
    // The frames that were kept are handed over even when this fails.
    if (overflowed)
        return desktop_.fail(QStringLiteral("the screen cast sent more than %1 frames while "
                                            "recording")
                                 .arg(RecordedAtMost));
    return true;
}

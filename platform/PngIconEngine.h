// SPDX-License-Identifier: MIT
#pragma once

#include <QIconEngine>
#include <QStringList>
#include <map>

// An icon drawn as a square PNG for each of several sizes, read from its file
// whenever a size is asked for. Qt's own engine keeps every picture it has
// read for as long as the icon lives: for the window's icon, all of its sizes
// (420 KB), though the window system takes its copy once, when the window is
// made.
class PngIconEngine final : public QIconEngine {
public:
    explicit PngIconEngine(const QStringList& files);

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    PngIconEngine() = default;

    std::map<int, QString> files_; // by edge length
};

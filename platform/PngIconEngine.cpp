// SPDX-License-Identifier: MIT
#include "PngIconEngine.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

PngIconEngine::PngIconEngine(const QStringList& files)
{
    for (const QString& file : files)
        files_.emplace(QImageReader(file).size().width(), file);
}

// The picture drawn for the size, or the nearest larger one scaled down (the
// largest one scaled up if none is larger).
QPixmap PngIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (files_.empty() || size.isEmpty())
        return {};
    const int edge = std::max(size.width(), size.height());
    auto drawn = files_.lower_bound(edge);
    if (drawn == files_.end())
        drawn = std::prev(files_.end());
    // Not QPixmap(file): that keeps what it read in the pixmap cache.
    const QPixmap picture = QPixmap::fromImage(QImage(drawn->second));
    if (drawn->first == edge && picture.size() == size)
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void PngIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
}

QList<QSize> PngIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const auto& [edge, file] : files_)
        sizes << QSize(edge, edge);
    return sizes;
}

QIconEngine* PngIconEngine::clone() const
{
    auto* copy = new PngIconEngine;
    copy->files_ = files_;
    return copy;
}

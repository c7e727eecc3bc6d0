// SPDX-License-Identifier: MIT
#include "ProgramRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

// Names the picture for a failed test and takes screenshots until two in a row are equal.
QString failurePicture(const QString& prefix)
{
    QString name = QStringLiteral("%1-%2").arg(QTest::currentTestFunction(),
                                               QString::fromUtf8(QTest::currentDataTag()));
    if (!prefix.isEmpty())
        name.prepend(prefix + '-');
    // The ending is added last to keep its dot: "x11-draw-scale 2" becomes "x11_draw_scale_2.png".
    return QDir::current().filePath(
        name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_").append(".png"));
}

bool settledShot(const std::function<QImage()>& take, QImage* shot)
{
    QImage previous = take();
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(100);
        *shot = take();
        // Two null pictures are equal too, but do not count as settled.
        if (!shot->isNull() && *shot == previous)
            return true;
        previous = *shot;
    }
    return false;
}

// SPDX-License-Identifier: MIT
#include "KreslivoTestMain.h"
#include "PngIconEngine.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QtTest>

// The window's icon offers each size drawn for it, gives the picture drawn
// for a size as it is, and scales the nearest one for any other size.
class tst_PngIconEngine : public QObject {
    Q_OBJECT

    QMap<int, QString> drawn;
    // Filled with a new engine in initTestCase, before the tests run, and only read after that.
    QIcon icon;

    // QImage equality also compares the pixel format, so the pixmap's picture and the one from the
    // file are brought to the same format before they are compared.
    static QImage argb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

private slots:
    void initTestCase()
    {
        const QDir hicolor(QStringLiteral(KRESLIVO_ICONS_DIR));
        QFile sizes(hicolor.filePath(QStringLiteral("../sizes")));
        QVERIFY(sizes.open(QIODevice::ReadOnly));
        QStringList files;
        // simplified() turns line breaks and runs of blanks into single spaces, so split(' ')
        // yields no empty entries between the sizes.
        for (const QByteArray& size : sizes.readAll().simplified().split(' ')) {
            drawn[size.toInt()] = hicolor.filePath(QStringLiteral("%1x%1/apps/kreslivo.png").arg(size));
            // last() is the value under the greatest key, so it is the path just stored as long as
            // the sizes come in ascending order.
            files << drawn.last();
        }
        // QIcon takes ownership of the engine, so nothing here deletes it.
        icon = QIcon(new PngIconEngine(files));
    }

    void offersEachDrawnSize()
    {
        QList<QSize> expected;
        // QMap keeps its keys in ascending order, and the list comparison below depends on order.
        for (int edge : drawn.keys())
            expected << QSize(edge, edge);
        QCOMPARE(icon.availableSizes(), expected);
    }

    void givesThePictureDrawnForTheSize()
    {
        for (auto [edge, file] : drawn.asKeyValueRange())
            QCOMPARE(argb(icon.pixmap(QSize(edge, edge))), QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void scalesTheNearestPictureForOtherSizes_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("from");
        QTest::newRow("between two drawn sizes") << 40 << 48;
        QTest::newRow("below the smallest") << 8 << 16;
        QTest::newRow("above the largest") << 300 << 256;
    }
    void scalesTheNearestPictureForOtherSizes()
    {
        QFETCH(int, edge);
        QFETCH(int, from);
        const QPixmap nearest = QPixmap::fromImage(QImage(drawn[from]));
        const QPixmap result = icon.pixmap(QSize(edge, edge));
        QCOMPARE(result.size(), QSize(edge, edge));
        QCOMPARE(argb(result), argb(nearest.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
};

KRESLIVO_TEST_MAIN(tst_PngIconEngine)
#include "tst_PngIconEngine.moc"

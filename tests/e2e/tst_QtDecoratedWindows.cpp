// SPDX-License-Identifier: MIT
// Finding the program's windows in screenshots of bare mutter, where Qt
// draws their decorations: saved screenshots, each with the windows as they
// were (the desktop's background outside them flattened to one colour, to
// keep the files small). The dialog in the corner is the first frame of an
// opening that mutter showed before it moved the dialog over its window.

#include "desktops/QtDecoratedWindows.h"

#include <QPainter>
#include <QtTest>

class QtDecoratedWindows : public QObject {
    Q_OBJECT

private slots:
    void findsTheWindows_data();
    void findsTheWindows();
    void lastSurfaceServesOnlyWhileTheTitleBarShows();
};

void QtDecoratedWindows::findsTheWindows_data()
{
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<bool>("mainFocused");
    QTest::addColumn<QRect>("dialog"); // null: none
    QTest::addColumn<bool>("dialogFocused");
    // The main window's frame is its designed 870 x 640; the dialog's
    // bottom border rounds off, so it is found 2 or 3 pixels short of the
    // 438 that Qt commits.
    const QRect main(204, 127, 870, 640);
    QTest::newRow("window alone") << "mutter-window.png" << main << true << QRect() << false;
    QTest::newRow("dialog over its window")
        << "mutter-dialog-over-window.png" << main << false << QRect(372, 194, 535, 436) << true;
    QTest::newRow("dialog in the corner, without the keyboard")
        << "mutter-dialog-in-corner.png" << main << true << QRect(0, 0, 535, 435) << false;
}

void QtDecoratedWindows::findsTheWindows()
{
    QFETCH(QString, screenshot);
    QFETCH(QRect, main);
    QFETCH(bool, mainFocused);
    QFETCH(QRect, dialog);
    QFETCH(bool, dialogFocused);
    const QImage picture = QImage(QStringLiteral(KRESLIVO_SCREENSHOTS "/") + screenshot)
                               .convertToFormat(QImage::Format_RGB32);
    QVERIFY(!picture.isNull());

    const auto found = QtDecorations::findMainWindow(picture, 1, std::nullopt);
    QVERIFY(found);
    QCOMPARE(found->window.frame, main);
    QCOMPARE(found->window.client, QtDecorations::clientOf(main));
    QCOMPARE(found->window.focused, mainFocused);
    QCOMPARE(found->frame, main);

    const auto foundDialog = QtDecorations::findDialog(picture, 1, found->origin, found->frame);
    QCOMPARE(foundDialog.has_value(), !dialog.isNull());
    if (foundDialog) {
        QCOMPARE(foundDialog->frame, dialog);
        QCOMPARE(foundDialog->focused, dialogFocused);
    }
}

// A surface found before stands in for one the picture hides only where
// the window's title bar still shows above it; on an empty desktop it is
// not found.
void QtDecoratedWindows::lastSurfaceServesOnlyWhileTheTitleBarShows()
{
    const QImage picture = QImage(QStringLiteral(KRESLIVO_SCREENSHOTS "/mutter-window.png"))
                               .convertToFormat(QImage::Format_RGB32);
    const auto found = QtDecorations::findMainWindow(picture, 1, std::nullopt);
    QVERIFY(found);
    // The surface's frame of face colour hidden below its top rows, as a
    // dialog over it would hide it.
    QImage kept = picture.copy();
    {
        QPainter painter(&kept);
        painter.fillRect(found->surface.adjusted(-4, 10, 0, 4), qRgb(0x40, 0x40, 0x40));
    }
    QImage empty = picture.copy();
    empty.fill(qRgb(18, 49, 80));
    QVERIFY(!QtDecorations::findMainWindow(kept, 1, std::nullopt));
    const auto fromLast = QtDecorations::findMainWindow(kept, 1, found->surface);
    QVERIFY(fromLast);
    QCOMPARE(fromLast->window.frame, found->window.frame);
    QVERIFY(!QtDecorations::findMainWindow(empty, 1, found->surface));
}

QTEST_GUILESS_MAIN(QtDecoratedWindows)
#include "tst_QtDecoratedWindows.moc"

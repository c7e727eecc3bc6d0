#include "CachedPanelStyle.h"
#include "Fonts.h"

#include <QLineEdit>
#include <QtTest>

// A line edit drawn through the cached panel looks exactly like one drawn by
// the application's style, in every state the thickness box can be in, and
// after its state changes back and forth.
class tst_CachedPanelStyle : public QObject {
    Q_OBJECT

    static QImage look(QLineEdit& edit) { return edit.grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void looksAsTheStylesOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QSize>("size");
        QTest::newRow("two digits") << "10" << false << true << QSize(89, 32);
        QTest::newRow("one digit") << "7" << false << true << QSize(89, 32);
        QTest::newRow("focused") << "3" << true << true << QSize(89, 32);
        QTest::newRow("disabled") << "3" << false << false << QSize(89, 32);
        QTest::newRow("another size") << "0" << false << true << QSize(40, 20);
    }

    void looksAsTheStylesOwn()
    {
        QFETCH(QString, text);
        QFETCH(bool, focused);
        QFETCH(bool, enabled);
        QFETCH(QSize, size);

        QWidget window;
        QLineEdit plain(&window);
        QLineEdit cached(&window);
        cached.setStyle(CachedPanelStyle::instance());
        int x = 0;
        for (QLineEdit* edit : {&plain, &cached}) {
            edit->setGeometry(x, 0, size.width(), size.height());
            edit->setFont(msSansSerif(19));
            edit->setText(text);
            edit->setEnabled(enabled);
            x += size.width() + 10;
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Each side is looked at three times: the cached one first draws its
        // panel, then copies it, then, after a change of state and back,
        // must not show a panel drawn for the other state.
        auto lookOf = [&](QLineEdit& edit, bool withFocus) {
            withFocus ? edit.setFocus() : edit.clearFocus();
            return look(edit);
        };
        const QImage expected = lookOf(plain, focused);
        QCOMPARE(plain.hasFocus(), focused);
        const QImage expectedOtherwise = lookOf(plain, !focused);
        QCOMPARE(lookOf(cached, focused), expected);
        QCOMPARE(lookOf(cached, focused), expected);
        QCOMPARE(lookOf(cached, !focused), expectedOtherwise);
        QCOMPARE(lookOf(cached, focused), expected);
    }
};

QTEST_MAIN(tst_CachedPanelStyle)
#include "tst_CachedPanelStyle.moc"

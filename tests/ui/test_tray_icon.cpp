/*
 * Checks how a hint is shortened, how state set on a TrayIcon reaches the QSystemTrayIcon behind
 * it, and which activation reasons count as a click. The Qt icon exists only after
 * placeInNotificationArea(), so systemTrayIcon() is null before that call and the tests place the
 * icon before they inspect the Qt side.
 */
#include "ui/TrayIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void hintIsCut_data();
    void hintIsCut();
    void iconIsMadeWhenPlacedWithWhatWasSet();
    void onlyLeftClickRaisesClicked();
};

void TestTrayIcon::hintIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString limit(127, QLatin1Char('a'));
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("program name") << QStringLiteral("Odliczak") << QStringLiteral("Odliczak");
    QTest::newRow("exactly the limit") << limit << limit;
    QTest::newRow("one over") << limit + QLatin1Char('b') << limit;
    QTest::newRow("far over") << limit + QString(1000, QLatin1Char('c')) << limit;
    // The limit counts UTF-16 units, not bytes: this letter takes two bytes in UTF-8 but one
    // QChar, so 130 of them shrink to 127.
    QTest::newRow("Polish letters count once") << QString(130, QChar(0x017C)) << QString(127, QChar(0x017C));
    // A character outside the basic plane is never split in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x95\x90");
    // 126 letters and the emoji's two units make 128. A plain cut at 127 would keep a lone high
    // surrogate, so the whole pair goes and 126 remain.
    QTest::newRow("surrogate pair at the cut")
        << QString(126, QLatin1Char('a')) + emoji << QString(126, QLatin1Char('a'));
}

void TestTrayIcon::hintIsCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(trayHint(text), shown);
    TrayIcon icon;
    icon.setHint(text);
    QCOMPARE(icon.hint(), shown);
    icon.placeInNotificationArea();
    QCOMPARE(icon.systemTrayIcon()->toolTip(), shown);
}

// Qt decides where its tray icons go when the first is made, so the icon is made only once it is placed in a
// notification area: with the tooltip, picture, menu and visibility set before, and following them afterwards.
void TestTrayIcon::iconIsMadeWhenPlacedWithWhatWasSet()
{
    TrayIcon icon;
    QMenu menu;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkRed);
    icon.setHint(QStringLiteral("Odliczak"));
    icon.setIcon(QIcon(picture));
    icon.setMenu(&menu);
    icon.setVisible(true);
    QVERIFY(!icon.systemTrayIcon());
    // With no Qt icon yet, this can only be the visibility that was asked for.
    QVERIFY(icon.isVisible());

    icon.placeInNotificationArea();
    QSystemTrayIcon* tray = icon.systemTrayIcon();
    QVERIFY(tray);
    QCOMPARE(tray->toolTip(), QStringLiteral("Odliczak"));
    QCOMPARE(tray->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::darkRed));
    QCOMPARE(tray->contextMenu(), &menu);
    QVERIFY(tray->isVisible());

    icon.setHint(QStringLiteral("0 h : 1 m : 0 s"));
    QCOMPARE(tray->toolTip(), QStringLiteral("0 h : 1 m : 0 s"));
    icon.setVisible(false);
    QVERIFY(!tray->isVisible());
    // Placing again must keep the same Qt icon.
    icon.placeInNotificationArea();
    QCOMPARE(icon.systemTrayIcon(), tray);
}

void TestTrayIcon::onlyLeftClickRaisesClicked()
{
    TrayIcon icon;
    icon.placeInNotificationArea();
    QSignalSpy clicked(&icon, &TrayIcon::clicked);
    QSystemTrayIcon* tray = icon.systemTrayIcon();
    // Qt's signals are public, so the test raises the activations itself and needs no real tray.
    // Trigger is the reason Qt gives for a plain click.
    emit tray->activated(QSystemTrayIcon::Context);
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    emit tray->activated(QSystemTrayIcon::MiddleClick);
    QCOMPARE(clicked.size(), 0);
    emit tray->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(clicked.size(), 1);
}

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"

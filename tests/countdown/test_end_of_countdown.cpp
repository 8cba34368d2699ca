#include "MainWindowFixture.h"
#include "countdown/Countdown.h"
#include "platform/GlyphButton.h"
#include "platform/UpDown.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));

// A one-second countdown, started: the second tick after this ends it.
void startOneSecond(MainWindowFixture& f)
{
    f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
}

struct Seen {
    QString panel;
    QString title;
    QString hint;
};
} // namespace

class TestEndOfCountdown : public QObject {
    Q_OBJECT
private slots:
    void nothingChosen();
    void closesAfterTheSequence();
};

void TestEndOfCountdown::nothingChosen()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.window->frame().hideAction()->trigger(); // hidden in the tray when the end comes
    QCoreApplication::processEvents(); // the window system's answers arrive
    QVERIFY(!f.window->isVisible());
    QList<Seen> duringFlashing;
    f.clock.onSleep = [&](int) {
        duringFlashing.append({f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown), f.app.title(),
                               f.window->frame().trayIcon()->hint()});
    };
    startOneSecond(f);
    f.tick();

    QVERIFY(!f.window->countdown().running());
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    // Ten toggles of the attention mark half a second apart, then back to normal.
    QCOMPARE(f.desktop.attention,
             QList<bool>({true, false, true, false, true, false, true, false, true, false, false}));
    QCOMPARE(f.clock.sleeps, QList<int>(10, 500));
    QCOMPARE(duringFlashing.size(), 10);
    for (const Seen& seen : duringFlashing) {
        QCOMPARE(seen.panel, QString("Zakończono odliczanie"));
        QCOMPARE(seen.title, QString("Koniec Odliczania"));
        QCOMPARE(seen.hint, QString("Koniec Odliczania"));
    }
    // Idle again, and start stays off until a new duration is set.
    QCOMPARE(f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown), QString());
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.window->frame().trayIcon()->hint(), QString("Odliczak"));
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(!f.app.terminating());
}

void TestEndOfCountdown::closesAfterTheSequence()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    startOneSecond(f);
    f.tick();
    QVERIFY(f.app.terminating());
    QVERIFY(!f.window->isVisible());
    // The idle texts still come after the close.
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
}

QTEST_MAIN(TestEndOfCountdown)
#include "test_end_of_countdown.moc"

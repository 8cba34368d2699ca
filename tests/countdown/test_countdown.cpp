#include "CentralEuropeanTime.h"
#include "MainWindowFixture.h"
#include "countdown/Countdown.h"
#include "platform/DateTimePicker.h"
#include "platform/FittedLineEdit.h"
#include "platform/GlyphButton.h"
#include "platform/UpDown.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace DateTimeUtil;

namespace {
const DateTimeValue Start = fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));

QString panel(MainWindowFixture& f, int i) { return f.control<StatusBar>("statusBar")->panelText(i); }

void stepSpin(UpDown* spin, int times, UpDown::Button button = UpDown::Button::Up)
{
    for (int i = 0; i < times; ++i)
        spin->step(button);
}

// The user picks a target `ahead` seconds from now with the two pickers.
void pickTarget(MainWindowFixture& f, double ahead)
{
    const DateTimeValue target = f.clock.now() + ahead / 86400.0;
    auto* timePicker = f.control<DateTimePicker>("targetTimePicker");
    f.control<DateTimePicker>("targetDatePicker")->setDatePart(target);
    timePicker->setTimePart(target);
    emit timePicker->changed(timePicker); // as a change by the user does
}

QString held(MainWindowFixture& f)
{
    return QStringLiteral("%1 h : %2 m : %3 s")
        .arg(f.window->countdown().remaining().hours)
        .arg(f.window->countdown().remaining().minutes)
        .arg(f.window->countdown().remaining().seconds);
}

void expectShown(MainWindowFixture& f, const QString& remaining)
{
    QCOMPARE(panel(f, 2), "Do konca pozostalo: " + remaining);
    QCOMPARE(f.app.title(), remaining);
    QCOMPARE(f.window->frame().trayIcon()->hint(), remaining);
}

using WindowAction = std::function<void(MainWindowFixture&)>;

void expectIdleTexts(MainWindowFixture& f)
{
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.window->frame().trayIcon()->hint(), QString("Odliczak"));
}
} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void durationCountsDownAndEnds();
    void hourAndMinuteCarry();
    void target_data();
    void target();
    void hoursEditShowsTrueHoursWhole_data();
    void hoursEditShowsTrueHoursWhole();
    void spinDropsTargetAndStartsFromItsPosition();
    void spinAtBoundRunsNoHandler();
    void targetModeEndsWhenLessThanASecondIsLeft();
    void targetAcrossDaylightSavingCountsRealTime();
    void secondsShownFollowTheTitle();
    void nearingEndIsToldOnceForEachEnd();
    void postponeMovesTheEnd_data();
    void postponeMovesTheEnd();
    void tickPastTheTargetEndsAtOnce();
    void keepsToTheClock_data();
    void keepsToTheClock();
    void startStopAndEndAreTold();
    void valuesChangedWhileRunningMoveTheDeadline();
    void suspendIsHeldBackOnlyWhileRunning();
    void stopKeepsValuesAndStartGoesOn();
    void resetWhileRunning();
    void typedTextChangesNothing();
    void spinDuringRunToZeroEndsAtNextTick();
    void exceptionInATickEndsOnlyThatTick();
    void restoredWindowShowsTheMomentAtOnce_data();
    void restoredWindowShowsTheMomentAtOnce();
};

void TestCountdown::startUpState()
{
    MainWindowFixture f(Start);
    QVERIFY(f.timerRanFromCreation);
    QCOMPARE(f.window->countdown().tickTimer()->interval(), 1000);
    QCOMPARE(f.window->countdown().tickTimer()->timerType(), Qt::PreciseTimer);
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
    for (auto* edit :
         {f.control<QLineEdit>("hoursEdit"), f.control<QLineEdit>("minutesEdit"), f.control<QLineEdit>("secondsEdit")})
        QCOMPARE(edit->text(), QString("0"));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Timer"));
    QCOMPARE(f.window->frame().trayIcon()->hint(), QString("Odliczak"));
    QCOMPARE(panel(f, 0), timeToStr(Start));
    QCOMPARE(panel(f, 1), dateToStr(Start));
    QCOMPARE(f.control<DateTimePicker>("targetDatePicker")->value(), Start);
    QCOMPARE(f.control<DateTimePicker>("targetTimePicker")->value(), Start);
    QCOMPARE(f.control<DateTimePicker>("targetDatePicker")->minDate(), datePart(Start));

    f.tick(86400); // the clock panels follow the clock at every tick, also while idle
    QCOMPARE(panel(f, 0), timeToStr(Start + 1));
    QCOMPARE(panel(f, 1), dateToStr(Start + 1));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Timer"));
}

void TestCountdown::durationCountsDownAndEnds()
{
    MainWindowFixture f(Start);
    f.window->show();
    stepSpin(f.control<UpDown>("secondsSpin"), 3);
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("3"));
    QVERIFY(f.control<GlyphButton>("startStopButton")->isEnabled());

    QTest::mouseClick(f.control<GlyphButton>("startStopButton"), Qt::LeftButton);
    QVERIFY(f.window->countdown().running());
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Przerwij odliczanie"));
    QCOMPARE(panel(f, 2), QString()); // nothing shown before the first tick
    QCOMPARE(f.app.title(), QString("Timer"));

    for (int s : {3, 2, 1}) {
        f.tick();
        expectShown(f, QStringLiteral("0 h : 0 m : %1 s").arg(s));
        QVERIFY(f.window->countdown().running());
    }
    f.tick();
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("0"));
    f.flashToTheEnd();
    expectIdleTexts(f);
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
}

void TestCountdown::hourAndMinuteCarry()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("hoursSpin"), 1);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "1 h : 0 m : 0 s");
    QCOMPARE(held(f), QString("0 h : 59 m : 59 s"));

    f.control<GlyphButton>("resetButton")->performClick();
    stepSpin(f.control<UpDown>("minutesSpin"), 1);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "0 h : 1 m : 0 s");
    QCOMPARE(held(f), QString("0 h : 0 m : 59 s"));
}

void TestCountdown::target_data()
{
    QTest::addColumn<int>("presetSeconds");
    QTest::addColumn<double>("ahead");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("edit1");

    QTest::newRow("a day and more") << 0 << 90061.5 << "25 h : 1 m : 1 s" << true << "25";
    QTest::newRow("half a second") << 0 << 0.5 << "0 h : 0 m : 0 s" << false << "0";
    QTest::newRow("earlier today keeps a duration") << 5 << -3600.0 << "0 h : 0 m : 5 s" << true << "0";
    QTest::newRow("within a millisecond keeps a duration") << 5 << 0.0004 << "0 h : 0 m : 5 s" << true << "0";
    QTest::newRow("fifty days: hours beyond the spin")
        << 0 << 50 * 86400.0 + 30.5 << "1200 h : 0 m : 30 s" << true << "1200";
}

void TestCountdown::target()
{
    QFETCH(int, presetSeconds);
    QFETCH(double, ahead);
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("secondsSpin"), presetSeconds);
    f.clock.advanceMs(250);
    pickTarget(f, ahead);
    QTEST(held(f), "expected");
    QTEST(f.control<GlyphButton>("startStopButton")->isEnabled(), "startEnabled");
    QTEST(f.control<QLineEdit>("hoursEdit")->text(), "edit1");
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString::number(f.window->countdown().remaining().seconds));
}

// Summer time begins at 02:00: 20 seconds before 03:00 are 20 seconds left, not an hour and 20 seconds, and the
// end is where it was.
void TestCountdown::targetAcrossDaylightSavingCountsRealTime()
{
    const CentralEuropeanTime zone;
    const auto at = [](int h, int m, int s) { return fromQDateTime(QDateTime(QDate(2027, 3, 28), QTime(h, m, s))); };
    MainWindowFixture f(at(1, 59, 40));
    f.window->countdown().setTarget(at(3, 0, 0));
    QCOMPARE(held(f), QString("0 h : 0 m : 20 s"));
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 19 s");
    QCOMPARE(f.window->state().secondsLeft, 19u);
    QCOMPARE(f.window->countdown().endsAt().value(), at(3, 0, 0));
}

// What is left, as told to the outside, is what the title shows: 1 s all through the last second.
void TestCountdown::secondsShownFollowTheTitle()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("secondsSpin"), 2);
    f.control<GlyphButton>("startStopButton")->performClick();
    QCOMPARE(f.window->state().secondsLeft, 2u); // as the edits show it before the first tick
    f.tick();
    f.tick();
    QCOMPARE(f.app.title(), QString("0 h : 0 m : 1 s"));
    QCOMPARE(f.window->state().secondsLeft, 1u);
    f.clock.advanceMs(900);
    QCOMPARE(f.window->state().secondsLeft, 1u);
    f.tick(0.1);
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(f.window->state().secondsLeft, 0u);
}

// A minute before the end, or at the start of a shorter countdown; an end put off is told again when it comes
// near, a stop and a start tell it anew.
void TestCountdown::nearingEndIsToldOnceForEachEnd()
{
    MainWindowFixture f(Start);
    Countdown& countdown = f.window->countdown();
    QSignalSpy nearing(&countdown, &Countdown::nearingEnd);
    countdown.setDuration(62);
    countdown.start();
    f.tick(); // 62 s
    f.tick(); // 61 s
    QCOMPARE(nearing.size(), 0);
    f.tick(); // 60 s
    QCOMPARE(nearing.size(), 1);
    f.tick();
    QCOMPARE(nearing.size(), 1);
    countdown.postpone(600);
    f.tick(); // 658 s
    QCOMPARE(nearing.size(), 1);
    f.tick(598); // 60 s
    QCOMPARE(nearing.size(), 2);
    countdown.stop();
    countdown.setDuration(30);
    countdown.start();
    QCOMPARE(nearing.size(), 3);
    f.tick();
    QCOMPARE(nearing.size(), 3);
}

void TestCountdown::postponeMovesTheEnd_data()
{
    QTest::addColumn<bool>("target");
    QTest::addColumn<QString>("title"); // the tick after the move
    // 90 s shown by the first tick; a target 90 s ahead shows 89 s then.
    QTest::newRow("a duration") << false << "0 h : 11 m : 29 s";
    QTest::newRow("a target") << true << "0 h : 11 m : 28 s";
}

// The end moves ten minutes on, told as any move of the end; a target moves with it, so that the next tick
// keeps to it.
void TestCountdown::postponeMovesTheEnd()
{
    QFETCH(bool, target);
    MainWindowFixture f(Start);
    Countdown& countdown = f.window->countdown();
    QSignalSpy moved(&countdown, &Countdown::endMoved);
    if (target)
        pickTarget(f, 90);
    else
        countdown.setDuration(90);
    countdown.start();
    f.tick();
    const DateTimeValue end = countdown.endsAt().value();
    countdown.postpone(600);
    QCOMPARE(moved.size(), 1);
    QVERIFY(DateTimeUtil::sameMoment(countdown.endsAt().value(), end + 600 / 86400.0));
    f.tick();
    QVERIFY(DateTimeUtil::sameMoment(countdown.endsAt().value(), end + 600 / 86400.0));
    QTEST(f.app.title(), "title");
}

void TestCountdown::hoursEditShowsTrueHoursWhole_data()
{
    QTest::addColumn<int>("hours");
    for (int hours : {239, 1200, 32767, 32768, 33600, 65536, 67200})
        QTest::newRow(qPrintable(QString::number(hours))) << hours;
    QTest::newRow("saturated count") << int(4294967295u / 3600);
}

// A target far ahead gives more hours than the spin holds: the edit shows them in plain decimal, whole.
void TestCountdown::hoursEditShowsTrueHoursWhole()
{
    QFETCH(int, hours);
    MainWindowFixture f(Start);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    pickTarget(f, hours * 3600.0 + 0.5);
    QCOMPARE(f.window->countdown().remaining().hours, hours);
    auto* edit = f.control<QLineEdit>("hoursEdit");
    QCOMPARE(edit->text(), QString::number(hours));
    // Neither end of the text is scrolled out of sight.
    const int middle = edit->height() / 2;
    edit->setCursorPosition(edit->text().size());
    QCOMPARE(edit->cursorPositionAt(QPoint(1, middle)), 0);
    edit->setCursorPosition(0);

    QCOMPARE(edit->cursorPositionAt(QPoint(edit->width() - 2, middle)), edit->text().size());
}

void TestCountdown::spinDropsTargetAndStartsFromItsPosition()
{
    MainWindowFixture f(Start);
    pickTarget(f, 50 * 86400.0 + 30.5);
    QCOMPARE(f.window->countdown().remaining().hours, 1200);
    // The spin stands at its bound, but 1200 was the last value set: a click runs the handler.
    stepSpin(f.control<UpDown>("hoursSpin"), 1);
    QCOMPARE(f.window->countdown().remaining().hours, 1000);
    QCOMPARE(f.window->countdown().remaining().seconds, 30); // the other values stay
    QCOMPARE(f.control<DateTimePicker>("targetDatePicker")->value(), f.clock.now()); // the target is dropped
    stepSpin(f.control<UpDown>("hoursSpin"), 1, UpDown::Button::Down);
    QCOMPARE(f.window->countdown().remaining().hours, 999);
}

void TestCountdown::spinAtBoundRunsNoHandler()
{
    MainWindowFixture f(Start);
    pickTarget(f, 59 * 60 + 0.5);
    QCOMPARE(held(f), QString("0 h : 59 m : 0 s"));
    const DateTimeValue target = f.control<DateTimePicker>("targetDatePicker")->value();
    f.clock.advanceSeconds(10);
    stepSpin(f.control<UpDown>("minutesSpin"), 1);
    QCOMPARE(f.control<DateTimePicker>("targetDatePicker")->value(), target); // no handler ran: the target stays
    QCOMPARE(held(f), QString("0 h : 59 m : 0 s"));
    stepSpin(f.control<UpDown>("minutesSpin"), 1, UpDown::Button::Down);
    QCOMPARE(f.window->countdown().remaining().minutes, 58);
    QVERIFY(f.control<DateTimePicker>("targetDatePicker")->value() != target);
}

void TestCountdown::targetModeEndsWhenLessThanASecondIsLeft()
{
    MainWindowFixture f(Start);
    pickTarget(f, 3.3);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 2 s");
    f.tick(0.4); // an early tick recalculates from the clock, not from the decrement
    expectShown(f, "0 h : 0 m : 1 s");
    f.tick(1.0);
    QVERIFY(!f.window->countdown().running()); // 0.6 s left: 0 h 0 m 0 s and the end
    QCOMPARE(f.app.title(), QString("Koniec Odliczania"));
}

// A late tick that finds the target past ends the countdown there: the deadline has passed too.
void TestCountdown::tickPastTheTargetEndsAtOnce()
{
    MainWindowFixture f(Start);
    pickTarget(f, 3.5);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick(); // 2.5 s left: shows 2
    expectShown(f, "0 h : 0 m : 2 s");
    f.tick(3);
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("0"));
}

void TestCountdown::keepsToTheClock_data()
{
    QTest::addColumn<bool>("towardsTarget");
    QTest::addColumn<WindowAction>("meanwhile");
    QTest::addColumn<QString>("after");
    const auto asleep = [](double seconds) {
        return WindowAction([seconds](MainWindowFixture& f) { f.clock.advanceSeconds(seconds); });
    };
    const auto wallClockForwardAnHour = [](MainWindowFixture& f) { f.clock.set(f.clock.now() + 1.0 / 24); };
    // Five ticks show 30 to 26, counting a duration or towards a target; then the computer sleeps (or the
    // program is frozen), or something else happens, and one second later comes the next tick.
    const struct {
        const char* name;
        WindowAction meanwhile;
        const char* after; // empty: the countdown has ended
    } cases[] = {
        {"on time", asleep(0), "0 h : 0 m : 25 s"},
        {"asleep 10 s", asleep(10), "0 h : 0 m : 15 s"},
        {"a tick 0.4 s late", asleep(0.4), "0 h : 0 m : 25 s"},
        {"a tick 0.7 s late", asleep(0.7), "0 h : 0 m : 24 s"},
        {"asleep past the deadline", asleep(3600), ""},
        {"the wall clock put forward an hour", wallClockForwardAnHour, "0 h : 0 m : 25 s"},
        // A late tick leaves the deadline where it was, whatever comes after it.
        {"a tick 5 s late, then the wall clock put forward an hour",
         [=](MainWindowFixture& f) {
             f.tick(5);
             wallClockForwardAnHour(f);
         },
         "0 h : 0 m : 20 s"},
        {"a tick 5 s late, then a minute more with the spin",
         [](MainWindowFixture& f) {
             f.tick(5);
             stepSpin(f.control<UpDown>("minutesSpin"), 1);
         },
         "0 h : 1 m : 20 s"},
    };
    for (const auto& c : cases) {
        QTest::addRow("%s, duration", c.name) << false << c.meanwhile << c.after;
        QTest::addRow("%s, target", c.name) << true << c.meanwhile << c.after;
    }
}

// A running countdown keeps to the clock that counts on while the computer sleeps, not to the ticks.
void TestCountdown::keepsToTheClock()
{
    QFETCH(bool, towardsTarget);
    QFETCH(WindowAction, meanwhile);
    QFETCH(QString, after);
    MainWindowFixture f(Start);
    if (towardsTarget)
        pickTarget(f, 31.5);
    else
        stepSpin(f.control<UpDown>("secondsSpin"), 30);
    f.control<GlyphButton>("startStopButton")->performClick();
    for (int s = 30; s >= 26; --s) {
        f.tick();
        expectShown(f, QStringLiteral("0 h : 0 m : %1 s").arg(s));
    }
    meanwhile(f);
    f.tick();
    QCOMPARE(f.window->countdown().running(), !after.isEmpty());
    if (after.isEmpty()) {
        f.flashToTheEnd();
        expectIdleTexts(f);
    } else {
        expectShown(f, after);
    }
}

// What a caller from outside sees: each start, stop and end told once, the moment of the end while running.
void TestCountdown::startStopAndEndAreTold()
{
    MainWindowFixture f(Start);
    Countdown& countdown = f.window->countdown();
    QSignalSpy started(&countdown, &Countdown::started);
    QSignalSpy stopped(&countdown, &Countdown::stopped);
    QSignalSpy ended(&countdown, &Countdown::ended);
    QVERIFY(!countdown.endsAt());
    stepSpin(f.control<UpDown>("secondsSpin"), 5);
    auto* startStop = f.control<GlyphButton>("startStopButton");
    startStop->performClick();
    QCOMPARE(started.size(), 1);
    QCOMPARE(*countdown.endsAt(), Start + 6 / 86400.0); // the first tick, a second on, shows 5
    f.tick();
    startStop->performClick();
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!countdown.endsAt());
    QCOMPARE(countdown.remaining(), (RemainingTime {0, 0, 4}));
    f.clock.advanceSeconds(0.5); // off the grid: the next tick comes half a second on
    startStop->performClick();
    QCOMPARE(started.size(), 2);
    QCOMPARE(*countdown.endsAt(), f.clock.now() + 4.5 / 86400.0);
    for (int i = 0; i < 3; ++i)
        f.tick(i == 0 ? 0.5 : 1);
    f.tick(120); // asleep at zero
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toLongLong(), 118'000); // its deadline was the tick 118 s before
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(started.size(), 2);
}

// Each move by hand is told (the bus announces the new end); the ticks and the values set while idle move nothing.
void TestCountdown::valuesChangedWhileRunningMoveTheDeadline()
{
    MainWindowFixture f(Start);
    QSignalSpy moved(&f.window->countdown(), &Countdown::endMoved);
    stepSpin(f.control<UpDown>("secondsSpin"), 10);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 10 s");
    QCOMPARE(moved.size(), 0);
    stepSpin(f.control<UpDown>("secondsSpin"), 1); // from the 10 shown to 11
    QCOMPARE(moved.size(), 1);
    f.tick();
    expectShown(f, "0 h : 0 m : 11 s");
    f.clock.advanceSeconds(3);
    f.tick();
    expectShown(f, "0 h : 0 m : 7 s");
    QCOMPARE(moved.size(), 1);
    // A target picked meanwhile sets the deadline too.
    pickTarget(f, 20.2);
    QCOMPARE(moved.size(), 2);
    f.clock.advanceSeconds(30);
    f.tick();
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(moved.size(), 2);
}

void TestCountdown::suspendIsHeldBackOnlyWhileRunning()
{
    MainWindowFixture f(Start);
    const auto holdUntil = [](double seconds) {
        const DateTimeValue end = Start + seconds / 86400.0;
        return "hold Odliczanie do " + dateToStr(end) + ' ' + timeToStr(end);
    };
    stepSpin(f.control<UpDown>("secondsSpin"), 5);
    f.tick();
    QCOMPARE(f.suspendInhibitor.calls, QStringList());
    auto* startStop = f.control<GlyphButton>("startStopButton");
    startStop->performClick(); // 5 s beyond the next tick
    QCOMPARE(f.suspendInhibitor.calls, QStringList {holdUntil(7)});
    f.tick();
    startStop->performClick();
    f.tick();
    QCOMPARE(f.suspendInhibitor.calls, (QStringList {holdUntil(7), "release"}));
    f.suspendInhibitor.calls.clear();
    startStop->performClick();
    f.control<GlyphButton>("resetButton")->performClick();
    QCOMPARE(f.suspendInhibitor.calls, (QStringList {holdUntil(8), "release"}));
    f.suspendInhibitor.calls.clear();
    stepSpin(f.control<UpDown>("secondsSpin"), 1);
    startStop->performClick();
    f.tick();
    f.tick(); // the end
    QCOMPARE(f.suspendInhibitor.calls, (QStringList {holdUntil(5), "release"}));
}

void TestCountdown::stopKeepsValuesAndStartGoesOn()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("secondsSpin"), 10);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    f.tick();
    f.control<GlyphButton>("startStopButton")->performClick();
    expectIdleTexts(f);
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("9")); // the edits show the last tick's values
    QCOMPARE(f.window->countdown().remaining().seconds, 8);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 8 s");
}

void TestCountdown::resetWhileRunning()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("minutesSpin"), 2);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    f.clock.advanceSeconds(0.3);
    QTest::mouseClick(f.control<GlyphButton>("resetButton"), Qt::LeftButton);
    expectIdleTexts(f);
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    QCOMPARE(f.control<QLineEdit>("minutesEdit")->text(), QString("0"));
    QCOMPARE(f.control<DateTimePicker>("targetDatePicker")->value(), f.clock.now());
    QCOMPARE(f.control<DateTimePicker>("targetTimePicker")->value(), f.clock.now());
}

void TestCountdown::typedTextChangesNothing()
{
    MainWindowFixture f(Start);
    f.control<QLineEdit>("hoursEdit")->clear();
    QTest::keyClicks(f.control<QLineEdit>("hoursEdit"), "12");
    QTest::keyClicks(f.control<QLineEdit>("secondsEdit"), "x9");
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    // The next step of that spin starts from the valid number typed into its own edit.
    QTest::keyClick(f.control<QLineEdit>("hoursEdit"), Qt::Key_Up);
    QCOMPARE(f.window->countdown().remaining().hours, 13);
    QCOMPARE(f.control<QLineEdit>("hoursEdit")->text(), QString("13"));
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("0")); // rewritten by the recalculation
}

void TestCountdown::spinDuringRunToZeroEndsAtNextTick()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("secondsSpin"), 2);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick(); // shows 2, holds 1; the spin stands at 2
    stepSpin(f.control<UpDown>("secondsSpin"), 2, UpDown::Button::Down);
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    QVERIFY(f.window->countdown().running());
    f.tick();
    QVERIFY(!f.window->countdown().running());
}

void TestCountdown::exceptionInATickEndsOnlyThatTick()
{
    MainWindowFixture f(Start);
    stepSpin(f.control<UpDown>("secondsSpin"), 5);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.clock.failNextRead = true;
    f.tick();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text, QString("Clock failed."));
    QCOMPARE(f.dialogs.shown[0].caption, QString("Timer"));
    f.tick(); // the clock went on meanwhile
    expectShown(f, "0 h : 0 m : 4 s");
}

void TestCountdown::restoredWindowShowsTheMomentAtOnce_data()
{
    QTest::addColumn<bool>("notificationArea");
    QTest::addColumn<WindowAction>("hide");
    QTest::addColumn<WindowAction>("restore");
    QTest::addColumn<int>("counting"); // 0 idle, 1 a duration, 2 towards a target
    QTest::addColumn<double>("asleep"); // seconds without a tick before the restore
    QTest::addColumn<double>("wallClockMoved"); // meanwhile, as after a suspend the wall clock is put right
    QTest::addColumn<QString>("restored"); // the count the restored window shows
    QTest::addColumn<QString>("nextTick");
    const WindowAction hideOrRestore = [](MainWindowFixture& f) { f.window->frame().hideAction()->trigger(); };
    const WindowAction minimize = [](MainWindowFixture& f) { f.window->setWindowState(Qt::WindowMinimized); };
    const WindowAction restore = [](MainWindowFixture& f) { f.window->setWindowState(Qt::WindowNoState); };
    const struct {
        const char* name;
        int counting;
        double asleep;
        double wallClockMoved;
        const char* restored;
        const char* nextTick;
    } states[] = {
        {"idle", 0, 30.3, 0, "", ""},
        // The first tick shows 1 min, two more come while away; the next one is due 1 s after the last.
        {"counting", 1, 0.3, 0, "0 h : 0 m : 58 s", "0 h : 0 m : 57 s"},
        // 60 s from the first tick, 32.3 s later: the tick 0.3 s ago would have shown 28.
        {"counting, asleep 30 s", 1, 30.3, 0, "0 h : 0 m : 28 s", "0 h : 0 m : 27 s"},
        // The target 61.5 s after the first tick is 8.5 s after the tick 0.3 s ago, by the wall clock.
        {"counting to a target, asleep 30 s, the wall clock 20 s on", 2, 30.3, 20, "0 h : 0 m : 8 s",
         "0 h : 0 m : 7 s"},
    };
    for (const auto& s : states) {
        QTest::addRow("hidden in the tray, %s", s.name) << true << hideOrRestore << hideOrRestore << s.counting
                                                        << s.asleep << s.wallClockMoved << s.restored << s.nextTick;
        QTest::addRow("hidden to the taskbar, %s", s.name) << false << hideOrRestore << hideOrRestore << s.counting
                                                           << s.asleep << s.wallClockMoved << s.restored << s.nextTick;
        QTest::addRow("minimised by the window manager, %s", s.name)
            << false << minimize << restore << s.counting << s.asleep << s.wallClockMoved << s.restored << s.nextTick;
    }
}

// Away from the screen, an idle program does not tick, a running countdown ticks for the tray tooltip and for
// the title of a taskbar entry; the clock and the count, also one that missed ticks (the computer asleep), are
// right as soon as the window is back, before any tick.
void TestCountdown::restoredWindowShowsTheMomentAtOnce()
{
    QFETCH(bool, notificationArea);
    QFETCH(WindowAction, hide);
    QFETCH(WindowAction, restore);
    QFETCH(int, counting);
    QFETCH(double, asleep);
    QFETCH(double, wallClockMoved);
    QFETCH(QString, restored);
    MainWindowFixture f(Start);
    f.desktop.notificationArea = notificationArea;
    f.window->show();
    if (counting) {
        if (counting == 2)
            pickTarget(f, 61.5);
        else
            stepSpin(f.control<UpDown>("minutesSpin"), 1);
        f.control<GlyphButton>("startStopButton")->performClick();
        f.tick();
        expectShown(f, "0 h : 1 m : 0 s");
    }
    QTimer* timer = f.window->countdown().tickTimer();
    hide(f);
    QVERIFY(!f.window->isVisible() || f.window->isMinimized());
    QCOMPARE(timer->isActive(), counting != 0);
    if (counting) {
        f.tick();
        f.tick();
        QCOMPARE(f.window->frame().trayIcon()->hint(), QString("0 h : 0 m : 58 s"));
        // Without a notification area the program keeps its taskbar entry, whose title shows the count.
        QCOMPARE(f.window->windowTitle(), QString(notificationArea ? "0 h : 1 m : 0 s" : "0 h : 0 m : 58 s"));
    }
    f.clock.advanceSeconds(asleep);
    f.clock.set(f.clock.now() + wallClockMoved / 86400.0);
    restore(f);
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
    QVERIFY(timer->isActive());
    QCOMPARE(panel(f, 0), timeToStr(f.clock.now()));
    QCOMPARE(panel(f, 1), dateToStr(f.clock.now()));
    QCOMPARE(f.window->windowTitle(), f.app.title());
    if (!counting) {
        QCOMPARE(panel(f, 2), QString());
        QCOMPARE(f.app.title(), QString("Timer"));
        return;
    }
    expectShown(f, restored);
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), restored.section(' ', 6, 6));
    f.tick(0.7);
    QTEST(f.app.title(), "nextTick");
    QCOMPARE(panel(f, 2), "Do konca pozostalo: " + f.app.title());
}

QTEST_MAIN(TestCountdown)
#include "test_countdown.moc"

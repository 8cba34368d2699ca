#include "MainWindowFixture.h"
#include "ui/StatusBar.h"
#include "ui/TrayIcon.h"

#include <QTimer>
#include <QtTest>

using namespace DateTimeUtil;

namespace {
const TDateTime Start = fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));

QString panel(MainWindowFixture& f, int i) { return f.form->StatusBar1->panelText(i); }

void stepSpin(UpDown* spin, int times, UpDown::Button button = UpDown::Button::Up)
{
    for (int i = 0; i < times; ++i)
        spin->step(button);
}

// The user picks a target `ahead` seconds from now with the two pickers.
void pickTarget(MainWindowFixture& f, double ahead)
{
    const TDateTime target = f.clock.now() + ahead / 86400.0;
    f.form->DateTimePicker1->setDatePart(target);
    f.form->DateTimePicker2->setTimePart(target);
    f.app.guard([&] { f.form->DateTimePicker1Change(); });
}

QString held(MainWindowFixture& f)
{
    return QStringLiteral("%1 h : %2 m : %3 s").arg(f.form->Hours).arg(f.form->Minutes).arg(f.form->Seconds);
}

void expectShown(MainWindowFixture& f, const QString& remaining)
{
    QCOMPARE(panel(f, 2), "Do konca pozostalo: " + remaining);
    QCOMPARE(f.app.title(), remaining);
    QCOMPARE(f.form->TrayIcon1->hint(), remaining);
}

void expectIdleTexts(MainWindowFixture& f)
{
    QVERIFY(!f.form->Running);
    QCOMPARE(f.form->BitBtn5->text(), QString("Rozpocznij odliczanie"));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.form->TrayIcon1->hint(), QString("Odliczak"));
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
    void spinDropsTargetAndStartsFromItsPosition();
    void spinAtBoundRunsNoHandler();
    void targetModeEndsWhenLessThanASecondIsLeft();
    void lateTickInTargetModeCountsOnFromHeldValues();
    void stopKeepsValuesAndStartGoesOn();
    void resetWhileRunning();
    void typedTextChangesNothing();
    void spinDuringRunToZeroEndsAtNextTick();
    void exceptionInATickEndsOnlyThatTick();
};

void TestCountdown::startUpState()
{
    MainWindowFixture f(Start);
    QVERIFY(f.timerRanFromCreation);
    QCOMPARE(f.form->Timer1->interval(), 1000);
    QCOMPARE(f.form->Timer1->timerType(), Qt::PreciseTimer);
    QVERIFY(!f.form->BitBtn5->isEnabled());
    QCOMPARE(f.form->BitBtn5->text(), QString("Rozpocznij odliczanie"));
    for (auto* edit : {f.form->Edit1, f.form->Edit2, f.form->Edit3})
        QCOMPARE(edit->text(), QString("0"));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Timer"));
    QCOMPARE(f.form->TrayIcon1->hint(), QString("Odliczak"));
    QCOMPARE(panel(f, 0), timeToStr(Start));
    QCOMPARE(panel(f, 1), dateToStr(Start));
    QCOMPARE(f.form->DateTimePicker1->value(), Start);
    QCOMPARE(f.form->DateTimePicker2->value(), Start);
    QCOMPARE(f.form->DateTimePicker1->minDate(), datePart(Start));

    f.tick(86400); // the clock panels follow the clock at every tick, also while idle
    QCOMPARE(panel(f, 0), timeToStr(Start + 1));
    QCOMPARE(panel(f, 1), dateToStr(Start + 1));
    QCOMPARE(panel(f, 2), QString());
    QCOMPARE(f.app.title(), QString("Timer"));
}

void TestCountdown::durationCountsDownAndEnds()
{
    MainWindowFixture f(Start);
    f.form->show();
    stepSpin(f.form->UpDown3, 3);
    QCOMPARE(f.form->Edit3->text(), QString("3"));
    QVERIFY(f.form->BitBtn5->isEnabled());

    QTest::mouseClick(f.form->BitBtn5, Qt::LeftButton);
    QVERIFY(f.form->Running);
    QCOMPARE(f.form->BitBtn5->text(), QString("Przerwij odliczanie"));
    QCOMPARE(panel(f, 2), QString()); // nothing shown before the first tick
    QCOMPARE(f.app.title(), QString("Timer"));

    for (int s : {3, 2, 1}) {
        f.tick();
        expectShown(f, QStringLiteral("0 h : 0 m : %1 s").arg(s));
        QVERIFY(f.form->Running);
    }
    f.tick();
    QCOMPARE(f.form->Edit3->text(), QString("0"));
    expectIdleTexts(f);
    QVERIFY(!f.form->BitBtn5->isEnabled());
}

void TestCountdown::hourAndMinuteCarry()
{
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown1, 1);
    f.form->BitBtn5->performClick();
    f.tick();
    expectShown(f, "1 h : 0 m : 0 s");
    QCOMPARE(held(f), QString("0 h : 59 m : 59 s"));

    f.form->BitBtn6->performClick();
    stepSpin(f.form->UpDown2, 1);
    f.form->BitBtn5->performClick();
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
    QTest::newRow("fifty days: hours beyond the spin") << 0 << 50 * 86400.0 + 30.5 << "1200 h : 0 m : 30 s" << true
                                                       << "1200";
}

void TestCountdown::target()
{
    QFETCH(int, presetSeconds);
    QFETCH(double, ahead);
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown3, presetSeconds);
    f.clock.advanceMs(250);
    pickTarget(f, ahead);
    QTEST(held(f), "expected");
    QTEST(f.form->BitBtn5->isEnabled(), "startEnabled");
    QTEST(f.form->Edit1->text(), "edit1");
    QCOMPARE(f.form->Edit3->text(), QString::number(f.form->Seconds));
}

void TestCountdown::spinDropsTargetAndStartsFromItsPosition()
{
    MainWindowFixture f(Start);
    pickTarget(f, 50 * 86400.0 + 30.5);
    QCOMPARE(f.form->Hours, 1200);
    // The spin stands at its bound, but 1200 was the last value set: a click runs the handler.
    stepSpin(f.form->UpDown1, 1);
    QCOMPARE(f.form->Hours, 1000);
    QCOMPARE(f.form->Seconds, 30); // the other values stay
    QCOMPARE(f.form->DateTimePicker1->value(), f.clock.now()); // the target is dropped
    stepSpin(f.form->UpDown1, 1, UpDown::Button::Down);
    QCOMPARE(f.form->Hours, 999);
}

void TestCountdown::spinAtBoundRunsNoHandler()
{
    MainWindowFixture f(Start);
    pickTarget(f, 59 * 60 + 0.5);
    QCOMPARE(held(f), QString("0 h : 59 m : 0 s"));
    const TDateTime target = f.form->DateTimePicker1->value();
    f.clock.advanceSeconds(10);
    stepSpin(f.form->UpDown2, 1);
    QCOMPARE(f.form->DateTimePicker1->value(), target); // no handler ran: the target stays
    QCOMPARE(held(f), QString("0 h : 59 m : 0 s"));
    stepSpin(f.form->UpDown2, 1, UpDown::Button::Down);
    QCOMPARE(f.form->Minutes, 58);
    QVERIFY(f.form->DateTimePicker1->value() != target);
}

void TestCountdown::targetModeEndsWhenLessThanASecondIsLeft()
{
    MainWindowFixture f(Start);
    pickTarget(f, 3.3);
    f.form->BitBtn5->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 2 s");
    f.tick(0.4); // an early tick recalculates from the clock, not from the decrement
    expectShown(f, "0 h : 0 m : 1 s");
    f.tick(1.0);
    QVERIFY(!f.form->Running); // 0.6 s left: 0 h 0 m 0 s and the end
    QCOMPARE(f.app.title(), QString("Odliczak"));
}

void TestCountdown::lateTickInTargetModeCountsOnFromHeldValues()
{
    MainWindowFixture f(Start);
    pickTarget(f, 3.5);
    f.form->BitBtn5->performClick();
    f.tick(); // 2.5 s left: shows 2, holds 1
    expectShown(f, "0 h : 0 m : 2 s");
    f.tick(3); // the target is past: the held values are shown and counted down
    expectShown(f, "0 h : 0 m : 1 s");
    QVERIFY(f.form->Running);
    f.tick();
    QVERIFY(!f.form->Running);
}

void TestCountdown::stopKeepsValuesAndStartGoesOn()
{
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown3, 10);
    f.form->BitBtn5->performClick();
    f.tick();
    f.tick();
    f.form->BitBtn5->performClick();
    expectIdleTexts(f);
    QCOMPARE(f.form->Edit3->text(), QString("9")); // the edits show the last tick's values
    QCOMPARE(f.form->Seconds, 8);
    f.form->BitBtn5->performClick();
    f.tick();
    expectShown(f, "0 h : 0 m : 8 s");
}

void TestCountdown::resetWhileRunning()
{
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown2, 2);
    f.form->BitBtn5->performClick();
    f.tick();
    f.clock.advanceSeconds(0.3);
    QTest::mouseClick(f.form->BitBtn6, Qt::LeftButton);
    expectIdleTexts(f);
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.form->BitBtn5->isEnabled());
    QCOMPARE(f.form->Edit2->text(), QString("0"));
    QCOMPARE(f.form->DateTimePicker1->value(), f.clock.now());
    QCOMPARE(f.form->DateTimePicker2->value(), f.clock.now());
}

void TestCountdown::typedTextChangesNothing()
{
    MainWindowFixture f(Start);
    f.form->Edit1->clear();
    QTest::keyClicks(f.form->Edit1, "12");
    QTest::keyClicks(f.form->Edit3, "x9");
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.form->BitBtn5->isEnabled());
    // The next step of that spin starts from the valid number typed into its own edit.
    QTest::keyClick(f.form->Edit1, Qt::Key_Up);
    QCOMPARE(f.form->Hours, 13);
    QCOMPARE(f.form->Edit1->text(), QString("13"));
    QCOMPARE(f.form->Edit3->text(), QString("0")); // rewritten by the recalculation
}

void TestCountdown::spinDuringRunToZeroEndsAtNextTick()
{
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown3, 2);
    f.form->BitBtn5->performClick();
    f.tick(); // shows 2, holds 1; the spin stands at 2
    stepSpin(f.form->UpDown3, 2, UpDown::Button::Down);
    QCOMPARE(held(f), QString("0 h : 0 m : 0 s"));
    QVERIFY(!f.form->BitBtn5->isEnabled());
    QVERIFY(f.form->Running);
    f.tick();
    QVERIFY(!f.form->Running);
}

void TestCountdown::exceptionInATickEndsOnlyThatTick()
{
    MainWindowFixture f(Start);
    stepSpin(f.form->UpDown3, 5);
    f.form->BitBtn5->performClick();
    f.clock.failNextRead = true;
    f.tick();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].text, QString("Clock failed."));
    QCOMPARE(f.dialogs.shown[0].caption, QString("Timer"));
    f.tick();
    expectShown(f, "0 h : 0 m : 5 s");
}

QTEST_MAIN(TestCountdown)
#include "test_countdown.moc"

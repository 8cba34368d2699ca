/*
 * Checks the countdown's time arithmetic against tables of fixed inputs and expected results. Two
 * tests take moments as date values and ask how long is left, one of them across the changes to
 * and from summer time. Another splits seconds into hours, minutes and seconds and joins them
 * again. The last two use plain millisecond counts: which second a tick shows, and on which tick
 * of a grid zero falls. The current time goes in as an argument, so no test has to wait.
 */
#include "CentralEuropeanTime.h"
#include "countdown/CountdownMath.h"

#include <QtTest>

#include <limits>

// QTest runs a slot once for each row made by the slot of the same name plus _data, so both names
// of a pair must change together.
class TestCountdownMath : public QObject {
    Q_OBJECT
private slots:
    void secondsToGo_data();
    void secondsToGo();
    void realTimeAcrossDaylightSaving_data();
    void realTimeAcrossDaylightSaving();
    void split_data();
    void split();
    void secondsUntil_data();
    void secondsUntil();
    void zeroTickForTarget_data();
    void zeroTickForTarget();
};

void TestCountdownMath::secondsToGo_data()
{
    QTest::addColumn<double>("aheadSeconds");
    QTest::addColumn<bool>("later");
    QTest::addColumn<qint64>("secs");
    QTest::newRow("90061.5 s") << 90061.5 << true << qint64(90061);
    QTest::newRow("half a second") << 0.5 << true << qint64(0);
    // Two milliseconds ahead still gives a value, 0 whole seconds; half a millisecond gives no
    // value at all.
    QTest::newRow("two ms") << 0.002 << true << qint64(0);
    QTest::newRow("within one ms") << 0.0005 << false << qint64(0);
    QTest::newRow("equal") << 0.0 << false << qint64(0);
    QTest::newRow("past") << -60.0 << false << qint64(0);
    // This is 4,320,030,000 ms, more than 32 bits hold, so a 32-bit millisecond count along the
    // way would wrap.
    QTest::newRow("50 days and 30 s") << 50 * 86400.0 + 30 << true << qint64(4'320'030);
    QTest::newRow("beyond 32 bits stops at the top") << 5e9 << true << qint64(std::numeric_limits<uint32_t>::max());
}

void TestCountdownMath::secondsToGo()
{
    QFETCH(double, aheadSeconds);
    QFETCH(bool, later);
    const DateTimeValue now = 46372.4;
    // Without the leading :: the name would find this slot instead of the free function.
    const auto result = ::secondsToGo(now + aheadSeconds / 86400.0, now);
    QCOMPARE(result.has_value(), later);
    if (later)
        QTEST(qint64(*result), "secs");
}

void TestCountdownMath::realTimeAcrossDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("spring: the hour that is skipped")
        << QDateTime(QDate(2027, 3, 28), QTime(1, 59, 40)) << QDateTime(QDate(2027, 3, 28), QTime(3, 0, 0))
        << qint64(20'000);
    // 18 s to two o'clock, then the hour from two to three twice: 7218 s, where the clock face
    // suggests 3618 s.
    QTest::newRow("autumn: the hour that comes twice")
        << QDateTime(QDate(2027, 10, 31), QTime(1, 59, 42)) << QDateTime(QDate(2027, 10, 31), QTime(3, 0, 0))
        << qint64((2 * 3600 + 18) * 1000);
    QTest::newRow("a day without a change") << QDateTime(QDate(2027, 1, 10), QTime(10, 0, 0))
                                            << QDateTime(QDate(2027, 1, 10), QTime(11, 0, 0, 500)) << qint64(3'600'500);
}

void TestCountdownMath::realTimeAcrossDaylightSaving()
{
    // Declared first so that it exists while both local times are converted; the expected values
    // of the first two rows need a zone that changes its clocks on those dates.
    const CentralEuropeanTime zone;
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, target);
    const auto ms = msToGo(DateTimeUtil::fromQDateTime(target), DateTimeUtil::fromQDateTime(now));
    QVERIFY(ms.has_value());
    QTEST(qint64(*ms), "ms");
}

void TestCountdownMath::split_data()
{
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::newRow("zero") << qint64(0) << 0 << 0 << 0;
    QTest::newRow("25 h 1 m 1 s") << qint64(90061) << 25 << 1 << 1;
    QTest::newRow("59 s") << qint64(59) << 0 << 0 << 59;
    QTest::newRow("one hour") << qint64(3600) << 1 << 0 << 0;
    // 1193046 h are 4294965600 s; the 1695 s left over make 28 min 15 s. Hours are not carried
    // into days.
    QTest::newRow("top of 32 bits") << qint64(4294967295) << 1193046 << 28 << 15;
}

void TestCountdownMath::split()
{
    QFETCH(qint64, secs);
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(splitSeconds(static_cast<uint32_t>(secs)), (RemainingTime {h, m, s}));
    QCOMPARE(totalSeconds(RemainingTime {h, m, s}), static_cast<uint32_t>(secs));
}

void TestCountdownMath::secondsUntil_data()
{
    QTest::addColumn<qint64>("leftMs");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("on the grid") << qint64(30'000) << qint64(30);
    QTest::newRow("a tick 5 ms late") << qint64(29'995) << qint64(30);
    QTest::newRow("a tick 5 ms early") << qint64(30'005) << qint64(30);
    // The nearest second counts, so a slightly late or early tick shows the same number: 29.6 s
    // gives 30, 29.4 s gives 29.
    QTest::newRow("a tick 0.4 s late") << qint64(29'600) << qint64(30);
    QTest::newRow("a tick 0.6 s late jumps") << qint64(29'400) << qint64(29);
    QTest::newRow("after 10 s asleep") << qint64(20'000) << qint64(20);
    QTest::newRow("under half a second") << qint64(499) << qint64(0);
    QTest::newRow("at the deadline") << qint64(0) << qint64(0);
    QTest::newRow("passed during a sleep") << qint64(-3'600'000) << qint64(0);
    QTest::newRow("top of 32 bits") << qint64(4294967295) * 1000 << qint64(4294967295);
    QTest::newRow("beyond it") << qint64(5'000'000'000) * 1000 << qint64(4294967295);
}

void TestCountdownMath::secondsUntil()
{
    QFETCH(qint64, leftMs);
    const int64_t now = 123'456'789;
    QTEST(qint64(::secondsUntil(now + leftMs, now)), "seconds");
}

void TestCountdownMath::zeroTickForTarget_data()
{
    QTest::addColumn<qint64>("targetMs"); // from a moment of the grid
    QTest::addColumn<qint64>("zeroTickMs");
    QTest::newRow("3.3 s on") << qint64(3'300) << qint64(3'000);
    QTest::newRow("3 s on, on the grid") << qint64(3'000) << qint64(3'000);
    QTest::newRow("2.999 s on") << qint64(2'999) << qint64(2'000);
    QTest::newRow("half a second on: this tick") << qint64(500) << qint64(0);
    QTest::newRow("a second back") << qint64(-1'000) << qint64(-1'000);
    // Rounds down, not towards zero, which would give -1000 and a zero tick after the target.
    QTest::newRow("1.5 s back") << qint64(-1'500) << qint64(-2'000);
}

// Every tick on the grid before the zero tick shows the whole seconds left to the target, the zero tick none.
void TestCountdownMath::zeroTickForTarget()
{
    QFETCH(qint64, targetMs);
    const int64_t grid = 7'250;
    const int64_t zeroTick = ::zeroTickFor(grid + targetMs, grid);
    QTEST(qint64(zeroTick - grid), "zeroTickMs");
    for (int64_t tick = zeroTick - 5 * TickMs; tick <= zeroTick; tick += TickMs) {
        QCOMPARE(::secondsUntil(zeroTick, tick), uint32_t((zeroTick - tick) / 1000));
        // The target may lie up to 999 ms past the zero tick, and the division drops that rest:
        // for 3300, the zero tick has 300 ms left and shows 0.
        QCOMPARE(int64_t(::secondsUntil(zeroTick, tick)), (grid + targetMs - tick) / 1000);
    }
    // The last millisecond before the next grid moment still belongs to the zero tick, also when
    // that lies before the grid's own start.
    QCOMPARE(::gridTickAtOrBefore(grid, zeroTick + 999), zeroTick);
}

QTEST_APPLESS_MAIN(TestCountdownMath)
#include "test_countdown_math.moc"

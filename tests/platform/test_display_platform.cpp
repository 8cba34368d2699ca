/*
 * Checks which Qt platform displayPlatform() picks from the platform asked for, the session type,
 * and whether X11 and Wayland answer. Each row of choice_data() is passed in as plain values, so
 * the test needs no display.
 */
#include "platform/DisplayPlatform.h"

#include <QtTest>

class TestDisplayPlatform : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestDisplayPlatform::choice_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("session");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("platform"); // empty: none answers

    QTest::newRow("X11 desktop") << ""
                                 << "x11" << true << false << "xcb";
    QTest::newRow("Wayland session") << ""
                                     << "wayland" << true << true << "wayland";
    // The session type is only a preference: Wayland does not answer here, so the choice falls to
    // xcb.
    QTest::newRow("Wayland session, compositor gone") << ""
                                                      << "wayland" << true << false << "xcb";
    QTest::newRow("X11 session with a Wayland socket") << ""
                                                       << "x11" << true << true << "xcb";
    QTest::newRow("only Wayland answers") << ""
                                          << "" << false << true << "wayland";
    QTest::newRow("stale DISPLAY") << ""
                                   << "" << false << false << "";
    // A platform asked for by name is not swapped for another: Wayland answers, yet the result is
    // none.
    QTest::newRow("xcb asked, not answering") << "xcb"
                                              << "" << false << true << "";
    QTest::newRow("wayland asked") << "wayland"
                                   << "x11" << true << true << "wayland";
    // The list is tried in order: wayland is passed over because it does not answer, then xcb is
    // taken.
    QTest::newRow("list: first that answers") << "wayland;xcb"
                                              << "" << true << false << "xcb";
    QTest::newRow("offscreen needs no display") << "offscreen"
                                                << "" << false << false << "offscreen";
}

void TestDisplayPlatform::choice()
{
    QFETCH(QString, requested);
    QFETCH(QString, session);
    QFETCH(bool, x11);
    QFETCH(bool, wayland);
    QFETCH(QString, platform);
    // The values go in by position, and the two bools would swap without a compile error.
    const std::optional<QString> chosen = displayPlatform({requested, session, x11, wayland});
    QCOMPARE(chosen.value_or(QString()), platform);
}

QTEST_GUILESS_MAIN(TestDisplayPlatform)
#include "test_display_platform.moc"

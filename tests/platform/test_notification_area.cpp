#include "PrivateBus.h"
#include "bus/DesktopBus.h"
#include "platform/Desktop.h"

#include <QtTest>

#include <memory>

namespace {
constexpr int WaitMs = 10000;

enum class HostComes { BeforeTheStart, WithItsWatcherLater, LaterToItsWatcher };
} // namespace

Q_DECLARE_METATYPE(HostComes)

// The desktop's notification area on a private session bus, with a fake StatusNotifierWatcher and its host in a
// process of their own, as the desktop service follows it.
class TestNotificationArea : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void iconIsPlacedOnceAHostIsThere_data();
    void iconIsPlacedOnceAHostIsThere();
    void areaCountsWhileItsHostIsThere();

private:
    // Follows the area on a new desktop service, and waits for the bus to have answered its first questions.
    void follow(QObject* context);

    std::unique_ptr<PrivateBus> m_daemon;
    std::unique_ptr<DesktopBus> m_bus;
    std::unique_ptr<QtDesktop> m_desktop;
    FakeTrayHost m_tray;
    int m_placed = 0;
};

void TestNotificationArea::initTestCase()
{
    m_daemon = std::make_unique<PrivateBus>(PrivateBus::Kind::Session);
    QVERIFY2(m_daemon->isRunning(), "no private bus");
}

// Each test has a bus connection of its own, as a program run has.
void TestNotificationArea::init()
{
    m_placed = 0;
    m_bus = std::make_unique<DesktopBus>(DesktopBus::Kind::Session);
    m_desktop = std::make_unique<QtDesktop>(*m_bus);
}

void TestNotificationArea::cleanup()
{
    m_tray.stop();
    m_desktop.reset();
    m_bus.reset();
}

void TestNotificationArea::follow(QObject* context)
{
    m_desktop->whenNotificationAreaShows(context, [this] { ++m_placed; });
    QCOMPARE(m_placed, 0); // never inside the call: the bus has not answered yet
    m_bus->waitForCalls(QDeadlineTimer(WaitMs));
}

void TestNotificationArea::iconIsPlacedOnceAHostIsThere_data()
{
    QTest::addColumn<HostComes>("hostComes");
    QTest::newRow("host there at the start") << HostComes::BeforeTheStart;
    // A program started at login before the panel: the watcher and its host come later.
    QTest::newRow("watcher and host come later") << HostComes::WithItsWatcherLater;
    QTest::newRow("host comes later to its watcher") << HostComes::LaterToItsWatcher;
}

// Qt decides once where its tray icons go: the icon is placed only when a host is there, and then at once.
void TestNotificationArea::iconIsPlacedOnceAHostIsThere()
{
    QFETCH(HostComes, hostComes);
    if (hostComes == HostComes::BeforeTheStart)
        QVERIFY(m_tray.start());
    if (hostComes == HostComes::LaterToItsWatcher)
        QVERIFY(m_tray.start({QStringLiteral("--no-host")}));
    QObject context;
    follow(&context);
    if (hostComes != HostComes::BeforeTheStart) {
        QCOMPARE(m_placed, 0);
        QVERIFY(!m_desktop->hasNotificationArea()); // hiding minimises meanwhile
        if (hostComes == HostComes::WithItsWatcherLater)
            QVERIFY(m_tray.start());
        else
            m_tray.registerHost();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_placed, 1, WaitMs);
    QVERIFY(m_desktop->hasNotificationArea());
}

// After the icon was placed, hiding to the tray counts on the area while its host is there: not while the panel
// is gone (restarting, or ended), again once it is back; the icon is not placed a second time.
void TestNotificationArea::areaCountsWhileItsHostIsThere()
{
    QVERIFY(m_tray.start());
    QObject context;
    follow(&context);
    QTRY_COMPARE_WITH_TIMEOUT(m_placed, 1, WaitMs);

    m_tray.unregisterHost();
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->hasNotificationArea(), WaitMs);
    m_tray.registerHost();
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->hasNotificationArea(), WaitMs);

    m_tray.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->hasNotificationArea(), WaitMs);
    QVERIFY(m_tray.start());
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->hasNotificationArea(), WaitMs);
    QCOMPARE(m_placed, 1);
}

QTEST_MAIN(TestNotificationArea)
#include "test_notification_area.moc"

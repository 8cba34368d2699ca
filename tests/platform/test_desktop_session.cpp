// The notifications and the lock against suspending, against a fake portal and notification server on a
// private session bus and a fake login manager on a private system bus.
#include "PrivateBus.h"
#include "platform/Notifications.h"
#include "platform/SuspendInhibitor.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

namespace {
constexpr int WaitMs = 20000;
const QString FirstPortalRequest = QStringLiteral("/org/freedesktop/portal/desktop/request/1");
} // namespace

class TestDesktopSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void notificationReachesTheServer_data();
    void notificationReachesTheServer();
    void pickingTheNotificationRunsItsAction();
    void withoutServerNothingFails();
    void portalHoldsSuspendBack();
    void lockIsReleasedWithTheProgram();
    void lockReleasedBeforeItIsGrantedIsGivenBack();
    void loginManagerWhereNoPortalAnswers();
    void withNeitherNothingFails();

private:
    std::unique_ptr<PrivateBus> m_systemBus;
    std::unique_ptr<PrivateBus> m_sessionBus;
    FakeDesktopSession m_session;
    FakeLogind m_logind;
};

void TestDesktopSession::initTestCase()
{
    m_systemBus = std::make_unique<PrivateBus>(PrivateBus::Kind::System);
    m_sessionBus = std::make_unique<PrivateBus>(PrivateBus::Kind::Session);
    QVERIFY2(m_systemBus->isRunning() && m_sessionBus->isRunning(), "no private bus");
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.odliczak"));
}

void TestDesktopSession::notificationReachesTheServer_data()
{
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<QString>("actions");
    QTest::newRow("with its default action") << true << "default,Pokaż";
    QTest::newRow("without") << false << "";
}

void TestDesktopSession::notificationReachesTheServer()
{
    QFETCH(bool, withAction);
    QFETCH(QString, actions);
    QVERIFY(m_session.start());
    FreedesktopNotifications notifications;
    notifications.notify(QStringLiteral("Koniec Odliczania"), QStringLiteral("Zakończono odliczanie"),
                         withAction ? std::function<void()> {[] {}} : std::function<void()> {});
    QTRY_COMPARE_WITH_TIMEOUT(m_session.calls(),
                              QStringList {"Notify Odliczak|odliczak|Koniec Odliczania|Zakończono odliczanie|" + actions
                                           + "|urgency=2|desktop-entry=org.example.odliczak|-1"},
                              WaitMs);
}

// The server's activation token is handed to the window system before the action runs.
void TestDesktopSession::pickingTheNotificationRunsItsAction()
{
    QVERIFY(m_session.start());
    FreedesktopNotifications notifications;
    int first = 0;
    int second = 0;
    notifications.notify(QStringLiteral("a"), QString(), [&] { ++first; });
    notifications.notify(QStringLiteral("b"), QString(), [&] { ++second; });
    // Picked until the program has its id back (a pick before that, which no user is quick enough for, is
    // not its own).
    QTRY_VERIFY_WITH_TIMEOUT((m_session.activate(2, QStringLiteral("token-of-the-server")), second == 1), WaitMs);
    QCOMPARE(first, 0);
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-server"));
    // Closed by the server after the action: picking it again does nothing.
    m_session.activate(2, QString());
    QTest::qWait(100);
    QCOMPARE(second, 1);
}

void TestDesktopSession::withoutServerNothingFails()
{
    QVERIFY(m_session.start({QStringLiteral("--no-notifications")}));
    bool activated = false;
    {
        FreedesktopNotifications notifications;
        notifications.notify(QStringLiteral("Koniec Odliczania"), QString(), [&] { activated = true; });
        m_session.activate(1, QString());
        QTest::qWait(100);
    }
    QVERIFY(!activated);
}

void TestDesktopSession::portalHoldsSuspendBack()
{
    QVERIFY(m_session.start());
    QVERIFY(m_logind.start());
    DesktopSuspendInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("Odliczanie do 17.12.2026 14:30:00"));
    QTRY_COMPARE_WITH_TIMEOUT(m_session.calls(), QStringList {"Inhibit 4 Odliczanie do 17.12.2026 14:30:00"}, WaitMs);
    QTest::qWait(100); // the request's handle comes back
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_session.calls().value(1), "Close " + FirstPortalRequest, WaitMs);
    QCOMPARE(m_logind.calls(), QStringList());
}

// Closing the program gives the lock back before it ends, also one still on its way.
void TestDesktopSession::lockIsReleasedWithTheProgram()
{
    QVERIFY(m_session.start());
    {
        DesktopSuspendInhibitor inhibitor;
        inhibitor.hold(QStringLiteral("a"));
        QTRY_COMPARE_WITH_TIMEOUT(m_session.calls().size(), 1, WaitMs);
    }
    QCOMPARE(m_session.calls(), (QStringList {"Inhibit 4 a", "Close " + FirstPortalRequest}));
}

void TestDesktopSession::lockReleasedBeforeItIsGrantedIsGivenBack()
{
    QVERIFY(m_session.start());
    DesktopSuspendInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("a"));
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_session.calls(), (QStringList {"Inhibit 4 a", "Close " + FirstPortalRequest}), WaitMs);
}

// Only the suspend for idleness is held back: the user's own suspend still works.
void TestDesktopSession::loginManagerWhereNoPortalAnswers()
{
    QVERIFY(m_session.start({QStringLiteral("--no-portal")}));
    QVERIFY(m_logind.start());
    DesktopSuspendInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("Odliczanie do 14:30"));
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(),
                              QStringList {"Inhibit idle Odliczak Odliczanie do 14:30 block /org/freedesktop/login1"},
                              WaitMs);
    QTest::qWait(100); // the lock comes back
    inhibitor.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls().value(1), QString("Inhibit released"), WaitMs);
}

void TestDesktopSession::withNeitherNothingFails()
{
    QVERIFY(m_session.start({QStringLiteral("--no-portal")}));
    m_logind.stop();
    DesktopSuspendInhibitor inhibitor;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("nothing keeps the computer awake while counting"));
    inhibitor.hold(QStringLiteral("a"));
    QTest::qWait(500);
    inhibitor.release();
}

QTEST_GUILESS_MAIN(TestDesktopSession)
#include "test_desktop_session.moc"

#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "PrivateSystemBus.h"
#include "notify/PowerAction.h"
#include "platform/Application.h"
#include "platform/PowerService.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
constexpr int WaitMs = 20000;

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
    g_previousHandler(type, context, message);
}

bool warned(const QString& part)
{
    return std::any_of(g_warnings.begin(), g_warnings.end(), [&](const QString& w) { return w.contains(part); });
}

// The power room alone, on its own controls, with the login manager on the private system bus.
struct PowerRoom {
    QWidget page;
    QCheckBox* check = new QCheckBox(&page);
    QRadioButton* shutdown = new QRadioButton(&page);
    QRadioButton* forced = new QRadioButton(&page);
    QRadioButton* logOff = new QRadioButton(&page);
    QRadioButton* restart = new QRadioButton(&page);
    FakeDialogs dialogs;
    Application app {dialogs};
    LogindPowerService power;
    PowerAction room {{check, shutdown, forced, logOff, restart}, app, power, nullptr};

    QRadioButton* radio(const QString& name)
    {
        return name == "shutdown" ? shutdown : name == "forced" ? forced : name == "logOff" ? logOff : restart;
    }
    void perform()
    {
        app.guard([this] { room.performPowerAction(); });
    }
};

} // namespace

class TestPowerAction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void radiosFollowTheCheckBox();
    void chosenRequest_data();
    void chosenRequest();
    void requestReachesTheLoginManager_data();
    void requestReachesTheLoginManager();
    void uncheckedBoxRequestsNothing();
    void refusalIsWrittenToStandardErrorOnly();
    void missingLoginManagerShowsNothing();
    void requestReachesTheBusWhenTheProgramEndsAtOnce_data();
    void requestReachesTheBusWhenTheProgramEndsAtOnce();

private:
    std::unique_ptr<PrivateSystemBus> m_bus;
    FakeLogind m_logind;
};

void TestPowerAction::initTestCase()
{
    m_bus = std::make_unique<PrivateSystemBus>();
    QVERIFY2(m_bus->isRunning(), "no private bus");
    g_previousHandler = qInstallMessageHandler(keepWarnings);
}

void TestPowerAction::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
    m_logind.stop();
    m_bus.reset();
}

void TestPowerAction::init()
{
    g_warnings.clear();
    QVERIFY(m_logind.start());
}

void TestPowerAction::radiosFollowTheCheckBox()
{
    MainWindowFixture f(Start);
    auto* check = f.control<QCheckBox>("powerActionCheck");
    const QList<QRadioButton*> radios
        = {f.control<QRadioButton>("shutdownRadio"), f.control<QRadioButton>("forcedShutdownRadio"),
           f.control<QRadioButton>("logOffRadio"), f.control<QRadioButton>("restartRadio")};
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    QVERIFY(radios[0]->isChecked());
    check->setChecked(true); // by the program: the handler runs too
    for (QRadioButton* radio : radios)
        QVERIFY(radio->isEnabled());
    radios[2]->setChecked(true);
    QTest::mouseClick(check, Qt::LeftButton);
    for (QRadioButton* radio : radios)
        QVERIFY(!radio->isEnabled());
    check->setChecked(true);
    QVERIFY(radios[2]->isChecked()); // the choice comes back
    QVERIFY(f.power.requests.isEmpty());
}

void TestPowerAction::chosenRequest_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QList<PowerRequest>>("requests");
    QTest::newRow("shut down") << "shutdownRadio" << true << QList {PowerRequest::PowerOff};
    QTest::newRow("forced shut down") << "forcedShutdownRadio" << true << QList {PowerRequest::ForcedPowerOff};
    QTest::newRow("restart") << "restartRadio" << true << QList {PowerRequest::Reboot};
    QTest::newRow("log off") << "logOffRadio" << true << QList {PowerRequest::LogOff};
    QTest::newRow("not armed") << "restartRadio" << false << QList<PowerRequest> {};
}

void TestPowerAction::chosenRequest()
{
    QFETCH(QString, radio);
    QFETCH(bool, armed);
    MainWindowFixture f(Start);
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QRadioButton>(radio.toLatin1().constData())->setChecked(true);
    f.control<QCheckBox>("powerActionCheck")->setChecked(armed);
    f.window->powerAction().performPowerAction();
    QTEST(f.power.requests, "requests");
}

void TestPowerAction::requestReachesTheLoginManager_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("call");
    QTest::newRow("shut down") << "shutdown"
                               << "PowerOff false /org/freedesktop/login1";
    QTest::newRow("forced shut down") << "forced"
                                      << "PowerOffWithFlags 0 /org/freedesktop/login1";
    QTest::newRow("restart") << "restart"
                             << "Reboot false /org/freedesktop/login1";
    QTest::newRow("log off") << "logOff"
                             << "Terminate /org/freedesktop/login1/session/auto";
}

void TestPowerAction::requestReachesTheLoginManager()
{
    QFETCH(QString, radio);
    QFETCH(QString, call);
    PowerRoom r;
    r.check->setChecked(true);
    r.radio(radio)->setChecked(true);
    r.perform();
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {call}, WaitMs);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestPowerAction::uncheckedBoxRequestsNothing()
{
    PowerRoom r;
    r.restart->setChecked(true);
    r.perform();
    QCOMPARE(m_logind.calls(), QStringList());
}

void TestPowerAction::refusalIsWrittenToStandardErrorOnly()
{
    QVERIFY(m_logind.start(true));
    PowerRoom r;
    r.check->setChecked(true);
    r.shutdown->setChecked(true);
    r.perform();
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), QStringList {"PowerOff false /org/freedesktop/login1"}, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        warned("PowerOff was refused: org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"), WaitMs);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestPowerAction::missingLoginManagerShowsNothing()
{
    m_logind.stop();
    PowerRoom r;
    r.check->setChecked(true);
    r.logOff->setChecked(true);
    r.perform();
    QTRY_VERIFY_WITH_TIMEOUT(warned("Terminate was refused: org.freedesktop.DBus.Error.ServiceUnknown"), WaitMs);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestPowerAction::requestReachesTheBusWhenTheProgramEndsAtOnce_data()
{
    QTest::addColumn<bool>("busThere");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("standardError");
    QTest::newRow("carried out") << true << false << QStringList {"Reboot false /org/freedesktop/login1"} << "";
    QTest::newRow("refused") << true << true << QStringList {"Reboot false /org/freedesktop/login1"}
                             << "Reboot was refused: org.freedesktop.DBus.Error.InteractiveAuthorizationRequired";
    QTest::newRow("no system bus") << false << false << QStringList() << "Reboot was not requested: no system bus";
}

void TestPowerAction::requestReachesTheBusWhenTheProgramEndsAtOnce()
{
    QFETCH(bool, busThere);
    QFETCH(bool, refuse);
    QFETCH(QStringList, calls);
    QFETCH(QString, standardError);
    QVERIFY(m_logind.start(refuse));
    QProcess program;
    if (!busThere) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus->deadAddress());
        program.setProcessEnvironment(environment);
    }
    startChildProcess(program, QStringLiteral(POWER_REQUEST_PATH), {});
    QVERIFY(program.waitForFinished(WaitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString written = QString::fromUtf8(program.readAllStandardError());
    if (standardError.isEmpty())
        QCOMPARE(written, QString());
    else
        QVERIFY2(written.contains(standardError), qPrintable(written));
    if (!calls.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(m_logind.calls(), calls, WaitMs);
    QCOMPARE(m_logind.calls(), calls);
}

QTEST_MAIN(TestPowerAction)
#include "test_power_action.moc"

/*
 * Runs a D-Bus daemon of the test's own, and fake services on it, as child processes. PrivateBus
 * writes the configuration, starts the daemon and puts its address into the environment, from
 * which both Qt and the services started later take it. It must therefore exist before the first
 * use of that bus in this process, since Qt keeps the connection it made. A FakeService is started
 * next, and its methods are blocking calls over the bus to the program behind it.
 */
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int StartTimeoutMs = 20000;

QDBusConnection bus(bool system) { return system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus(); }
} // namespace

void startChildProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    // Runs in the child before the program is loaded. The kernel then kills the child when the
    // thread that started it ends, so a crashed test leaves no daemon or service behind.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Keeps error output out of the lines read from standard output, which are the daemon's
    // address and a service's "ready".
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
}

PrivateBus::PrivateBus(Kind kind)
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // On failure here or below the address stays empty and the environment unchanged.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:path=)"
               + QFile::encodeName(m_dir.filePath(QStringLiteral("bus_socket"))) + R"(</listen>
  <auth>EXTERNAL</auth>
  <!-- As a desktop's session bus has it, not the daemon's own 128: a flood of calls reaches the program. -->
  <limit name="max_replies_per_connection">50000</limit>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)");
    // Closing writes out what is still buffered; the daemon reads the file as soon as it starts.
    file.close();
    // Without forking, the daemon remains the process that m_daemon knows, so the signals sent by
    // freeze(), thaw() and the destructor reach it.
    startChildProcess(m_daemon, QStringLiteral("dbus-daemon"),
                      {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address"});
    if (!m_daemon.waitForReadyRead(StartTimeoutMs))
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    qputenv(kind == Kind::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateBus::~PrivateBus()
{
    thaw();
    m_daemon.kill();
    m_daemon.waitForFinished(StartTimeoutMs);
}

// A stopped daemon keeps its socket and connections but answers nothing, so callers are left
// waiting instead of being refused.
void PrivateBus::freeze() { ::kill(pid_t(m_daemon.processId()), SIGSTOP); }

void PrivateBus::thaw() { ::kill(pid_t(m_daemon.processId()), SIGCONT); }

// The daemon listens on bus_socket in the same folder, so connecting to this name fails at once,
// unlike a frozen bus.
QString PrivateBus::deadAddress() const { return "unix:path=" + m_dir.filePath(QStringLiteral("nobody_listens")); }

FakeService::FakeService(QString program, QString service, QString path, QString interface, bool systemBus)
    : m_program(std::move(program)),
      m_service(std::move(service)),
      m_path(std::move(path)),
      m_interface(std::move(interface)),
      m_systemBus(systemBus)
{
}

// True only if the first line the program prints is "ready"; a timeout, an early exit or another
// line gives false. A service still running is stopped first, so this also restarts it.
bool FakeService::start(const QStringList& arguments)
{
    stop();
    startChildProcess(m_process, m_program, arguments);
    return m_process.waitForReadyRead(StartTimeoutMs) && m_process.readLine().trimmed() == "ready";
}

void FakeService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waits for the end, because a QProcess cannot be started again while it is still running.
    m_process.waitForFinished(StartTimeoutMs);
}

QDBusMessage FakeService::call(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage ask = QDBusMessage::createMethodCall(m_service, m_path, m_interface, method);
    ask.setArguments(arguments);
    // Blocks without running the event loop, for up to 20 seconds. A failure comes back as an
    // error message in the reply.
    return bus(m_systemBus).call(ask, QDBus::Block, StartTimeoutMs);
}

QStringList FakeService::calls() const
{
    const QDBusReply<QStringList> reply = call(QStringLiteral("Calls"));
    // The error becomes an entry of the list, so a failed comparison shows the reason.
    return reply.isValid() ? reply.value() : QStringList {QStringLiteral("no answer: ") + reply.error().message()};
}

FakeLogind::FakeLogind()
    : FakeService(QStringLiteral(FAKE_LOGIND_PATH), QStringLiteral("org.freedesktop.login1"),
                  QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"), true)
{
}

FakePackageKit::FakePackageKit()
    : FakeService(QStringLiteral(FAKE_PACKAGEKIT_PATH), QStringLiteral("org.freedesktop.PackageKit"),
                  QStringLiteral("/org/freedesktop/PackageKit"), QStringLiteral("org.freedesktop.PackageKit"), true)
{
}

void FakePackageKit::release() const { call(QStringLiteral("Release")); }

FakeDesktopSession::FakeDesktopSession()
    : FakeService(QStringLiteral(FAKE_DESKTOP_SESSION_PATH), QStringLiteral("org.odliczak.FakeDesktopSession"),
                  QStringLiteral("/"), QStringLiteral("org.odliczak.FakeDesktopSession"), false)
{
}

void FakeDesktopSession::activate(uint id, const QString& token) const
{
    // The C++ types decide the D-Bus types: uint goes out as UINT32 and QString as STRING, which
    // the service's method must accept.
    call(QStringLiteral("Activate"), {id, token});
}

void FakeDesktopSession::pick(uint id, const QString& action) const { call(QStringLiteral("Pick"), {id, action}); }

void FakeDesktopSession::flood(uint id, int count) const { call(QStringLiteral("Flood"), {id, count}); }

FakeTrayHost::FakeTrayHost()
    : FakeService(QStringLiteral(FAKE_TRAY_HOST_PATH), QStringLiteral("org.odliczak.FakeTrayHost"), QStringLiteral("/"),
                  QStringLiteral("org.odliczak.FakeTrayHost"), false)
{
}

void FakeTrayHost::registerHost() const { call(QStringLiteral("RegisterHost")); }

void FakeTrayHost::unregisterHost() const { call(QStringLiteral("UnregisterHost")); }

// A failed call gives an empty list here, without the error text that calls() returns.
QStringList FakeTrayHost::item() const { return QDBusReply<QStringList>(call(QStringLiteral("Item"))).value(); }

void FakeTrayHost::activate() const { call(QStringLiteral("Activate")); }

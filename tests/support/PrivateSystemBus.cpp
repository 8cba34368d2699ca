/*
 * Runs a private D-Bus daemon and the fake services that tests talk to over it. The bus object
 * writes a configuration into its temporary folder, starts the daemon and publishes the address it
 * prints through the environment. Fakes started afterwards inherit that address, so the bus has to
 * come first. Each fake signals readiness on its standard output, and its recorded calls are then
 * fetched over the bus.
 */
#include "PrivateSystemBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int StartTimeoutMs = 20000;
} // namespace

void startChildProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    // Runs in the child between fork and exec, and the setting survives the exec. The kernel sends
    // the signal when the thread that started the child ends, so start helpers from a thread that
    // outlives them.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
}

PrivateSystemBus::PrivateSystemBus()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // Returning early leaves m_address empty, which is how isRunning() reports failure.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:path=)"
               + QFile::encodeName(m_dir.filePath(QStringLiteral("system_bus_socket"))) + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)");
    // Flushes the buffered text to disk before the daemon reads it.
    file.close();
    // With --nofork the daemon stays the very process that m_daemon holds, so the destructor's
    // kill() reaches it.
    startChildProcess(m_daemon, QStringLiteral("dbus-daemon"),
                      {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address"});
    if (!m_daemon.waitForReadyRead(StartTimeoutMs))
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSystemBus::~PrivateSystemBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished(StartTimeoutMs);
}

QString PrivateSystemBus::deadAddress() const
{
    return "unix:path=" + m_dir.filePath(QStringLiteral("nobody_listens"));
}

FakeService::FakeService(const QString& program, const QString& service, const QString& path, const QString& interface)
    : m_program(program), m_service(service), m_path(path), m_interface(interface)
{
}

bool FakeService::start(const QStringList& arguments)
{
    // QProcess refuses to start while it is still running, so a second start() replaces the
    // earlier fake.
    stop();
    startChildProcess(m_process, m_program, arguments);
    return m_process.waitForReadyRead(StartTimeoutMs) && m_process.readLine().trimmed() == "ready";
}

void FakeService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(StartTimeoutMs);
}

QStringList FakeService::calls() const
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(m_service, m_path, m_interface, QStringLiteral("Calls"));
    const QDBusReply<QStringList> reply = QDBusConnection::systemBus().call(ask, QDBus::Block, StartTimeoutMs);
    // A failed call yields one "no answer: " line, so it can't pass for an empty list of calls.
    return reply.isValid() ? reply.value() : QStringList {QStringLiteral("no answer: ") + reply.error().message()};
}

FakeLogind::FakeLogind()
    : FakeService(QStringLiteral(FAKE_LOGIND_PATH), QStringLiteral("org.freedesktop.login1"),
                  QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"))
{
}

bool FakeLogind::start(bool refuse)
{
    // Qualified because this start(bool) hides the base class's overload.
    return FakeService::start(refuse ? QStringList {QStringLiteral("--refuse")} : QStringList());
}

FakePackageKit::FakePackageKit()
    : FakeService(QStringLiteral(FAKE_PACKAGEKIT_PATH), QStringLiteral("org.freedesktop.PackageKit"),
                  QStringLiteral("/org/freedesktop/PackageKit"), QStringLiteral("org.freedesktop.PackageKit"))
{
}

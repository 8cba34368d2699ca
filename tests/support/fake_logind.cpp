// A stand-in for the login manager on a private system bus. It keeps every call it receives as a line
// ("PowerOff false /org/freedesktop/login1", "Terminate /org/freedesktop/login1/session/auto") and hands the
// lines out through its own method Calls(). With --refuse it refuses every request, as the login manager does
// a user without the right; with --before-skip-inhibitors it refuses the flag that skips inhibitor locks, as
// versions before systemd 257 do; with --can=ANSWER, CanPowerOff and CanReboot answer that ("no", "na",
// "challenge") instead of "yes"; with --no-session there is no session to log off. An inhibitor lock it hands out is
// noted as released once the caller has closed every copy of its descriptor. It prints "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {
QStringList g_calls;
bool g_refuse = false;
bool g_beforeSkipInhibitors = false;
QString g_canDo = QStringLiteral("yes");
constexpr quint64 SkipInhibitorsFlag = quint64(1) << 4;
} // namespace

class FakeLoginObject : public QObject, protected QDBusContext {
    Q_OBJECT
protected:
    // False when the call was refused.
    bool record(const QString& call)
    {
        g_calls.append(call + ' ' + message().path());
        if (g_refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
                           QStringLiteral("Interactive authentication required."));
        return !g_refuse;
    }
};

class FakeManager : public FakeLoginObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    void PowerOff(bool interactive) { record(QStringLiteral("PowerOff ") + (interactive ? "true" : "false")); }
    void PowerOffWithFlags(qulonglong flags)
    {
        if (record(QStringLiteral("PowerOffWithFlags %1").arg(flags)) && g_beforeSkipInhibitors
            && flags & SkipInhibitorsFlag)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                           QStringLiteral("Invalid flags parameter"));
    }
    void Reboot(bool interactive) { record(QStringLiteral("Reboot ") + (interactive ? "true" : "false")); }
    QString CanPowerOff() { return canDo(QStringLiteral("CanPowerOff")); }
    QString CanReboot() { return canDo(QStringLiteral("CanReboot")); }
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        if (!record(QStringList {QStringLiteral("Inhibit"), what, who, why, mode}.join(' ')))
            return {};
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        auto* released = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(released, &QSocketNotifier::activated, this, [released, readEnd = ends[0]] {
            char byte;
            if (read(readEnd, &byte, 1) <= 0) {
                g_calls.append(QStringLiteral("Inhibit released"));
                released->setEnabled(false);
            }
        });
        QDBusUnixFileDescriptor lock(ends[1]); // a copy: the reply carries it, this end is closed here
        close(ends[1]);
        return lock;
    }
    QStringList Calls() { return g_calls; }

private:
    QString canDo(const QString& question)
    {
        g_calls.append(question + ' ' + message().path());
        return g_canDo;
    }
};

class FakeSession : public FakeLoginObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(QString Id READ id)
public:
    QString id() const { return QStringLiteral("1"); }
public slots:
    void Terminate() { record(QStringLiteral("Terminate")); }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    g_refuse = app.arguments().contains(QStringLiteral("--refuse"));
    g_beforeSkipInhibitors = app.arguments().contains(QStringLiteral("--before-skip-inhibitors"));
    for (const QString& argument : app.arguments())
        if (argument.startsWith(QLatin1String("--can=")))
            g_canDo = argument.mid(6);
    const bool session = !app.arguments().contains(QStringLiteral("--no-session"));
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeManager manager;
    FakeSession fakeSession;
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, exported)
        || (session
            && !bus.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &fakeSession, exported))
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_logind.moc"

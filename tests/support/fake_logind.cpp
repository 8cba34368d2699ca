// A stand-in for the login manager on a private system bus. It keeps every call it receives as a line
// ("PowerOff false", "Terminate /org/freedesktop/login1/session/auto") and hands the lines out through its
// own method Calls(). With --refuse it refuses every request, as the login manager does a user without the
// right. It prints "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QStringList>

#include <cstdio>

namespace {
QStringList g_calls;
bool g_refuse = false;
} // namespace

class FakeLoginObject : public QObject, protected QDBusContext {
    Q_OBJECT
protected:
    void record(const QString& call)
    {
        g_calls.append(call + ' ' + message().path());
        if (g_refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
                           QStringLiteral("Interactive authentication required."));
    }
};

class FakeManager : public FakeLoginObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    void PowerOff(bool interactive) { record(QStringLiteral("PowerOff ") + (interactive ? "true" : "false")); }
    void PowerOffWithFlags(qulonglong flags) { record(QStringLiteral("PowerOffWithFlags %1").arg(flags)); }
    void Reboot(bool interactive) { record(QStringLiteral("Reboot ") + (interactive ? "true" : "false")); }
    QStringList Calls() { return g_calls; }
};

class FakeSession : public FakeLoginObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public slots:
    void Terminate() { record(QStringLiteral("Terminate")); }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    g_refuse = app.arguments().contains(QStringLiteral("--refuse"));
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeManager manager;
    FakeSession session;
    const auto exported = QDBusConnection::ExportAllSlots;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, exported)
        || !bus.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"), &session, exported)
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_logind.moc"

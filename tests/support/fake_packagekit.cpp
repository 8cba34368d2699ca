// A stand-in for PackageKit on a private system bus, answering from the package set its argument names:
//   update          odliczak 1.5.7 installed; its update 1.5.8 offered, after a security update of another package
//   no-update       odliczak installed; updates only of other packages (one whose name begins with odliczak)
//   not-installed   no odliczak installed
//   never-finishes  odliczak installed; asking for updates never finishes
//   error           odliczak installed; asking for updates fails with an error
// With --held it answers no CreateTransaction until its own method Release() is called, as a PackageKit that
// the bus first has to start: the calls wait meanwhile.
// It keeps every call it receives as a line ("Resolve 4 odliczak") and hands the lines out through its own
// method Calls(). It prints "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {
QStringList g_calls;
QString g_mode;
// PackageKit's numbers (pk-enum.h).
constexpr uint InfoInstalled = 1, InfoNormal = 5, InfoSecurity = 8;
constexpr uint ExitSuccess = 1, ExitFailed = 2;
constexpr uint ErrorNoCache = 18;
} // namespace

class FakeTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")
public:
    using QObject::QObject;

public slots:
    void SetHints(const QStringList& hints) { g_calls.append("SetHints " + hints.join(',')); }
    void Resolve(qulonglong filter, const QStringList& names)
    {
        g_calls.append(QStringLiteral("Resolve %1 ").arg(filter) + names.join(','));
        later([this, names] {
            if (g_mode != QLatin1String("not-installed") && names.contains(QLatin1String("odliczak")))
                emit Package(InfoInstalled, QStringLiteral("odliczak;1.5.7;amd64;installed:debian"), QString());
            emit Finished(ExitSuccess, 10);
        });
    }
    void GetUpdates(qulonglong filter)
    {
        g_calls.append(QStringLiteral("GetUpdates %1").arg(filter));
        later([this] {
            if (g_mode == QLatin1String("never-finishes"))
                return;
            if (g_mode == QLatin1String("error")) {
                emit ErrorCode(ErrorNoCache, QStringLiteral("no package cache"));
                emit Finished(ExitFailed, 10);
                return;
            }
            // The severity in the upper 16 bits, as PackageKit sends it.
            emit Package(InfoSecurity | InfoSecurity << 16, QStringLiteral("libexample1;2.0-1;amd64;debian-security"),
                         QString());
            if (g_mode == QLatin1String("update"))
                emit Package(InfoNormal, QStringLiteral("odliczak;1.5.8;amd64;debian"), QString());
            else
                emit Package(InfoNormal, QStringLiteral("odliczak-extras;2.0;all;debian"), QString());
            emit Finished(ExitSuccess, 10);
        });
    }
    void Cancel() { g_calls.append(QStringLiteral("Cancel")); }

signals:
    void Package(uint info, const QString& packageId, const QString& summary);
    void ErrorCode(uint code, const QString& details);
    void Finished(uint exit, uint runtime);

private:
    // Signals come after the method's reply, as PackageKit sends them.
    template <typename Send> void later(Send send) { QTimer::singleShot(0, this, send); }
};

class FakePackageKit : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")
public:
    bool held = false;

public slots:
    QDBusObjectPath CreateTransaction()
    {
        g_calls.append(QStringLiteral("CreateTransaction"));
        const QString path = QStringLiteral("/%1_fake").arg(++m_count);
        QDBusConnection::systemBus().registerObject(
            path, new FakeTransaction(this), QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        if (held) {
            setDelayedReply(true);
            m_heldReplies.append(message().createReply(QVariant::fromValue(QDBusObjectPath(path))));
        }
        return QDBusObjectPath(path);
    }
    QStringList Calls() { return g_calls; }
    void Release()
    {
        held = false;
        for (const QDBusMessage& reply : std::as_const(m_heldReplies))
            QDBusConnection::systemBus().send(reply);
        m_heldReplies.clear();
    }

private:
    int m_count = 0;
    QList<QDBusMessage> m_heldReplies;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    FakePackageKit packageKit;
    packageKit.held = arguments.removeAll(QStringLiteral("--held")) > 0;
    g_mode = arguments.value(0);
    const QStringList modes = {"update", "no-update", "not-installed", "never-finishes", "error"};
    if (arguments.size() != 1 || !modes.contains(g_mode)) {
        std::fprintf(stderr, "fake_packagekit [--held] PACKAGES: the package set is one of %s\n",
                     qPrintable(modes.join(", ")));
        return 1;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), &packageKit, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.PackageKit"))) {
        std::fprintf(stderr, "fake_packagekit: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_packagekit.moc"

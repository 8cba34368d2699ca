#pragma once

#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Starts a helper process that ends when the test process ends, even when the test dies first.
void startChildProcess(QProcess& process, const QString& program, const QStringList& arguments);

// A D-Bus daemon of the test's own in the place of the system or the session bus: DBUS_SYSTEM_BUS_ADDRESS or
// DBUS_SESSION_BUS_ADDRESS points at it. It must exist before the test first uses that bus, and ends with
// the object.
class PrivateBus {
public:
    enum class Kind { System, Session };
    explicit PrivateBus(Kind kind);
    ~PrivateBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    // Stops the daemon (SIGSTOP) as a bus that no longer answers, and lets it go on. Nothing of the test may wait
    // for that bus meanwhile: a fake's calls() waits.
    void freeze();
    void thaw();
    // An address in the same folder where no bus listens.
    QString deadAddress() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// A fake desktop service in a process of its own, which keeps every call it receives as a line and hands
// the lines out through its own method Calls().
class FakeService {
public:
    ~FakeService() { stop(); }
    // Starts it and waits until it owns its names; false when it did not come up.
    bool start(const QStringList& arguments = {});
    void stop();
    // The calls received so far. A request sent without waiting for its reply may not be among them yet
    // (seen once under the sanitizers): ask until it is.
    QStringList calls() const;

protected:
    FakeService(QString program, QString service, QString path, QString interface, bool systemBus);
    // Calls a method of the fake's own interface and waits for its reply.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) const;

private:
    QString m_program;
    QString m_service;
    QString m_path;
    QString m_interface;
    bool m_systemBus;
    QProcess m_process;
};

// The fake login manager (fake_logind) on the private system bus. --refuse: it refuses every request, as the
// login manager does a user without the right; --before-skip-inhibitors: it refuses the flag that skips
// inhibitor locks, as versions before systemd 257 do; --can=ANSWER: CanPowerOff and CanReboot answer that;
// --no-session: there is no session to log off.
class FakeLogind : public FakeService {
public:
    FakeLogind();
};

// The fake PackageKit (fake_packagekit) on the private system bus, with one of its package sets: "update",
// "no-update", "not-installed", "never-finishes" or "error". --held: it answers no new transaction until
// release(), as a PackageKit that first has to start.
class FakePackageKit : public FakeService {
public:
    FakePackageKit();
    void release() const;
};

// The fake desktop portal and notification server (fake_desktop_session) on the private session bus.
// --no-portal, --no-notifications: leaves that one out; --portal-refuses, --portal-refuses-first: the portal
// ends each request with Response 2 after handing it out, or before; --server=<name>:<version>: what the
// notification server says it is.
class FakeDesktopSession : public FakeService {
public:
    FakeDesktopSession();
    // As the user picking notification `id`: the server hands over an activation token, then the action.
    void activate(uint id, const QString& token) const;
    // As the user picking the button `action` ("action-0") of notification `id`.
    void pick(uint id, const QString& action) const;
    // As a server gone wrong: the action of notification `id`, `count` times over.
    void flood(uint id, int count) const;
};

// The fake notification area (fake_tray_host) on the private session bus: a StatusNotifierWatcher with a host.
// --no-host: the watcher starts without one.
class FakeTrayHost : public FakeService {
public:
    FakeTrayHost();
    // As a panel's tray that comes or goes while the watcher stays.
    void registerHost() const;
    void unregisterHost() const;
    // What the last item registered shows: "tooltip=<title>", "menu=<label>:<toggle state>,...".
    QStringList item() const;
    // A left click on that item.
    void activate() const;
};

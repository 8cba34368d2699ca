#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Starts a helper process that ends when the test process ends, even when the test dies first.
void startChildProcess(QProcess& process, const QString& program, const QStringList& arguments);

// A D-Bus daemon of the test's own in the place of the system bus: DBUS_SYSTEM_BUS_ADDRESS points at it.
// It must exist before the test first uses the system bus, and ends with the object.
class PrivateSystemBus {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    // An address in the same folder where no bus listens.
    QString deadAddress() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// A fake desktop service in a process of its own on the private system bus. It prints "ready" once it owns
// its name and hands out the calls it has received through its own method Calls().
class FakeService {
public:
    // The fake's program, and the name, object and interface where it answers Calls().
    FakeService(const QString& program, const QString& service, const QString& path, const QString& interface);
    ~FakeService() { stop(); }
    // Starts it and waits until it owns its name; false when it did not come up.
    bool start(const QStringList& arguments);
    void stop();
    // The calls it has received so far, asked of it over the system bus. A request sent without waiting for
    // its reply may not be among them yet (seen once under the sanitizers): ask until it is.
    QStringList calls() const;

private:
    QString m_program, m_service, m_path, m_interface;
    QProcess m_process;
};

// The fake login manager (fake_logind); started with `refuse` it refuses every request, as logind does a user
// without the right.
class FakeLogind : public FakeService {
public:
    FakeLogind();
    bool start(bool refuse = false);
};

// The fake PackageKit (fake_packagekit) with one of its package sets: "update", "no-update",
// "not-installed", "never-finishes" or "error".
class FakePackageKit : public FakeService {
public:
    FakePackageKit();
    bool start(const QString& packages) { return FakeService::start({packages}); }
};

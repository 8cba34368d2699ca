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

// The fake login manager (fake_logind) on the private system bus.
class FakeLogind {
public:
    ~FakeLogind() { stop(); }
    // Starts it and waits until it owns its name; false when it did not come up.
    bool start(bool refuse = false);
    void stop();
    // The calls it has received so far, asked of it over the system bus. A request sent without waiting for
    // its reply may not be among them yet (seen once under the sanitizers): ask until it is.
    QStringList calls() const;

private:
    QProcess m_process;
};

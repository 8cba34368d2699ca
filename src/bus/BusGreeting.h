#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <optional>

// The address libdbus connects to for the session or the system bus: the environment's, else the standard one.
QByteArray standardBusAddress(bool sessionBus);

// Whether the bus daemon at `address` answers the greeting that every client sends first (Hello) before
// `deadline`: nothing when it does, else the reason. Made with libdbus alone, on the calling thread: Qt
// connects on its one D-Bus thread, which every connection shares, and a daemon that does not answer would
// hold that thread for 25 s. `stop`, set from another thread, ends the wait within a twentieth of a second.
std::optional<QString> greetBus(const QByteArray& address, QDeadlineTimer deadline, const std::atomic<bool>& stop);

/*
 * Works out where a bus listens and tests, over a private libdbus connection, whether a daemon
 * there answers. The address comes from the environment or a standard place; the greeting then
 * opens it, sends Hello and pumps the connection until a reply, a stop, the deadline or a
 * disconnect ends the loop. The deleters below release every libdbus object on each return path,
 * so nothing of the attempt outlives the call.
 */
#include "bus/BusGreeting.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// Each wait for the daemon is this short, so that a stop is seen soon.
constexpr int StepMs = 50;

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const
    {
        // A private connection has to be closed by its owner; dropping the last reference to an
        // open one is an error in libdbus.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct PendingCallUnref {
    void operator()(DBusPendingCall* call) const { dbus_pending_call_unref(call); }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
struct ErrorFree {
    void operator()(DBusError* error) const { dbus_error_free(error); }
};

// libdbus's own rule: the session bus of the user's runtime folder, when that is a socket of the user's.
QByteArray userBusAddress()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray path = runtime + "/bus";
    struct stat status {};
    // lstat does not follow links, so a symbolic link is turned down even when it leads to a
    // socket.
    if (lstat(path.constData(), &status) != 0 || status.st_uid != getuid() || !S_ISSOCK(status.st_mode))
        return {};
    // Special bytes are escaped for the address syntax: /run/my dir/bus becomes
    // unix:path=/run/my%20dir/bus. Null means out of memory and ends as an empty address.
    const std::unique_ptr<char, decltype(&dbus_free)> escaped(dbus_address_escape_value(path.constData()), dbus_free);
    return escaped ? "unix:path=" + QByteArray(escaped.get()) : QByteArray();
}

} // namespace

QByteArray standardBusAddress(bool sessionBus)
{
    if (sessionBus) {
        if (const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS"); !address.isEmpty())
            return address;
        const QByteArray user = userBusAddress();
        return user.isEmpty() ? QByteArrayLiteral("autolaunch:") : user;
    }
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QByteArrayLiteral("unix:path=/var/run/dbus/system_bus_socket") : address;
}

std::optional<QString> greetBus(const QByteArray& address, QDeadlineTimer deadline, const std::atomic<bool>& stop)
{
    DBusError error;
    dbus_error_init(&error);
    const std::unique_ptr<DBusError, ErrorFree> freeError(&error);
    const std::unique_ptr<DBusConnection, ConnectionCloser> connection(
        dbus_connection_open_private(address.constData(), &error));
    if (!connection)
        return QString::fromUtf8(error.message);
    // With this flag set, libdbus would end the whole process on a disconnect; here that has to
    // come back as a reason.
    dbus_connection_set_exit_on_disconnect(connection.get(), false);

    const std::unique_ptr<DBusMessage, MessageUnref> hello(
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    DBusPendingCall* sent = nullptr;
    const int limitMs = int(std::max<qint64>(1, deadline.remainingTime()));
    // libdbus can report success and still leave the pending call null when the connection is
    // already gone, hence the last test.
    if (!hello || !dbus_connection_send_with_reply(connection.get(), hello.get(), &sent, limitMs) || !sent)
        return QStringLiteral("no greeting could be sent to the bus at %1").arg(QString::fromUtf8(address));
    const std::unique_ptr<DBusPendingCall, PendingCallUnref> pending(sent);

    // The daemon's authentication and its answer come in while libdbus reads and writes here.
    while (!dbus_pending_call_get_completed(pending.get())) {
        if (stop)
            return QStringLiteral("the program ended before the bus answered");
        if (deadline.hasExpired())
            return QStringLiteral("the bus at %1 did not answer in time").arg(QString::fromUtf8(address));
        if (!dbus_connection_read_write_dispatch(connection.get(), StepMs))
            return QStringLiteral("the bus at %1 closed the connection").arg(QString::fromUtf8(address));
    }
    const std::unique_ptr<DBusMessage, MessageUnref> reply(dbus_pending_call_steal_reply(pending.get()));
    // A completed call may hold an error, such as libdbus's own timeout reply, and only then is
    // this true. The error is still unset here, as libdbus requires, because opening succeeded.
    if (reply && dbus_set_error_from_message(&error, reply.get()))
        return QString::fromUtf8(error.message);
    return std::nullopt;
}

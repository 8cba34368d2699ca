/*
 * Finds out which window system can be used and picks the platform name from that.
 * currentDisplayCandidates reads the environment and tries real connections, then closes them
 * again; displayPlatform decides from the resulting struct alone, without touching the environment
 * or a display.
 */
#include "platform/DisplayPlatform.h"

#include <QByteArray>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {
const QString X11 = QStringLiteral("xcb");
const QString Wayland = QStringLiteral("wayland");

bool x11Answers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // xcb_connect returns an object even when it fails, so success is asked separately and the
    // disconnect is needed either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor's socket: WAYLAND_DISPLAY, "wayland-0" when unset, relative to XDG_RUNTIME_DIR.
bool waylandAnswers()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        name = runtime + '/' + name;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A name as long as sun_path is refused too, which leaves room for the final zero that the
    // cleared struct supplies.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}
} // namespace

std::optional<QString> displayPlatform(const DisplayCandidates& c)
{
    if (!c.requested.isEmpty()) {
        for (const QString& name : c.requested.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // X11 must match exactly, Wayland by its start: for "wayland-egl;xcb" with only X11
            // answering, the first name is passed over and "xcb" returned.
            if (name == X11 ? c.x11Answers : name.startsWith(Wayland) ? c.waylandAnswers : true)
                return name;
        }
        return std::nullopt;
    }
    const bool waylandSession = c.sessionType == Wayland;
    if (waylandSession && c.waylandAnswers)
        return Wayland;
    if (c.x11Answers)
        return X11;
    // Reached with a true answer only outside a Wayland session, when X11 has not answered.
    if (c.waylandAnswers)
        return Wayland;
    return std::nullopt;
}

DisplayCandidates currentDisplayCandidates()
{
    DisplayCandidates c;
    c.requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    c.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    // Only the systems that can matter are asked: a connection costs a round trip.
    const bool any = c.requested.isEmpty();
    c.x11Answers = (any || c.requested.contains(X11)) && x11Answers();
    c.waylandAnswers = (any || c.requested.contains(Wayland)) && waylandAnswers();
    return c;
}

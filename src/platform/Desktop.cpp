#include "platform/Desktop.h"

#include "platform/FilePath.h"

#include <QDesktopServices>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the executable at `path` with no arguments as a process of its own: in a session of its own, and not
// this program's child. As QProcess::startDetached does, but with the path as bytes, which that would take as
// text: a name that is not UTF-8 would not be found. Waits only until the executable has been started; false when
// it could not be.
bool startDetached(const QByteArray& path)
{
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only what is safe after a fork in a program with threads, up to the exec.
        ::setsid();
        int error = 0;
        if (const pid_t grandchild = ::fork(); grandchild == 0) {
            char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
            ::execv(path.constData(), arguments);
            error = errno;
        } else if (grandchild < 0) {
            error = errno;
        }
        if (error != 0)
            (void)!::write(started[1], &error, sizeof error);
        ::_exit(0);
    }
    ::close(started[1]);
    bool failed = child < 0;
    if (!failed) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t read;
        while ((read = ::read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        failed = read > 0; // else the pipe closed at the exec
    }
    ::close(started[0]);
    return !failed;
}

} // namespace

QtDesktop::QtDesktop(DesktopBus& sessionBus) : m_notificationArea(sessionBus) { }

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::startFile(const QString& path)
{
    const QByteArray name = encodedName(path);
    struct stat st;
    if (!path.startsWith(QLatin1Char('/')) || ::stat(name.constData(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode) && ::access(name.constData(), X_OK) == 0)
        return startDetached(name);
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + name.toPercentEncoding("/")));
}

// Not Qt's own question, which would wait for the bus each time and, asked before a host is there, would
// keep the program's icon out of the notification area for the whole run.
bool QtDesktop::hasNotificationArea() const { return m_notificationArea.isThere(); }

void QtDesktop::whenNotificationAreaShows(QObject* context, std::function<void()> placeTrayIcon)
{
    m_notificationArea.follow(context, std::move(placeTrayIcon));
}

void QtDesktop::setAttention(QWidget* window, bool on)
{
    // Qt's public call only sets the mark and leaves clearing it to the window system; the platform window
    // can do both.
    if (QWindow* handle = window ? window->windowHandle() : nullptr; handle && handle->handle())
        handle->handle()->setAlertState(on);
}

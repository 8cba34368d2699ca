#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

QtDesktop::QtDesktop(DesktopBus& sessionBus) : m_notificationArea(sessionBus) { }

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::startFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.exists())
        return false;
    if (file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.filePath(), {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.filePath()));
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

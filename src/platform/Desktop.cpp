#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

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

bool QtDesktop::hasNotificationArea() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtDesktop::setAttention(QWidget* window, bool on)
{
    // Qt's public call only sets the mark and leaves clearing it to the window system; the platform window
    // can do both.
    if (QWindow* handle = window ? window->windowHandle() : nullptr; handle && handle->handle())
        handle->handle()->setAlertState(on);
}

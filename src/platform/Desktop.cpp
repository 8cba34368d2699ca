#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QSystemTrayIcon>

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtDesktop::hasNotificationArea() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

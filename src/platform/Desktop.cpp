#include "platform/Desktop.h"

#include <QDesktopServices>

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

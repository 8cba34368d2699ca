#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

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

#include "platform/FilePath.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString folderPart(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString executablePath()
{
    QByteArray exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), size_t(exe.size()));
    if (n <= 0 || n >= exe.size())
        return QString();
    exe.truncate(n);
    return QFile::decodeName(exe);
}

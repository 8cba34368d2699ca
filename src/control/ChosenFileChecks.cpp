#include "control/ChosenFileChecks.h"

#include "notify/PictureFormat.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

QString chosenSoundFileProblem(const QString& path)
{
    struct stat st;
    const FileDescriptor fd(openRegularFile(QFile::encodeName(path).constData(), st));
    return fd.valid() ? soundFileProblem(fd.get(), st.st_size) : openFailureText(errno);
}

QString chosenPictureProblem(const QString& path)
{
    try {
        pictureKindOf(path);
    } catch (const Exception& e) {
        return e.message();
    }
    struct stat st;
    const FileDescriptor fd(openRegularFile(QFile::encodeName(path).constData(), st));
    return fd.valid() ? QString() : openFailureText(errno);
}

QString chosenProgramProblem(const QString& path)
{
    // Looked at, never opened: a program may be one that can be run but not read.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return openFailureText(errno);
    return S_ISREG(st.st_mode) ? QString() : openFailureText(ENODEV);
}

QString programPath(const QString& named)
{
    const QFileInfo file(named);
    if (named.contains(QLatin1Char('/')) || file.exists())
        return file.absoluteFilePath();
    const QString command = QStandardPaths::findExecutable(named);
    return command.isEmpty() ? file.absoluteFilePath() : command;
}

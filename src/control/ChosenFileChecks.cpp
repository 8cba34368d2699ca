/*
 * Each check answers with a reason for refusal, or an empty text when the file passes. Sounds and
 * pictures are opened to prove that they can be, while a program is only looked up; programPath
 * turns a typed name into the path that chosenProgramProblem then judges.
 */
#include "control/ChosenFileChecks.h"

#include "notify/PictureFormat.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"
#include "platform/SoundPlayer.h"

#include <QStandardPaths>

#include <cerrno>

#include <unistd.h>

QString chosenSoundFileProblem(const QString& path)
{
    struct stat st;
    const FileDescriptor fd(openRegularFile(encodedName(path).constData(), st));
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
    const FileDescriptor fd(openRegularFile(encodedName(path).constData(), st));
    return fd.valid() ? QString() : openFailureText(errno);
}

QString chosenProgramProblem(const QString& path)
{
    // Looked at, never opened: a program may be one that can be run but not read.
    struct stat st;
    if (::stat(encodedName(path).constData(), &st) != 0)
        return openFailureText(errno);
    // The lookup itself succeeded, so errno says nothing about a folder or device; ENODEV stands
    // in as the reason.
    return S_ISREG(st.st_mode) ? QString() : openFailureText(ENODEV);
}

QString programPath(const QString& named)
{
    // A file in the working folder wins over a command of the same name.
    if (named.contains(QLatin1Char('/')) || ::access(encodedName(named).constData(), F_OK) == 0)
        return absolutePath(named);
    const QString command = QStandardPaths::findExecutable(named);
    return command.isEmpty() ? absolutePath(named) : command;
}

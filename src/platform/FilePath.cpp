/*
 * Splits and completes paths, and converts names between the system's bytes and QString.
 * decodedName turns each well-formed UTF-8 sequence into text and any other byte into a lone low
 * surrogate; encodedName finds those surrogates with isKeptByte and writes the bytes back. Names
 * read from the system here and handed on should therefore go through this pair, since an ordinary
 * UTF-8 conversion would lose such bytes.
 */
#include "platform/FilePath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// A kept byte is this base plus its value: 0xE9 becomes U+DCE9. Bytes below 0x80 are valid UTF-8
// by themselves, so the kept range starts at U+DC80.
constexpr char16_t KeptByteBase = 0xDC00;

// A low surrogate of that range after no high one: the second half of a pair is a character's.
bool isKeptByte(const QString& name, qsizetype at)
{
    const char16_t unit = name[at].unicode();
    return unit >= KeptByteBase + 0x80 && unit <= KeptByteBase + 0xFF && (at == 0 || !name[at - 1].isHighSurrogate());
}

// The length of the well-formed UTF-8 sequence at `at` (overlong forms, surrogates and code points beyond U+10FFFF
// are not), or 0.
qsizetype utf8Length(const QByteArray& bytes, qsizetype at)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short counts as
    // malformed.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    const uchar lead = byte(at);
    const auto continuation
        = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) { return byte(i) >= low && byte(i) <= high; };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte's range shuts out overlong forms after 0xE0 and surrogates after 0xED.
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

// Without a "/" lastIndexOf gives -1, so the cut falls at 0: the whole path is the name and the
// folder part is empty.
QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString folderPart(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString executablePath()
{
    QByteArray exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), size_t(exe.size()));
    // readlink cuts a long target without an error, so a completely filled buffer may hold only
    // part of the path and is refused.
    if (n <= 0 || n >= exe.size())
        return QString();
    exe.truncate(n);
    return QFile::decodeName(exe);
}

QString decodedName(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        if (const qsizetype length = utf8Length(bytes, at)) {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        } else {
            name += QChar(char16_t(KeptByteBase + uchar(bytes[at++])));
        }
    }
    return name;
}

QByteArray encodedName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype textFrom = 0;
    // The loop runs one step past the end to write the last stretch of text. For "a", U+DCE9, "b"
    // it writes "a" and byte 0xE9 at index 1, then "b" at index 3.
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at < name.size() && !isKeptByte(name, at))
            continue;
        bytes += QStringView(name).mid(textFrom, at - textFrom).toUtf8();
        if (at < name.size())
            bytes += char(name[at].unicode() - KeptByteBase);
        textFrom = at + 1;
    }
    return bytes;
}

bool hasKeptBytes(const QString& name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (isKeptByte(name, at))
            return true;
    }
    return false;
}

QString absolutePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    QByteArray folder(4096, '\0');
    while (!::getcwd(folder.data(), std::size_t(folder.size()))) {
        // ERANGE means only that the buffer is too small, so it is doubled; after any other error
        // the path is cleaned but stays relative.
        if (errno != ERANGE)
            return QDir::cleanPath(path);
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(std::strlen(folder.constData())));
    return QDir::cleanPath(decodedName(folder) + QLatin1Char('/') + path);
}

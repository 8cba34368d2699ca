#include "notify/PictureFormat.h"

#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"

#include <QtEndian>

#include <array>
#include <cerrno>

namespace {
struct Format {
    const char* extension;
    PictureKind kind;
    const char* description;
};

constexpr std::array<Format, 6> Formats {{
    {"jpg", PictureKind::Jpeg, "JPEG Image File"},
    {"jpeg", PictureKind::Jpeg, "JPEG Image File"},
    {"bmp", PictureKind::Bitmap, "Bitmaps"},
    {"ico", PictureKind::Icon, "Icons"},
    {"emf", PictureKind::EnhancedMetafile, "Enhanced Metafiles"},
    {"wmf", PictureKind::Metafile, "Metafiles"},
}};

// The description as shown, then the same patterns again in the form the dialog matches by.
QString filter(const QString& description, const QStringList& patterns)
{
    return QStringLiteral("%1 (%2) (%3)").arg(description, patterns.join(u';'), patterns.join(u' '));
}
} // namespace

QString pictureExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? path.mid(dot + 1) : QString();
}

PictureKind pictureKindOf(const QString& path)
{
    const QString extension = pictureExtension(path);
    const QString lower = extension.toLower();
    for (const Format& format : Formats)
        if (lower == QLatin1String(format.extension))
            return format.kind;
    throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

namespace {
quint16 word16(const QByteArray& bytes, qsizetype at)
{
    return bytes.size() >= at + 2 ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

quint32 word32(const QByteArray& bytes, qsizetype at)
{
    return bytes.size() >= at + 4 ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

// A metafile's own header (after the placeable one, when there is one): memory or disk metafile, nine words
// long, version 1 or 3.
bool metafileHeaderAt(const QByteArray& head, qsizetype at)
{
    const quint16 type = word16(head, at);
    const quint16 version = word16(head, at + 4);
    return (type == 1 || type == 2) && word16(head, at + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

// Whether the file's first bytes are those its kind begins with.
bool headerMatches(PictureKind kind, const QByteArray& head)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return head.startsWith("\xFF\xD8\xFF");
    case PictureKind::Bitmap:
        return head.startsWith("BM");
    case PictureKind::Icon: // reserved, type 1 (icon), at least one picture
        return word16(head, 0) == 0 && word16(head, 2) == 1 && word16(head, 4) > 0;
    case PictureKind::EnhancedMetafile: // the header record, with its signature " EMF"
        return word32(head, 0) == 1 && word32(head, 40) == 0x464D4520;
    case PictureKind::Metafile: // a placeable metafile's key, then the metafile's header
        return word32(head, 0) == 0x9AC6CDD7 ? metafileHeaderAt(head, 22) : metafileHeaderAt(head, 0);
    }
    return false;
}

QString kindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return QStringLiteral("a JPEG picture");
    case PictureKind::Bitmap:
        return QStringLiteral("a bitmap");
    case PictureKind::Icon:
        return QStringLiteral("an icon");
    case PictureKind::EnhancedMetafile:
        return QStringLiteral("an enhanced metafile");
    case PictureKind::Metafile:
        return QStringLiteral("a metafile");
    }
    return QString();
}
} // namespace

QString pictureFileProblem(const QString& path)
{
    try {
        const PictureKind kind = pictureKindOf(path);
        struct stat st;
        const FileDescriptor fd(openRegularFile(encodedName(path).constData(), st));
        if (!fd.valid())
            return openFailureText(errno);
        constexpr qsizetype HeaderBytes = 44; // up to the end of an enhanced metafile's signature
        if (!headerMatches(kind, readAt(fd.get(), 0, HeaderBytes)))
            return QStringLiteral("Not %1: its header does not match").arg(kindName(kind));
        return QString();
    } catch (const Exception& e) { // an extension of no picture kind
        return e.message();
    }
}

QStringList pictureFileFilters()
{
    QStringList all;
    for (const Format& format : Formats)
        all.append(QStringLiteral("*.") + QLatin1String(format.extension));
    QStringList filters {filter(QStringLiteral("All"), all)};
    for (const Format& format : Formats) {
        const QStringList pattern {QStringLiteral("*.") + QLatin1String(format.extension)};
        filters.append(filter(QLatin1String(format.description), pattern));
    }
    return filters;
}

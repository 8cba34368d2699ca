#include "notify/PictureFormat.h"

#include "platform/Errors.h"

#include <array>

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

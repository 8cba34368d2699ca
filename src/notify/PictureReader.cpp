#include "notify/PictureReader.h"

#include "notify/JpegReader.h"
#include "notify/MetafileReader.h"
#include "notify/PictureFormat.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>

namespace {

// Only a regular file is read: a FIFO's or a device's open could hold the window for ever.
QByteArray readContent(const QString& path)
{
    struct stat st;
    const FileDescriptor fd(openRegularFile(QFile::encodeName(path).constData(), st));
    const int error = errno;
    QFile file;
    if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(path, fd.valid() ? file.errorString() : openFailureText(error)));
    return file.readAll();
}

// Bitmaps and icons are Qt's own formats. An icon file holds one picture per size: the largest is shown.
Picture readWithQt(QByteArray content, const char* format, bool largestOfAll)
{
    QBuffer buffer(&content);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage chosen;
    const int count = largestOfAll ? reader.imageCount() : 1;
    for (int i = 0; i < count && (i == 0 || reader.jumpToImage(i)); ++i) {
        const QImage image = reader.read();
        if (qint64(image.width()) * image.height() > qint64(chosen.width()) * chosen.height())
            chosen = image;
    }
    if (chosen.isNull()) {
        if (count <= 0)
            (void)reader.read(); // reads nothing, but gives the reader's own message
        throw Exception(reader.errorString());
    }
    return Picture {chosen, chosen.size(), {}};
}

} // namespace

Picture readPicture(const QString& path, const PictureTarget& target)
{
    switch (pictureKindOf(path)) {
    case PictureKind::Jpeg:
        return readJpeg(readContent(path), target);
    case PictureKind::Bitmap:
        return readWithQt(readContent(path), "bmp", false);
    case PictureKind::Icon:
        return readWithQt(readContent(path), "ico", true);
    case PictureKind::EnhancedMetafile:
        return readEnhancedMetafile(readContent(path), target);
    case PictureKind::Metafile:
        return readMetafile(readContent(path), target);
    }
    throw Exception(QStringLiteral("Unknown picture kind"));
}

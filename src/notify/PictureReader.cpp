#include "notify/PictureReader.h"

#include "notify/JpegReader.h"
#include "notify/MetafileReader.h"
#include "notify/PictureFormat.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>

namespace {

// Opens the picture file into `file`: a regular file only (openRegularFile), and none larger than
// PictureFileLimit.
void openPictureFile(const QString& path, QFile& file)
{
    struct stat st;
    FileDescriptor fd(openRegularFile(QFile::encodeName(path).constData(), st));
    const int error = errno;
    if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(path, fd.valid() ? file.errorString() : openFailureText(error)));
    fd.release(); // the file closes it
    if (st.st_size > PictureFileLimit)
        throw Exception(QStringLiteral("Picture file too large (%1 MB)").arg((st.st_size + (1 << 20) - 1) >> 20));
}

// Bitmaps and icons are Qt's own formats. An icon file holds one picture per size: the largest is shown.
// Each picture's size and pixel format are read from its header first: a picture larger than Qt decodes
// is refused unread.
Picture readWithQt(QIODevice& file, const char* format, bool largestOfAll)
{
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    const qint64 byteLimit = qint64(reader.allocationLimit()) << 20;
    QImage chosen;
    const int count = largestOfAll ? reader.imageCount() : 1;
    for (int i = 0; i < count && (i == 0 || reader.jumpToImage(i)); ++i) {
        const QSize size = reader.size();
        const qint64 bits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        if (qint64(size.width()) * size.height() * (bits > 0 ? bits : 32) / 8 > byteLimit)
            throw Exception(
                QStringLiteral("Picture too large to show (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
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
    const PictureKind kind = pictureKindOf(path);
    QFile file;
    openPictureFile(path, file);
    switch (kind) {
    case PictureKind::Jpeg:
        return readJpeg(file, target);
    case PictureKind::Bitmap:
        return readWithQt(file, "bmp", false);
    case PictureKind::Icon:
        return readWithQt(file, "ico", true);
    case PictureKind::EnhancedMetafile:
        return readEnhancedMetafile(file.readAll(), target);
    case PictureKind::Metafile:
        return readMetafile(file.readAll(), target);
    }
    throw Exception(QStringLiteral("Unknown picture kind"));
}

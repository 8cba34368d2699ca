#include "notify/PictureReader.h"

#include "notify/JpegReader.h"
#include "notify/MetafileReader.h"
#include "notify/PictureFormat.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <utility>

namespace {

// Opens the picture file into `file`: a regular file only (openRegularFile), and none larger than
// PictureFileLimit.
void openPictureFile(const QString& path, QFile& file)
{
    struct stat st;
    FileDescriptor fd(openRegularFile(encodedName(path).constData(), st));
    const int error = errno;
    if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(path, fd.valid() ? file.errorString() : openFailureText(error)));
    fd.release(); // the file closes it
    if (st.st_size > PictureFileLimit)
        throw Exception(QStringLiteral("Picture file too large (%1 MB)").arg((st.st_size + (1 << 20) - 1) >> 20));
}

// Bitmaps and icons are Qt's own formats: this decodes the picture `index` of the file. Its size and pixel
// format are read from its header first: a picture larger than Qt decodes is refused unread.
Picture readWithQt(QIODevice& file, const char* format, int index = 0)
{
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    if (index > 0 && !reader.jumpToImage(index))
        throw Exception(reader.errorString());
    const QSize size = reader.size();
    const qint64 bits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const qint64 byteLimit = qint64(reader.allocationLimit()) << 20;
    if (qint64(size.width()) * size.height() * (bits > 0 ? bits : 32) / 8 > byteLimit)
        throw Exception(
            QStringLiteral("Picture too large to show (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
    const QImage image = reader.read();
    if (image.isNull())
        throw Exception(reader.errorString());
    return Picture {image, image.size(), {}};
}

// An icon file: a directory of six bytes (0, 1 for an icon or 2 for a cursor, the count of pictures) and
// 16 bytes a picture (width and height with 0 for 256, colours, 0, planes, bits a pixel, length and
// offset of its data), then the pictures. Real icons hold a few sizes at a few depths.
constexpr int IconDirectorySize = 6;
constexpr int IconEntrySize = 16;
constexpr int IconPictureLimit = 256;

QString badIcon(const QString& why) { return QStringLiteral("Invalid icon file (%1)").arg(why); }

// The picture of the icon file that suits the screen best, as the desktop picks it: the largest, then the
// one of most colours, then the first. Only the directory is read.
int chooseIconPicture(QIODevice& file)
{
    const QByteArray directory = file.read(IconDirectorySize);
    if (directory.size() < IconDirectorySize || qFromLittleEndian<quint16>(directory.constData()) != 0)
        throw Exception(QStringLiteral("Not an icon file"));
    const quint16 type = qFromLittleEndian<quint16>(directory.constData() + 2);
    const int count = qFromLittleEndian<quint16>(directory.constData() + 4);
    if (type != 1 && type != 2)
        throw Exception(QStringLiteral("Not an icon file"));
    if (count == 0)
        throw Exception(badIcon(QStringLiteral("no pictures")));
    if (count > IconPictureLimit)
        throw Exception(badIcon(QStringLiteral("%1 pictures listed").arg(count)));
    const QByteArray entries = file.read(qint64(count) * IconEntrySize);
    if (entries.size() < count * IconEntrySize)
        throw Exception(badIcon(QStringLiteral("directory cut short")));
    int chosen = 0;
    auto rank = [&](int index) {
        const auto* entry = reinterpret_cast<const uchar*>(entries.constData()) + index * IconEntrySize;
        const int width = entry[0] ? entry[0] : 256;
        const int height = entry[1] ? entry[1] : 256;
        return std::pair(width * height, qFromLittleEndian<quint16>(entry + 6));
    };
    for (int i = 1; i < count; ++i)
        if (rank(i) > rank(chosen))
            chosen = i;
    const char* entry = entries.constData() + chosen * IconEntrySize;
    const quint32 length = qFromLittleEndian<quint32>(entry + 8);
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    if (qint64(offset) + length > file.size())
        throw Exception(badIcon(QStringLiteral("picture past the end of the file")));
    return chosen;
}

Picture readIcon(QIODevice& file)
{
    const int index = chooseIconPicture(file);
    file.seek(0);
    return readWithQt(file, "ico", index);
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
        return readWithQt(file, "bmp");
    case PictureKind::Icon:
        return readIcon(file);
    case PictureKind::EnhancedMetafile:
        return readEnhancedMetafile(file.readAll(), target);
    case PictureKind::Metafile:
        return readMetafile(file.readAll(), target);
    }
    throw Exception(QStringLiteral("Unknown picture kind"));
}

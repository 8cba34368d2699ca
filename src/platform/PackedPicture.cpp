/*
 * Turns an image into one flat byte array and back: packPicture() writes a fixed header and the
 * rows of pixels, and unpackPicture() checks both before it builds an image, so the two must agree
 * on every offset.
 */
#include "platform/PackedPicture.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {
constexpr char Magic[4] = {'O', 'D', 'L', 'P'};
// The magic, then width, height and the device pixel ratio in hundredths, each 32-bit little-endian.
constexpr qsizetype HeaderSize = 16;
constexpr QImage::Format PackedFormat = QImage::Format_ARGB32_Premultiplied;
} // namespace

QByteArray packPicture(const QImage& image)
{
    // A null image gives a bare header with zero width and height, which unpackPicture() turns
    // back into a null image.
    const QImage pixels = image.convertToFormat(PackedFormat);
    QByteArray packed(HeaderSize, '\0');
    std::memcpy(packed.data(), Magic, sizeof Magic);
    qToLittleEndian<quint32>(quint32(pixels.width()), packed.data() + 4);
    qToLittleEndian<quint32>(quint32(pixels.height()), packed.data() + 8);
    qToLittleEndian<quint32>(quint32(qRound(pixels.devicePixelRatio() * 100)), packed.data() + 12);
    // Row by row, since a scan line may be longer than its pixels, while the reader expects no
    // gaps.
    for (int y = 0; y < pixels.height(); ++y)
        packed.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    return packed;
}

QImage unpackPicture(const QByteArray& packed)
{
    if (packed.size() < HeaderSize || !packed.startsWith(QByteArrayView(Magic, sizeof Magic)))
        return {};
    const quint32 width = qFromLittleEndian<quint32>(packed.constData() + 4);
    const quint32 height = qFromLittleEndian<quint32>(packed.constData() + 8);
    const quint32 ratio = qFromLittleEndian<quint32>(packed.constData() + 12);
    // The size must match exactly: 2 by 3 pixels take 16 + 2 * 3 * 4 = 40 bytes.
    if (width == 0 || height == 0 || ratio == 0 || width > 4096 || height > 4096
        || packed.size() != HeaderSize + qsizetype(width) * height * 4)
        return {};
    QImage image(reinterpret_cast<const uchar*>(packed.constData()) + HeaderSize, int(width), int(height),
                 int(width) * 4, PackedFormat);
    image = image.copy(); // the bytes belong to the caller
    image.setDevicePixelRatio(ratio / 100.0);
    return image;
}

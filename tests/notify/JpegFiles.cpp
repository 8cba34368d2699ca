/*
 * Paints a two-colour picture and encodes images as JPEG bytes in memory with libjpeg, in the
 * chosen colour form and optionally progressive. jpegClaiming builds on both steps: it encodes a
 * small picture and then overwrites the size in its frame header. Nothing is written to disk.
 */
#include "JpegFiles.h"

#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

QImage redBlueImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter ends with this statement, before the image is returned. With an odd
    // width the middle column stays blue.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

QByteArray encodeJpeg(const QImage& image, JpegInk ink, bool progressive)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const bool cmyk = ink == JpegInk::Cmyk || ink == JpegInk::InvertedCmyk;
    info.input_components = ink == JpegInk::Gray ? 1 : cmyk ? 4 : 3;
    info.in_color_space = ink == JpegInk::Gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    // Must follow jpeg_set_defaults, which sets this flag itself and turns it on for CMYK.
    info.write_Adobe_marker = ink == JpegInk::InvertedCmyk; // the marker tells readers the inks are inverted
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 4);
    while (info.next_scanline < info.image_height) {
        // The cast holds only for images of 32 bits a pixel, such as those of redBlueImage.
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(pixels[x]), g = qGreen(pixels[x]), b = qBlue(pixels[x]);
            JSAMPLE* out = &row[size_t(x) * info.input_components];
            if (ink == JpegInk::Gray) {
                out[0] = JSAMPLE(qGray(r, g, b));
            } else if (!cmyk) {
                out[0] = JSAMPLE(r), out[1] = JSAMPLE(g), out[2] = JSAMPLE(b);
            } else {
                // Pure red gives k = 0 and the inks 0, 255, 255, 0. Black gives k = 255, where the
                // division would be by zero, so its other inks are 0.
                const int k = 255 - std::max({r, g, b});
                const auto inkOf = [k](int part) { return k == 255 ? 0 : (255 - part - k) * 255 / (255 - k); };
                const int inks[4] = {inkOf(r), inkOf(g), inkOf(b), k};
                for (int i = 0; i < 4; ++i)
                    out[i] = JSAMPLE(ink == JpegInk::InvertedCmyk ? 255 - inks[i] : inks[i]);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied first, since the buffer was allocated by libjpeg and is freed here by
    // hand.
    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(length));
    std::free(buffer);
    return result;
}

// Each side is stored in two bytes, high byte first, so it can be at most 65535: 60000 is EA 60.
// The picture must be encoded as baseline, because a progressive file has another frame marker.
QByteArray jpegClaiming(QSize size)
{
    QByteArray data = encodeJpeg(redBlueImage(QSize(16, 16)));
    // The baseline frame header: marker FF C0, length (2 bytes), precision (1), height (2), width (2).
    const qsizetype frame = data.indexOf(QByteArray("\xFF\xC0", 2));
    data[frame + 5] = char(size.height() >> 8);
    data[frame + 6] = char(size.height() & 0xFF);
    data[frame + 7] = char(size.width() >> 8);
    data[frame + 8] = char(size.width() & 0xFF);
    return data;
}

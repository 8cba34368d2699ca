#include "notify/MetafileReader.h"

#include "notify/PicturePlacement.h"
#include "platform/Errors.h"
#include "platform/RuntimeLibrary.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <memory>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>
#include <libwmf/gd/gd_clip.h>

namespace {

// A metafile claims its own size; beyond this many pixels a side it is not a picture to show.
constexpr qint64 SideLimit = 1 << 20;

struct LibWmf {
    decltype(&::wmf_api_create) apiCreate;
    decltype(&::wmf_api_destroy) apiDestroy;
    decltype(&::wmf_mem_open) memOpen;
    decltype(&::wmf_scan) scan;
    decltype(&::wmf_display_size) displaySize;
    decltype(&::wmf_play) play;
    decltype(&::wmf_gd_function) gdFunction;
    decltype(&::wmf_gd_image_pixels) gdImagePixels;
};

const LibWmf& libWmf()
{
    static RuntimeLibrary library(QStringLiteral("wmf-0.2"), 7);
    static const LibWmf functions {
        library.function<decltype(&::wmf_api_create)>("wmf_api_create"),
        library.function<decltype(&::wmf_api_destroy)>("wmf_api_destroy"),
        library.function<decltype(&::wmf_mem_open)>("wmf_mem_open"),
        library.function<decltype(&::wmf_scan)>("wmf_scan"),
        library.function<decltype(&::wmf_display_size)>("wmf_display_size"),
        library.function<decltype(&::wmf_play)>("wmf_play"),
        library.function<decltype(&::wmf_gd_function)>("wmf_gd_function"),
        library.function<decltype(&::wmf_gd_image_pixels)>("wmf_gd_image_pixels"),
    };
    return functions;
}

QString wmfErrorText(wmf_error_t error)
{
    switch (error) {
    case wmf_E_InsMem:
        return QStringLiteral("Not enough memory for the metafile");
    case wmf_E_BadFile:
        return QStringLiteral("Metafile cannot be read");
    case wmf_E_BadFormat:
        return QStringLiteral("Invalid metafile");
    case wmf_E_EOF:
        return QStringLiteral("Metafile ends unexpectedly");
    case wmf_E_DeviceError:
        return QStringLiteral("Metafile cannot be drawn");
    default:
        return QStringLiteral("Metafile cannot be read (error %1)").arg(int(error));
    }
}

void checkWmf(wmf_error_t error)
{
    if (error != wmf_E_None)
        throw Exception(wmfErrorText(error));
}

// The size at which a picture of `size` pixels is drawn on the target screen: its own, or its place there.
QSize renderSize(QSize size, const PictureTarget& target)
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() > SideLimit || size.height() > SideLimit)
        throw Exception(QStringLiteral("Invalid metafile size (%1 x %2)").arg(size.width()).arg(size.height()));
    return fitPictureRect(size, target.screen).size().expandedTo(QSize(1, 1));
}

// gd's true-colour pixels: 0xAARRGGBB with a 7-bit alpha where 0 is opaque and 127 transparent.
QImage fromGdPixels(const int* pixels, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        throw Exception(QStringLiteral("Not enough memory for the metafile"));
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const quint32 p = quint32(*pixels++);
            const int alpha = 255 - int((p >> 24) & 0x7F) * 255 / 127;
            out[x] = qRgba(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), alpha);
        }
    }
    return image;
}

// The image libwmf drew into is the caller's to free, but the library exports no function that frees it:
// its parts, as the library's graphics layer allocates them with malloc.
struct GdImageRelease {
    void operator()(gdImage* image) const
    {
        if (image->clip)
            std::free(image->clip->list);
        std::free(image->clip);
        std::free(image->_tpixels);
        std::free(image->tpixels);
        std::free(image->polyInts);
        std::free(image->style);
        std::free(image);
    }
};

} // namespace

Picture readMetafile(QByteArray content, const PictureTarget& target)
{
    const LibWmf& lib = libWmf();
    wmfAPI_Options options {};
    options.function = lib.gdFunction;
    wmfAPI* api = nullptr;
    const wmf_error_t created = lib.apiCreate(
        &api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG, &options);
    const std::unique_ptr<wmfAPI, decltype(lib.apiDestroy)> owner(api, lib.apiDestroy);
    checkWmf(created);
    checkWmf(lib.memOpen(api, reinterpret_cast<unsigned char*>(content.data()), long(content.size())));
    wmfD_Rect box {};
    checkWmf(lib.scan(api, 0, &box));
    unsigned int width = 0;
    unsigned int height = 0;
    checkWmf(lib.displaySize(api, &width, &height, target.dotsPerInch, target.dotsPerInch));
    const QSize size(int(qMin<unsigned>(width, SideLimit + 1)), int(qMin<unsigned>(height, SideLimit + 1)));
    const QSize rendered = renderSize(size, target);

    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    device->bbox = box;
    device->width = unsigned(rendered.width());
    device->height = unsigned(rendered.height());
    const wmf_error_t played = lib.play(api, 0, &box);
    const std::unique_ptr<gdImage, GdImageRelease> image(static_cast<gdImage*>(device->gd_image));
    checkWmf(played);
    if (!image || image->sx != rendered.width() || image->sy != rendered.height())
        throw Exception(wmfErrorText(wmf_E_DeviceError));
    return Picture {fromGdPixels(lib.gdImagePixels(image.get()), rendered), size, {}};
}

namespace {

decltype(&::emf2svg) emfToSvg()
{
    static RuntimeLibrary library(QStringLiteral("emf2svg"), 1);
    static const auto convert = library.function<decltype(&::emf2svg)>("emf2svg");
    return convert;
}

quint32 emfWord(const QByteArray& content, qsizetype offset)
{
    return qFromLittleEndian<quint32>(content.constData() + offset);
}

// libemf2svg trusts the sizes and offsets in the file: a part said to lie beyond its record is read
// anyway. So the records must lie end to end within the file, each at least its 8 bytes of type and size
// and a multiple of 4 long, up to the end-of-file record, and the header's description and pixel format
// must lie within the header.
void checkEmfRecords(const QByteArray& content)
{
    constexpr qsizetype HeaderSize = 88;
    constexpr quint32 Signature = 0x464D4520; // " EMF"
    constexpr quint32 EndOfFile = 14;
    const auto invalid = [] { return Exception(QStringLiteral("Not an enhanced metafile")); };
    if (content.size() < HeaderSize || emfWord(content, 0) != 1 || emfWord(content, 40) != Signature)
        throw invalid();
    const qint64 headerSize = emfWord(content, 4);
    const auto withinHeader = [&](qsizetype countAt, qsizetype offsetAt, qint64 unit) {
        const qint64 count = emfWord(content, countAt);
        const qint64 offset = emfWord(content, offsetAt);
        return count == 0 || (offset >= HeaderSize && offset + count * unit <= headerSize);
    };
    if (headerSize < HeaderSize || headerSize > content.size() || !withinHeader(60, 64, 2)
        || (headerSize >= 100 && !withinHeader(88, 92, 1)))
        throw Exception(QStringLiteral("Invalid enhanced metafile"));
    for (qsizetype offset = 0; offset < content.size();) {
        const qint64 size = content.size() - offset >= 8 ? qint64(emfWord(content, offset + 4)) : 0;
        if (size < 8 || size % 4 != 0 || size > content.size() - offset)
            throw Exception(QStringLiteral("Invalid enhanced metafile"));
        if (emfWord(content, offset) == EndOfFile)
            return;
        offset += size;
    }
    throw Exception(QStringLiteral("Invalid enhanced metafile"));
}

// The picture's size from the header record: its frame, in hundredths of a millimetre, at the target's
// resolution.
QSize emfSize(const QByteArray& content, const PictureTarget& target)
{
    const auto word = [&content](int offset) { return qint32(emfWord(content, offset)); };
    const auto pixels = [&target](qint64 hundredthsOfMm) {
        return qint64(double(hundredthsOfMm) * target.dotsPerInch / 2540.0 + 0.5);
    };
    const qint64 width = pixels(qint64(word(32)) - word(24));
    const qint64 height = pixels(qint64(word(36)) - word(28));
    return QSize(int(qBound<qint64>(0, width, SideLimit + 1)), int(qBound<qint64>(0, height, SideLimit + 1)));
}

} // namespace

Picture readEnhancedMetafile(QByteArray content, const PictureTarget& target)
{
    checkEmfRecords(content);
    // The header's description (a text the picture does not show) is read by the library without regard
    // to its stated length: the picture is drawn as if it had none.
    qToLittleEndian<quint32>(0, content.data() + 60);
    qToLittleEndian<quint32>(0, content.data() + 64);
    const QSize size = emfSize(content, target);
    const QSize rendered = renderSize(size, target);
    const auto convert = emfToSvg();
    generatorOptions options {};
    options.nameSpace = nullptr; // plain element names (a prefix would also be leaked by the library)
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = rendered.width();
    options.imgHeight = rendered.height();
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted = convert(content.data(), size_t(content.size()), &svg, &svgLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> svgOwner(svg, &std::free);
    if (!converted || !svg)
        throw Exception(QStringLiteral("Invalid enhanced metafile"));

    // Qt's SVG plugin renders it, so that the SVG library is loaded only when a metafile is shown.
    QByteArray svgText = QByteArray::fromRawData(svg, qsizetype(svgLength));
    QBuffer svgDevice(&svgText);
    QImageReader reader(&svgDevice, "svg");
    reader.setScaledSize(rendered);
    const QImage image = reader.read();
    if (image.isNull())
        throw Exception(reader.error() == QImageReader::UnsupportedFormatError
                            ? QStringLiteral("SVG support for Qt is not installed")
                            : QStringLiteral("Invalid enhanced metafile"));
    return Picture {image, size, {}};
}

// Fuzz targets of the picture readers, one executable per kind (FUZZ_PICTURE_KIND: 0 JPEG, 1 WMF, 2 EMF).
// Input: the file's content. A reader must give a picture or throw Exception, never crash, hang or take
// memory without bound; a picture it gives has an image within the target's size (or, for JPEG, within
// the decode limit).
#include "notify/JpegReader.h"
#include "notify/MetafileReader.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {
const PictureTarget Target {QSize(640, 480), 96};

void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Metafile text needs fonts, which need an application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        Picture picture;
        if constexpr (FUZZ_PICTURE_KIND == 0) {
            QBuffer file(&content);
            file.open(QIODevice::ReadOnly);
            picture = readJpeg(file, Target);
            check(qint64(picture.image.width()) * picture.image.height() <= JpegDecodeLimit);
        } else if constexpr (FUZZ_PICTURE_KIND == 1) {
            picture = readMetafile(content, Target);
            check(picture.image.width() <= Target.screen.width() && picture.image.height() <= Target.screen.height());
        } else {
            picture = readEnhancedMetafile(content, Target);
            check(picture.image.width() <= Target.screen.width() && picture.image.height() <= Target.screen.height());
        }
        check(!picture.image.isNull() && picture.size.width() > 0 && picture.size.height() > 0);
    } catch (const Exception&) {
    }
    return 0;
}

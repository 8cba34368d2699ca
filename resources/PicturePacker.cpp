// Build tool: packs a picture file (PNG) into the raw form the program shows without decoding.
//   odliczak_picture_packer <picture> <packed output> [device pixel ratio]
#include "platform/PackedPicture.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s picture packed [ratio]\n", argv[0]);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    image.setDevicePixelRatio(argc > 3 ? std::atof(argv[3]) : 1.0);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(packPicture(image)) < 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

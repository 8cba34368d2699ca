#pragma once

#include <QByteArray>
#include <QImage>

// The program's own pictures are packed at build time as raw premultiplied ARGB pixels behind a small
// header, so that showing them at start-up needs no decoder and no image plugin.
QByteArray packPicture(const QImage& image);
// The picture of packed bytes; a null image for anything that is not a packed picture.
QImage unpackPicture(const QByteArray& packed);

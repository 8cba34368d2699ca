#pragma once

#include "notify/Picture.h"

#include <QIODevice>

// Largest image the JPEG reader decodes, in pixels (128 MB at four bytes a pixel). The reader shrinks a
// large picture while decoding, down to an eighth of each side; a picture that is still larger is refused.
inline constexpr qint64 JpegDecodeLimit = qint64(1) << 25;

// Decodes a JPEG file with libjpeg (loaded on first use) at the smallest of the scales 1/8 to 8/8 that
// still covers the picture's place on the target screen. The file is read as the decoder goes: a picture
// too large is refused from its header, unread. CMYK pictures, inverted or not, are converted. A damaged
// file that still decodes gives its warnings; one that does not throws Exception with libjpeg's message.
Picture readJpeg(QIODevice& file, const PictureTarget& target);

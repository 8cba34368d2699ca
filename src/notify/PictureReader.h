#pragma once

#include "notify/Picture.h"

#include <QString>

// No real picture of the kinds shown comes near this size: a larger file is refused unread.
inline constexpr qint64 PictureFileLimit = qint64(512) << 20;

// Reads the picture file at `path`, its kind chosen by the extension (PictureFormat.h), for showing on
// the target screen. Throws Exception for an unknown extension, a file that cannot be opened (only regular
// files are) or is larger than PictureFileLimit, a picture whose header gives a size too large to show,
// and content that is not a valid picture of its kind. JPEG, bitmaps and icons are read as far as their
// decoders go; metafiles whole. Of an icon file only the directory and the one picture that suits the
// screen best (the largest) are read; a directory listing no pictures, far more than real icons hold, or
// more than the file holds is refused.
Picture readPicture(const QString& path, const PictureTarget& target);

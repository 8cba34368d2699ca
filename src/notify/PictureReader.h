#pragma once

#include "notify/Picture.h"

#include <QString>

// Reads the picture file at `path`, its kind chosen by the extension (PictureFormat.h), for showing on
// the target screen. Throws Exception for an unknown extension, a file that cannot be opened, and content
// that is not a valid picture of its kind.
Picture readPicture(const QString& path, const PictureTarget& target);

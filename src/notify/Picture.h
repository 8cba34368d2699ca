#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

// Where a picture is going to be shown: the screen's size in pixels and its resolution. Readers decode
// or render no larger than the picture's place on that screen needs.
struct PictureTarget {
    QSize screen;
    qreal dotsPerInch = 96;
};

// A picture read from a file. `size` is the picture's own size in pixels, which decides its place on the
// screen; `image` holds its content, possibly at a smaller size than `size` when the picture is shrunk to
// fit anyway. `warnings` are the reader's remarks about a damaged file that still gave a picture.
struct Picture {
    QImage image;
    QSize size;
    QStringList warnings;
};

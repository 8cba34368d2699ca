#pragma once

#include <QRect>
#include <QSize>

// Where a picture of `picture` pixels is drawn in a window whose client area is `client`: centred, shrunk
// to fit with its proportions kept when it is too large, never enlarged.
QRect fitPictureRect(QSize picture, QSize client);

// The smallest scale in eighths (1 to 8) at which a picture of `picture` pixels, scaled with its sizes
// rounded up, still has at least the width and the height of `cover`; 8 when even that falls short.
int smallestEighthsScale(QSize picture, QSize cover);

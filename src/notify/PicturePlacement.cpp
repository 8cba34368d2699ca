/*
 * Works out in whole pixels where a picture goes in a window and how far it can be shrunk while
 * still covering a given size.
 */
#include "notify/PicturePlacement.h"

#include <cmath>

QRect fitPictureRect(QSize picture, QSize client)
{
    const int w = picture.width();
    const int h = picture.height();
    const int cw = client.width();
    const int ch = client.height();
    int fw = w;
    int fh = h;
    if ((w > cw || h > ch) && w > 0 && h > 0) {
        const double a = double(w) / double(h);
        if (w > h) {
            fw = cw;
            fh = int(std::trunc(cw / a));
            // 1000 x 900 in 800 x 600: full width gives height 720, so height becomes 600 and
            // width 666.
            if (fh > ch) {
                fh = ch;
                fw = int(std::trunc(ch * a));
            }
        } else {
            fh = ch;
            fw = int(std::trunc(ch * a));
            if (fw > cw) {
                fw = cw;
                fh = int(std::trunc(cw / a));
            }
        }
    }
    return QRect((cw - fw) / 2, (ch - fh) / 2, fw, fh);
}

int smallestEighthsScale(QSize picture, QSize cover)
{
    // Adding 7 rounds up: 100 pixels at one eighth give 107 / 8 = 13. The product is 64-bit, so a
    // large size cannot overflow.
    const auto scaled = [](int size, int eighths) { return (qint64(size) * eighths + 7) / 8; };
    for (int eighths = 1; eighths < 8; ++eighths)
        if (scaled(picture.width(), eighths) >= cover.width() && scaled(picture.height(), eighths) >= cover.height())
            return eighths;
    return 8;
}

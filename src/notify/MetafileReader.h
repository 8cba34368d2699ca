#pragma once

#include "notify/Picture.h"

#include <QByteArray>

// Renders a Windows metafile (WMF) with libwmf, loaded on first use, at the target screen's resolution;
// a picture larger than the screen is rendered directly at the size of its place there. Throws Exception
// for a file that libwmf cannot read.
Picture readMetafile(QByteArray content, const PictureTarget& target);

// Renders an enhanced metafile (EMF): libemf2svg, loaded on first use, turns it into SVG, which is drawn
// at the target screen's resolution (or the size of its place there, when smaller). Throws Exception for
// a file that is not an enhanced metafile or that the library cannot convert.
Picture readEnhancedMetafile(QByteArray content, const PictureTarget& target);

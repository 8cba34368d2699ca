#pragma once

#include "settings/TextSettings.h"

#include <QFont>

// The font a message is shown in: the stored face (a Windows face that Debian lacks is drawn with an
// installed look-alike, see docs/fonts.md, while the font keeps the stored name), size and styles.
QFont messageFont(const TextSettings& settings);

// The face, size and styles of `font` put into `settings` (character set and colours stay).
void setMessageFont(TextSettings& settings, const QFont& font);

// Largest font size a message is shown in, in points; a stored size outside 1 to this is brought within.
inline constexpr int MessageFontSizeLimit = 1000;

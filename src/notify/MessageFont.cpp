/*
 * Turns stored text settings into a QFont and back. Substitutes for Windows faces go into Qt's
 * process-wide table before messageFont builds its font. Sizes are bounded only on the way to the
 * font, so a round trip can change one.
 */
#include "notify/MessageFont.h"

#include <QFontInfo>

#include <mutex>

namespace {
// Windows faces and the Debian fonts drawn in their place (docs/fonts.md).
void installFontSubstitutes()
{
    static std::once_flag installed;
    // Later calls, from whichever thread, find the table filled and go straight on.
    std::call_once(installed, [] {
        const QString sans = QStringLiteral("Liberation Sans");
        for (const char* face : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Segoe UI"})
            QFont::insertSubstitution(QLatin1String(face), sans);
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}
} // namespace

QFont messageFont(const TextSettings& settings)
{
    installFontSubstitutes();
    QFont font(settings.fontName);
    // QFont rejects a point size of 0 or less, so 0 becomes 1 here, and 5000 becomes 1000.
    font.setPointSize(qBound(1, settings.size, MessageFontSizeLimit));
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    font.setUnderline(settings.underline);
    font.setStrikeOut(settings.strikeOut);
    return font;
}

void setMessageFont(TextSettings& settings, const QFont& font)
{
    settings.fontName = font.family();
    // A font sized in pixels reports -1 points; the size of the font actually matched is then
    // rounded, 11.6 to 12.
    settings.size = font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
    settings.bold = font.bold();
    settings.italic = font.italic();
    settings.underline = font.underline();
    settings.strikeOut = font.strikeOut();
}

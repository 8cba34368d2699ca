/*
 * Carries the message text, its font and its colours between a TextSettings value and the sections
 * "Czcionka" and "Tekst" of one INI file. Reading lays the stored keys over a copy of the caller's
 * settings, so what the caller passes in decides the result for missing keys. Writing collects the
 * keys in an IniStoreBatch and changes the file only with the commit at the end.
 */
#include "settings/TextSettings.h"

#include "settings/CommaText.h"
#include "settings/IniStore.h"

namespace {
const QString FontSection = QStringLiteral("Czcionka");
const QString TextSection = QStringLiteral("Tekst");
} // namespace

TextSettings readTextSettings(const QString& path, const TextSettings& current)
{
    const IniStore store(path);
    TextSettings s = current;
    const QString name = store.readString(FontSection, QStringLiteral("Name"), s.fontName);
    if (!name.isEmpty())
        s.fontName = name.left(FontNameLimit);
    // The mask keeps the number within 0 to 255: a stored 256 becomes 0 and -1 becomes 255.
    s.charSet = store.readInteger(FontSection, QStringLiteral("CharSet"), s.charSet) & 0xFF;
    s.fontColor = StoredColor(store.readInteger(FontSection, QStringLiteral("Color"), s.fontColor.value()));
    s.size = store.readInteger(FontSection, QStringLiteral("Size"), s.size);
    // The default is empty text, not the current lines, so the caller's lines never survive a
    // read.
    s.lines = linesFromCommaText(store.readString(TextSection, QStringLiteral("Tekst"), QString()));
    s.background = StoredColor(store.readInteger(TextSection, QStringLiteral("Tlo"), s.background.value()));
    // A stored "false" cannot switch off a style that `current` has on; a caller that wants the
    // file alone to decide passes all four styles off.
    s.bold = store.readBool(FontSection, QStringLiteral("Bold"), false) || s.bold;
    s.italic = store.readBool(FontSection, QStringLiteral("Italic"), false) || s.italic;
    s.underline = store.readBool(FontSection, QStringLiteral("Underline"), false) || s.underline;
    s.strikeOut = store.readBool(FontSection, QStringLiteral("StrikeOut"), false) || s.strikeOut;
    return s;
}

void writeTextSettings(const QString& path, const TextSettings& s)
{
    IniStoreBatch store(path);
    store.writeString(FontSection, QStringLiteral("Name"), s.fontName);
    store.writeInteger(FontSection, QStringLiteral("CharSet"), s.charSet & 0xFF);
    // Colours are passed as signed numbers: the system colour 0xFF000008 goes out as -16777208.
    store.writeInteger(FontSection, QStringLiteral("Color"), s.fontColor.value());
    store.writeInteger(FontSection, QStringLiteral("Size"), s.size);
    store.writeBool(FontSection, QStringLiteral("Bold"), s.bold);
    store.writeBool(FontSection, QStringLiteral("Italic"), s.italic);
    store.writeBool(FontSection, QStringLiteral("Underline"), s.underline);
    store.writeBool(FontSection, QStringLiteral("StrikeOut"), s.strikeOut);
    store.writeString(TextSection, QStringLiteral("Tekst"), commaTextFromLines(s.lines));
    store.writeInteger(TextSection, QStringLiteral("Tlo"), s.background.value());
    store.commit();
}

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
    const QString name = store.ReadString(FontSection, QStringLiteral("Name"), s.fontName);
    if (!name.isEmpty())
        s.fontName = name.left(FontNameLimit);
    s.charSet = store.ReadInteger(FontSection, QStringLiteral("CharSet"), s.charSet) & 0xFF;
    s.fontColor = StoredColor(store.ReadInteger(FontSection, QStringLiteral("Color"), s.fontColor.value()));
    s.size = store.ReadInteger(FontSection, QStringLiteral("Size"), s.size);
    s.lines = linesFromCommaText(store.ReadString(TextSection, QStringLiteral("Tekst"), QString()));
    s.background = StoredColor(store.ReadInteger(TextSection, QStringLiteral("Tlo"), s.background.value()));
    s.bold = store.ReadBool(FontSection, QStringLiteral("Bold"), false) || s.bold;
    s.italic = store.ReadBool(FontSection, QStringLiteral("Italic"), false) || s.italic;
    s.underline = store.ReadBool(FontSection, QStringLiteral("Underline"), false) || s.underline;
    s.strikeOut = store.ReadBool(FontSection, QStringLiteral("StrikeOut"), false) || s.strikeOut;
    return s;
}

void writeTextSettings(const QString& path, const TextSettings& s)
{
    IniStoreBatch store(path);
    store.WriteString(FontSection, QStringLiteral("Name"), s.fontName);
    store.WriteInteger(FontSection, QStringLiteral("CharSet"), s.charSet & 0xFF);
    store.WriteInteger(FontSection, QStringLiteral("Color"), s.fontColor.value());
    store.WriteInteger(FontSection, QStringLiteral("Size"), s.size);
    store.WriteBool(FontSection, QStringLiteral("Bold"), s.bold);
    store.WriteBool(FontSection, QStringLiteral("Italic"), s.italic);
    store.WriteBool(FontSection, QStringLiteral("Underline"), s.underline);
    store.WriteBool(FontSection, QStringLiteral("StrikeOut"), s.strikeOut);
    store.WriteString(TextSection, QStringLiteral("Tekst"), commaTextFromLines(s.lines));
    store.WriteInteger(TextSection, QStringLiteral("Tlo"), s.background.value());
    store.Commit();
}

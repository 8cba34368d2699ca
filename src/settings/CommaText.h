#pragma once

#include <QString>
#include <QStringList>

// Comma text: a list of lines kept as one INI value (the key "Tekst" of tekst.ini). Lines are separated by
// commas; a line that holds a comma, a double quote or a character with a code from 1 to 32 is written
// between double quotes, with each double quote in it doubled.

// The value for the lines: no lines give "", one empty line gives two double quotes.
QString commaTextFromLines(const QStringList& lines);

// The lines of a value. Outside quotes blanks separate items as commas do; two commas in a row give an
// empty line; a comma at the very end gives a final empty line; a quote that is never closed takes the
// rest of the value but its last character. A NUL character ends the value.
QStringList linesFromCommaText(const QString& value);

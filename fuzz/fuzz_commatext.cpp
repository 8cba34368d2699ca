// Fuzz target: the comma text of tekst.ini. Input: the value, as UTF-8.
// Checks, besides the absence of crashes and sanitizer reports: the lines read from any value are written
// as a value that reads back as the same lines.
#include "settings/CommaText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = linesFromCommaText(value);
    if (linesFromCommaText(commaTextFromLines(lines)) != lines)
        std::abort();
    return 0;
}

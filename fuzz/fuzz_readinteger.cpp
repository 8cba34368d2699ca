// Fuzz target: readInteger's conversion (IniText::parseInteger), compared with a
// reference written differently (plain byte checks and 64-bit arithmetic on the ASCII text).
#include "settings/IniText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHex accepts. Setting bit 0x20 turns capitals into small letters, so
// 'B' gives 1 + 10 = 11.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

std::optional<int32_t> reference(std::string s)
{
    // A leading 0x becomes the $ form: "0x1F" is read as "$1F". The prefix test after the sign
    // covers "-0x10" and "+x1F".
    if (s.size() >= 3 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s = "$" + s.substr(2);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    std::string rest = s.substr(i);
    bool hex = false;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        rest = rest.substr(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        rest = rest.substr(2);
    }
    if (rest.empty())
        return std::nullopt;
    for (char c : rest) {
        if (hex ? !isHex(c) : !(c >= '0' && c <= '9'))
            return std::nullopt;
    }
    // Leading zeros must not count towards the length limits below; a number of zeros only leaves
    // no digits and yields 0.
    const size_t firstSignificant = rest.find_first_not_of('0');
    const std::string digits = firstSignificant == std::string::npos ? std::string() : rest.substr(firstSignificant);
    if (hex) {
        if (digits.size() > 8)
            return std::nullopt;
        uint64_t v = 0;
        for (char c : digits)
            v = v * 16 + uint64_t(hexValue(c));
        // Eight hex digits fill all 32 bits and are taken as two's complement: "$FFFFFFFF" is -1,
        // and "-$FFFFFFFF" is 1. Negating the unsigned value wraps instead of overflowing.
        const uint32_t pattern = uint32_t(v);
        return int32_t(negative ? uint32_t(0) - pattern : pattern);
    }
    // Ten digits fit easily in 64 bits, so the loop cannot overflow; the exact range is tested
    // after the sign is applied, which lets "-2147483648" through.
    if (digits.size() > 10)
        return std::nullopt;
    int64_t v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const std::optional<qint32> result = IniText::parseInteger(text);

    bool ascii = true;
    for (const unsigned char c : bytes)
        ascii = ascii && c < 0x80;
    if (ascii) {
        // Comparing the optionals demands agreement on refusals as well as on values; empty input
        // must be refused by both.
        if (result != reference(bytes))
            std::abort();
    } else if (result) {
        // Characters outside ASCII are never digits, signs or prefixes.
        std::abort();
    }
    (void)IniText::parseInteger(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    return 0;
}

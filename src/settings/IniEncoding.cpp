#include "settings/IniEncoding.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// The 128 upper characters of Windows-1250, asked once from glibc's iconv (the code page is a
// single-byte one, so a table of its characters is the whole conversion).
struct Windows1250Table {
    std::array<char16_t, 128> upper {};

    Windows1250Table()
    {
        upper.fill(char16_t(QChar::ReplacementCharacter));
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // No gconv module: fall back to Latin-1 for the letters that share their code.
            for (int i = 0; i < 128; ++i) {
                if (i >= 0x20) // 0xA0 to 0xFF
                    upper[size_t(i)] = char16_t(0x80 + i);
            }
            return;
        }
        for (int i = 0; i < 128; ++i) {
            char in = char(0x80 + i);
            char out[8];
            char* inPtr = &in;
            size_t inLeft = 1;
            char* outPtr = out;
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0
                && outLeft == sizeof out - 2) {
                upper[size_t(i)] = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
            }
        }
        iconv_close(cd);
    }
};

const Windows1250Table& table()
{
    static const Windows1250Table t;
    return t;
}

} // namespace

QString DecodeWindows1250(QByteArrayView bytes)
{
    const auto& upper = table().upper;
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = b < 0x80 ? QChar(b) : QChar(upper[b - 0x80]);
    }
    return result;
}

QString decodeIniBytes(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return DecodeWindows1250(bytes);
}

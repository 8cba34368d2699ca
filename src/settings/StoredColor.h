#pragma once

#include <QtGlobal>

// A colour as the settings files store it, a signed 32-bit number: a plain colour is 0x00BBGGRR (red in
// the low byte); a system colour has the top byte 0xFF and the index of the system colour in the low byte.
class StoredColor {
public:
    static constexpr int ButtonFaceIndex = 15;
    static constexpr int WindowTextIndex = 8;

    constexpr StoredColor() = default;
    constexpr explicit StoredColor(qint32 value) : m_value(value) { }
    static constexpr StoredColor fromRgb(int red, int green, int blue)
    {
        return StoredColor(qint32((blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF)));
    }
    static constexpr StoredColor system(int index) { return StoredColor(qint32(0xFF000000u | quint32(index & 0xFF))); }

    constexpr qint32 value() const { return m_value; }
    constexpr bool isSystemColor() const { return quint32(m_value) >> 24 == 0xFF; }
    constexpr int systemIndex() const { return m_value & 0xFF; }
    // The colour's parts; for a system colour they mean nothing.
    constexpr int red() const { return m_value & 0xFF; }
    constexpr int green() const { return m_value >> 8 & 0xFF; }
    constexpr int blue() const { return m_value >> 16 & 0xFF; }

    friend constexpr bool operator==(StoredColor, StoredColor) = default;

private:
    qint32 m_value = 0;
};

#pragma once

#include <QPixmap>
#include <QPushButton>

#include <functional>

// Number of images in a glyph strip: width / height when that divides evenly and is 1 to 4, else 1.
int glyphImageCount(QSize strip);

// The picture with every pixel of its bottom-left pixel's colour made transparent (the key colour of
// the program's bitmaps). A picture whose corner is already transparent comes back unchanged.
QPixmap withCornerColourTransparent(const QPixmap& picture);

// Loads a packed picture (PackedPicture.h), taking its "@2x" sibling when the screen is dense enough for it.
QPixmap loadPicture(const QString& path);

// Push button showing a glyph strip: image 0 while enabled, image 1 (when the strip has one) while disabled.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    explicit GlyphButton(QWidget* parent = nullptr);

    // The whole strip as given; a copy set on another button is split the same way.
    void setGlyph(const QPixmap& strip);
    QPixmap glyph() const { return m_glyph; }
    // Loads the strip from a file (resource path); used by the window layout.
    void setGlyphFile(const QString& path);

    int glyphCount() const;
    // One image of the strip, with the strip's key colour transparent; null when out of range.
    QPixmap glyphImage(int index) const;

    // What a click does (see Application::bindClick).
    void setClickAction(std::function<void()> action) { m_clickAction = std::move(action); }
    // Runs the click action exactly as a mouse click would, even while the button is disabled; an
    // exception travels to the caller.
    void performClick();

private:
    std::function<void()> m_clickAction;
    QPixmap m_glyph;
    QPixmap m_keyed; // m_glyph with its key colour made transparent
};

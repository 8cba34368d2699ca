/*
 * Loads pictures, makes their key colour transparent and shows the images of a strip as a button's
 * icon. setGlyph keeps the strip as given beside a keyed copy; the count comes from the first and
 * the images are cut from the second, which works because both have the same size.
 */
#include "platform/GlyphButton.h"

#include "platform/PackedPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

int glyphImageCount(QSize strip)
{
    // The height is tested first, since a remainder by zero is undefined. A 64x16 strip has 4
    // images; 80x16 would have 5 and so counts as 1.
    if (strip.height() <= 0 || strip.width() % strip.height() != 0)
        return 1;
    const int count = strip.width() / strip.height();
    return count >= 1 && count <= 4 ? count : 1;
}

QPixmap withCornerColourTransparent(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // Only pixels exactly equal to this one, alpha included, are cleared; near shades stay.
    const QRgb key = image.pixel(0, image.height() - 1);
    if (qAlpha(key) == 0)
        return picture;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

QPixmap loadPicture(const QString& path)
{
    QString chosen = path;
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0) {
        const QFileInfo info(path);
        const QString dense = info.path() + '/' + info.completeBaseName() + "@2x." + info.suffix();
        if (QFileInfo::exists(dense))
            chosen = dense;
    }
    QFile file(chosen);
    return file.open(QIODevice::ReadOnly) ? QPixmap::fromImage(unpackPicture(file.readAll())) : QPixmap();
}

GlyphButton::GlyphButton(QWidget* parent) : QPushButton(parent) { }

void GlyphButton::setGlyph(const QPixmap& strip)
{
    m_glyph = strip;
    // The key is taken once from the whole strip, so the first image's corner decides for the
    // others too. Both members must be set before glyphImage is called below.
    m_keyed = withCornerColourTransparent(strip);
    QIcon icon;
    if (const QPixmap enabled = glyphImage(0); !enabled.isNull()) {
        icon.addPixmap(enabled, QIcon::Normal);
        setIconSize(enabled.deviceIndependentSize().toSize());
    }
    // Without a second image no disabled picture is added, and Qt derives the greyed look from the
    // normal one.
    if (const QPixmap disabled = glyphImage(1); !disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    setIcon(icon);
}

void GlyphButton::setGlyphFile(const QString& path) { setGlyph(loadPicture(path)); }

int GlyphButton::glyphCount() const { return m_glyph.isNull() ? 0 : glyphImageCount(m_glyph.size()); }

QPixmap GlyphButton::glyphImage(int index) const
{
    if (index < 0 || index >= glyphCount())
        return {};
    // Width and copy are in device pixels; the ratio is set on the piece so that it keeps its
    // logical size.
    const int width = m_keyed.width() / glyphCount();
    QPixmap image = m_keyed.copy(index * width, 0, width, m_keyed.height());
    image.setDevicePixelRatio(m_keyed.devicePixelRatio());
    return image;
}

void GlyphButton::performClick()
{
    // An empty std::function would throw when called, so a button without an action does nothing.
    if (m_clickAction)
        m_clickAction();
}

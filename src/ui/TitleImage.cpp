#include "ui/TitleImage.h"

#include "platform/AccessibleButton.h"
#include "platform/GlyphButton.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

TitleImage::TitleImage(QWidget* parent) : QWidget(parent) { QAccessible::installFactory(&accessibleInterface); }

QAccessibleInterface* TitleImage::accessibleInterface(const QString& className, QObject* object)
{
    auto* image = className == QLatin1String("TitleImage") ? qobject_cast<TitleImage*>(object) : nullptr;
    if (!image)
        return nullptr;
    // Asked each time: the frame connects the icons after the layout has made them.
    return new AccessibleButton(
        image, [image] { emit image->clicked(); },
        [image] { return image->isSignalConnected(QMetaMethod::fromSignal(&TitleImage::clicked)); });
}

void TitleImage::setPixmap(const QPixmap& pixmap)
{
    m_source = pixmap;
    updatePixmap();
}

void TitleImage::setKeyed(bool keyed)
{
    m_keyed = keyed;
    updatePixmap();
}

void TitleImage::updatePixmap()
{
    m_pixmap = m_keyed ? withCornerColourTransparent(m_source) : m_source;
    update();
}

void TitleImage::setPixmapFile(const QString& path) { setPixmap(loadPicture(path)); }

void TitleImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TitleImage::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    // No smoothing: a stretched strip keeps its exact row colours.
    if (m_stretch)
        painter.drawPixmap(rect(), m_pixmap);
    else
        painter.drawPixmap(QPoint(0, 0), m_pixmap);
}

void TitleImage::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TitleImage::mouseMoveEvent(QMouseEvent* event)
{
    // Kept from the title bar below, which would take a move with the button held for a drag.
    event->accept();
}

void TitleImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

/*
 * Fits a picture into the widget in device pixels and paints it from a copy cached at the drawn
 * size.
 */
#include "notify/PictureImage.h"

#include "notify/PicturePlacement.h"

#include <QPainter>

PictureImage::PictureImage(QWidget* parent) : QWidget(parent) { }

void PictureImage::setPicture(const Picture& picture)
{
    m_picture = picture;
    // paintEvent compares only sizes, so an old copy of equal size would be drawn again.
    m_scaled = QImage();
    update();
}

QRect PictureImage::pictureRect() const
{
    // At ratio 2, an 800 x 600 picture exactly fills a 400 x 300 widget without being shrunk.
    const qreal ratio = devicePixelRatioF();
    const QRect device = fitPictureRect(m_picture.size, (QSizeF(size()) * ratio).toSize());
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toRect();
}

void PictureImage::paintEvent(QPaintEvent*)
{
    if (m_picture.image.isNull())
        return;
    const QRect target = pictureRect();
    const QSize pixels = (QSizeF(target.size()) * devicePixelRatioF()).toSize();
    if (m_scaled.size() != pixels)
        m_scaled = m_picture.image.size() == pixels
                       ? m_picture.image
                       : m_picture.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawImage(target, m_scaled);
}

#pragma once

#include "notify/Picture.h"

#include <QWidget>

// The picture of the picture window: drawn centred and, when too large, shrunk to fit with its
// proportions kept (fitPictureRect), in device pixels; the rest is left to the window's colour.
class PictureImage : public QWidget {
    Q_OBJECT
public:
    explicit PictureImage(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);
    // Where the picture is drawn, in the widget's own coordinates.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture m_picture;
    QImage m_scaled; // the image at the size it is drawn, made once per size
};

#include "notify/PictureWindow.h"

#include "ui_PictureWindow.h"

PictureWindow::PictureWindow(const Picture& picture, QScreen* screen)
    : FullScreenWindow(screen, Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::PictureWindow>())
{
    const QRect bounds = geometry();
    m_ui->setupUi(this);
    setGeometry(bounds); // the layout's design size gives way to the screen's
    m_ui->pictureImage->setPicture(picture);
}

PictureWindow::~PictureWindow() = default;

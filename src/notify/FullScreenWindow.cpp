#include "notify/FullScreenWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

FullScreenWindow::FullScreenWindow(Qt::WindowFlags extraFlags)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void FullScreenWindow::showInFront()
{
    show();
    raise();
    activateWindow();
}

void FullScreenWindow::onWindowClicked() { close(); }

void FullScreenWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void FullScreenWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool clicked = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        onWindowClicked();
}

#include "notify/FullScreenWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

FullScreenWindow::FullScreenWindow(QScreen* screen, Qt::WindowFlags extraFlags)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        // Also the size outside the full-screen state: where it starts, and all a window manager without
        // that state gives it.
        setGeometry(screen->geometry());
    }
}

void FullScreenWindow::showInFront()
{
    showFullScreen();
    bringToFront();
}

void FullScreenWindow::bringToFront()
{
    raise();
    activateWindow();
}

void FullScreenWindow::onWindowClicked() { close(); }

bool FullScreenWindow::event(QEvent* event)
{
    // Window managers put the full-screen window that has the keyboard over everything, and a new window
    // takes it. So when one that is not kept on top first takes the keyboard while one that is kept on top
    // is open, that one gets it back, and with it the front.
    if (event->type() == QEvent::WindowActivate && !m_wasActive) {
        m_wasActive = true;
        if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* other = qobject_cast<FullScreenWindow*>(window);
                if (other && other->isVisible() && (other->windowFlags() & Qt::WindowStaysOnTopHint)) {
                    other->bringToFront();
                    break;
                }
            }
        }
    }
    return QWidget::event(event);
}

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

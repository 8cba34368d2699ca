#include "ui/MouseRelay.h"

#include <QMouseEvent>
#include <QWidget>

MouseRelay::MouseRelay(QObject* parent) : QObject(parent) { }

void MouseRelay::watch(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool MouseRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        emit mouseDown(mouse->buttons(), pos.x(), pos.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        emit mouseMove(mouse->buttons(), pos.x(), pos.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

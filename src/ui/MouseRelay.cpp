#include "ui/MouseRelay.h"

#include <QMouseEvent>
#include <QWidget>

MouseRelay::MouseRelay(QObject* parent) : QObject(parent) { }

void MouseRelay::watch(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

namespace {
// The pointer's place in the widget as the window stands now. The event's own position is relative to
// where the window stood when the window system made the event, which lags behind while a drag moves it.
QPoint positionIn(QObject* watched, QEvent* event)
{
    return static_cast<QWidget*>(watched)->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
}
} // namespace

bool MouseRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        emit mouseDown(static_cast<QMouseEvent*>(event)->buttons(), positionIn(watched, event));
        return true;
    case QEvent::MouseMove:
        emit mouseMove(static_cast<QMouseEvent*>(event)->buttons(), positionIn(watched, event));
        return true;
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Reports mouse presses and moves on the widgets it watches, with the held buttons and the pointer's
// position relative to the widget under it, and keeps those events from reaching the widgets
// (or their parents, which would report them a second time in other coordinates). Used for dragging
// by the title bar: the strip, the program name and the bar itself.
class MouseRelay : public QObject {
    Q_OBJECT
public:
    explicit MouseRelay(QObject* parent = nullptr);

    void watch(QWidget* widget);

signals:
    void mouseDown(Qt::MouseButtons held, QPoint pos);
    void mouseMove(Qt::MouseButtons held, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

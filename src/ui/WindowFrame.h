#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

class QWidget;

// Region of a rounded rectangle from (left, top) to (right, bottom), right and bottom exclusive, with
// corner ellipses of ellipseWidth x ellipseHeight. The rasterisation is the one the window shape was
// designed with, pixel for pixel: it leaves out the last column and row as well.
QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// The main window's shape: a 22 px high title band with rounded top corners joined to the
// rectangle from y 11 down, so only the top corners are cut.
QRegion windowRegion(QSize size);

// Title bar dragging. A press with the left button among the held buttons stores the pointer's place in
// the control as the origin; a move with the left button held gives the window's new top-left corner so
// that the pointer sits at the origin again. Other buttons neither move the window nor touch the origin.
class TitleDrag {
public:
    explicit TitleDrag(QPoint origin = {}) : m_origin(origin) { }

    QPoint origin() const { return m_origin; }
    void setOrigin(QPoint origin) { m_origin = origin; }

    void press(Qt::MouseButtons held, QPoint pos);
    std::optional<QPoint> move(Qt::MouseButtons held, QPoint pos, QPoint windowTopLeft) const;

private:
    QPoint m_origin;
};

// True where the window system alone places windows (Wayland): a drag must be handed to it.
bool windowSystemMovesWindows();
// Hands an interactive move of the widget's window to the window system; false when it refuses.
bool startWindowSystemMove(QWidget* widget);

// Where a status panel's text starts: horizontally centred, both halvings rounding toward zero (the text
// may start left of the panel when it is wider), top-aligned.
QPoint statusTextPosition(const QRect& panel, int textWidth);

/*
 * Keeps its colour in the palette's Window role and emits clicked() from a left press and release
 * or from the callback given to the accessible button.
 */
#include "notify/ColorSwatch.h"

#include "platform/AccessibleButton.h"

#include <QMouseEvent>

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent)
{
    // Without this a child widget does not fill itself with its palette's Window colour.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    QAccessible::installFactory(&accessibleInterface);
}

QAccessibleInterface* ColorSwatch::accessibleInterface(const QString& className, QObject* object)
{
    // Null for other classes leaves them to Qt's other factories.
    auto* swatch = className == QLatin1String("ColorSwatch") ? qobject_cast<ColorSwatch*>(object) : nullptr;
    return swatch ? new AccessibleButton(swatch, [swatch] { emit swatch->clicked(); }) : nullptr;
}

QColor ColorSwatch::color() const { return palette().color(QPalette::Window); }

void ColorSwatch::setColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
}

void ColorSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool inside = m_pressed && rect().contains(event->position().toPoint());
    // Cleared on a release outside too, so each click needs a new press.
    m_pressed = false;
    if (inside)
        emit clicked();
}

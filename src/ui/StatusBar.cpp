#include "ui/StatusBar.h"

#include "ui/AccessibleStatusBar.h"
#include "ui/WindowFrame.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int PanelWidth = 100;
const QColor PanelColour(146, 0, 0);

// The text on an opaque background of the fill colour, in the painter's font.
void drawPanel(QPainter& canvas, const QString& text, const QRect& rect)
{
    canvas.fillRect(rect, PanelColour);
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = canvas.fontMetrics();
    const QPoint at = statusTextPosition(rect, metrics.horizontalAdvance(text));
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.setPen(Qt::white);
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(PanelColour);
    canvas.drawText(at.x(), at.y() + metrics.ascent(), text);
    canvas.restore();
}
} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) { QAccessible::installFactory(&AccessibleStatusBar::create); }

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < PanelCount ? m_texts[static_cast<std::size_t>(index)] : QString();
}

void StatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= PanelCount)
        return;
    QString& current = m_texts[static_cast<std::size_t>(index)];
    if (current == text)
        return; // the date panel is set every second and changes once a day: nothing to repaint
    current = text;
    update(panelRect(index));
    // A screen reader that keeps what it was told learns the panel's new text.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(QAccessible::queryAccessibleInterface(this)->child(index),
                                 QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QRect StatusBar::panelRect(int index) const
{
    const int left = index * PanelWidth;
    const int right = index == PanelCount - 1 ? width() : left + PanelWidth;
    return QRect(left, 0, std::max(0, right - left), height());
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    for (int i = 0; i < PanelCount; ++i) {
        const QRect rect = panelRect(i);
        if (!rect.isEmpty() && event->region().intersects(rect))
            drawPanel(painter, m_texts[static_cast<std::size_t>(i)], rect);
    }
}

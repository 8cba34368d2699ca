/*
 * Splits a message into lines and paints them as a centred block, working out the split and the
 * block's top afresh at each paint.
 */
#include "notify/MessageLabel.h"

#include <QPainter>
#include <QRegularExpression>

MessageLabel::MessageLabel(QWidget* parent) : QWidget(parent) { }

void MessageLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

QStringList MessageLabel::lines() const
{
    // The pair comes first, so "a\r\nb" gives two lines, not three.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return m_text.split(lineBreak);
}

// Negative when the block is taller than the label: two 17-pixel lines in 20 give -7.
int MessageLabel::textTop() const { return (height() - int(lines().size()) * fontMetrics().height()) / 2; }

void MessageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    int top = textTop();
    for (const QString& line : lines()) {
        if (top > height())
            break;
        // A line wholly above the label is not drawn but still moves the top on.
        if (top + lineHeight >= 0)
            painter.drawText(QRect(0, top, width(), lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, line);
        top += lineHeight;
    }
}

#include "platform/FittedLineEdit.h"

#include <QEvent>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
constexpr int SmallestPixelSize = 6;
// QLineEdit keeps this much space between its contents rectangle and the text on either side.
constexpr int InnerMargin = 2;
} // namespace

FittedLineEdit::FittedLineEdit(QWidget* parent) : QLineEdit(parent), m_designedFont(font())
{
    connect(this, &QLineEdit::textChanged, this, &FittedLineEdit::fitText);
}

int FittedLineEdit::fittedPixelSize() const
{
    return m_fittedPixelSize ? m_fittedPixelSize : QFontInfo(font()).pixelSize();
}

void FittedLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void FittedLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A font set from outside is the designed one; the fitted sizes are set here.
    if (event->type() == QEvent::FontChange && !m_fitting) {
        m_designedFont = font();
        m_fittedPixelSize = 0;
        fitText();
    }
}

int FittedLineEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents
        = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return contents.width() - 2 * InnerMargin - 1; // and a pixel for the cursor
}

void FittedLineEdit::fitText()
{
    const int designed = QFontInfo(m_designedFont).pixelSize();
    QFont candidate = m_designedFont;
    int size = designed;
    for (; size > SmallestPixelSize; --size) {
        candidate.setPixelSize(size);
        if (QFontMetrics(candidate).horizontalAdvance(text()) <= textRoom())
            break;
    }
    const int fitted = size == designed ? 0 : size;
    if (fitted == m_fittedPixelSize)
        return;
    m_fittedPixelSize = fitted;
    m_fitting = true;
    setFont(fitted ? candidate : m_designedFont);
    m_fitting = false;
}

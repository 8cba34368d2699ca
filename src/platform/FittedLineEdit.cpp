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

FittedLineEdit::FittedLineEdit(QWidget* parent) : QLineEdit(parent)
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
    // The designed font arrives when the window's style reaches the edit, after the first text.
    if (event->type() == QEvent::FontChange && !m_fitting)
        fitText();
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
    if (m_fittedPixelSize == 0)
        m_designedPixelSize = QFontInfo(font()).pixelSize();
    QFont candidate = font();
    int size = m_designedPixelSize;
    for (; size > SmallestPixelSize; --size) {
        candidate.setPixelSize(size);
        if (QFontMetrics(candidate).horizontalAdvance(text()) <= textRoom())
            break;
    }
    const int fitted = size == m_designedPixelSize ? 0 : size;
    if (fitted == m_fittedPixelSize)
        return;
    m_fittedPixelSize = fitted;
    m_fitting = true;
    // The designed font may come from a style sheet, which outranks setFont(): the size is set the same way.
    setStyleSheet(fitted ? QStringLiteral("font-size: %1px").arg(fitted) : QString());
    m_fitting = false;
}

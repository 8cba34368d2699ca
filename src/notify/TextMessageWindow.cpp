/*
 * Builds the full-screen message once, in the constructor, from the settings it is given; later
 * changes to the settings file do not reach an open window.
 */
#include "notify/TextMessageWindow.h"

#include "notify/MessageFont.h"
#include "notify/StoredColors.h"
#include "ui_TextMessageWindow.h"

TextMessageWindow::TextMessageWindow(const TextSettings& settings, QScreen* screen)
    : FullScreenWindow(screen, {}), m_ui(std::make_unique<Ui::TextMessageWindow>())
{
    const QRect bounds = geometry();
    m_ui->setupUi(this);
    setGeometry(bounds); // the layout's design size gives way to the screen's

    // Both stored colours are looked up in this unchanged copy, so the new background cannot
    // affect the text colour.
    const QPalette system = palette();
    QPalette colors = system;
    colors.setColor(QPalette::Window, colorOf(settings.background, system));
    colors.setColor(QPalette::WindowText, colorOf(settings.fontColor, system));
    setPalette(colors);
    m_ui->messageLabel->setFont(messageFont(settings));
    QString caption;
    // The last line gets a break too: "A" and "B" become "A\r\nB\r\n".
    for (const QString& line : settings.lines)
        caption += line + QStringLiteral("\r\n");
    m_ui->messageLabel->setText(caption);
}

TextMessageWindow::~TextMessageWindow() = default;

MessageLabel* TextMessageWindow::messageLabel() const { return m_ui->messageLabel; }

/*
 * Dresses the window in code once its controls exist. The window itself gets an 11-pixel font and
 * a fixed light palette for its controls to inherit; the title, the unit labels, the time edits
 * and the target label then get fonts and text colours of their own. Tab pages take the same
 * 11-pixel font as they are constructed, through the helper both share.
 */
#include "app/MainWindowLook.h"

#include "ui_MainWindow.h"

#include <QFont>
#include <QPalette>

namespace {
QFont pixelFont(const char* family, int pixels, bool bold = false, bool italic = false)
{
    QFont font {QString::fromLatin1(family)};
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The widget names the role it draws its text with, since a label and an edit may use different
// ones. Set without a colour group, the colour holds in all three, disabled included.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

QFont windowFont() { return pixelFont("Liberation Sans", 11); }

// The light colours the window is drawn for (those of Qt's own light palette), whatever the desktop's:
// its fixed maroon and black texts, its title strip, status bar and frames keep their contrast only on
// them. Every role is set, so that no colour of a dark desktop palette shows through.
QPalette designedPalette()
{
    struct Role {
        QPalette::ColorRole role;
        QRgb normal;
        QRgb disabled;
    };
    // Each row gives a role, its colour in an active or inactive window, and its colour when
    // disabled: WindowText goes from black to the grey 0xbebebe, while Button stays 0xefefef.
    static constexpr Role roles[] = {
        {QPalette::WindowText, 0x000000, 0xbebebe},    {QPalette::Button, 0xefefef, 0xefefef},
        {QPalette::Light, 0xffffff, 0xffffff},         {QPalette::Midlight, 0xcacaca, 0xcacaca},
        {QPalette::Dark, 0x9f9f9f, 0xbebebe},          {QPalette::Mid, 0xb8b8b8, 0xb8b8b8},
        {QPalette::Text, 0x000000, 0xbebebe},          {QPalette::BrightText, 0xffffff, 0xffffff},
        {QPalette::ButtonText, 0x000000, 0xbebebe},    {QPalette::Base, 0xffffff, 0xefefef},
        {QPalette::Window, 0xefefef, 0xefefef},        {QPalette::Shadow, 0x767676, 0xb1b1b1},
        {QPalette::Highlight, 0x308cc6, 0x919191},     {QPalette::HighlightedText, 0xffffff, 0xffffff},
        {QPalette::Link, 0x0000ff, 0x0000ff},          {QPalette::LinkVisited, 0xff00ff, 0xff00ff},
        {QPalette::AlternateBase, 0xf7f7f7, 0xf7f7f7}, {QPalette::ToolTipBase, 0xffffdc, 0xffffdc},
        {QPalette::ToolTipText, 0x000000, 0x000000},   {QPalette::PlaceholderText, 0x808080, 0x808080},
    };
    QPalette palette;
    for (const Role& r : roles) {
        // Active and Inactive share one value, so the colours stay when the window loses the
        // focus. QColor takes a QRgb as opaque, so the table needs no alpha byte.
        palette.setColor(QPalette::Active, r.role, QColor(r.normal));
        palette.setColor(QPalette::Inactive, r.role, QColor(r.normal));
        palette.setColor(QPalette::Disabled, r.role, QColor(r.disabled));
    }
    return palette;
}
} // namespace

MainWindowPage::MainWindowPage(QWidget* parent) : QWidget(parent) { setFont(windowFont()); }

void applyMainWindowLook(QWidget* window, Ui::MainWindow& ui)
{
    window->setFont(windowFont());
    window->setPalette(designedPalette());
    ui.titleLabel->setFont(pixelFont("Liberation Sans", 16, true, true));
    setTextColor(ui.titleLabel, Qt::white);
    const QColor maroon(128, 0, 0);
    for (QWidget* label : {ui.hoursLabel, ui.minutesLabel, ui.secondsLabel}) {
        label->setFont(pixelFont("DejaVu Sans", 13));
        setTextColor(label, maroon);
    }
    for (QWidget* edit : {ui.hoursEdit, ui.minutesEdit, ui.secondsEdit}) {
        edit->setFont(pixelFont("DejaVu Sans", 24, true));
        setTextColor(edit, maroon);
    }
    ui.targetLabel->setFont(pixelFont("DejaVu Sans", 11));
    setTextColor(ui.targetLabel, Qt::black);
}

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

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

QFont windowFont() { return pixelFont("Liberation Sans", 11); }
} // namespace

MainWindowPage::MainWindowPage(QWidget* parent) : QWidget(parent) { setFont(windowFont()); }

void applyMainWindowLook(QWidget* window, Ui::MainWindow& ui)
{
    window->setFont(windowFont());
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

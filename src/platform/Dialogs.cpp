#include "platform/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

IDialogs::Button QtDialogs::messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                                       int buttons)
{
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    QMessageBox::StandardButtons standard;
    if (buttons & Ok)
        standard |= QMessageBox::Ok;
    if (buttons & Cancel)
        standard |= QMessageBox::Cancel;
    if (buttons & Yes)
        standard |= QMessageBox::Yes;
    if (buttons & No)
        standard |= QMessageBox::No;
    QMessageBox box(icons[static_cast<int>(icon)], caption, text, standard, parent);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Ok;
    }
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QStringList& filters, const QString& directory)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), directory, filters.join(QStringLiteral(";;")));
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> QtDialogs::openPicture(QWidget* parent, const QStringList& filters)
{
    return openFile(parent, filters, QString());
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget* parent, const FontChoice& initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial.font, parent);
    return ok ? std::optional(FontChoice {font, initial.color}) : std::nullopt;
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    return color.isValid() ? std::optional(color) : std::nullopt;
}

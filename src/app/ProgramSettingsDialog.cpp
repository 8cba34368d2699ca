#include "app/ProgramSettingsDialog.h"

ProgramSettingsDialog::ProgramSettingsDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(393, 161);
    // The switches of this dialog come with the settings they change.
}

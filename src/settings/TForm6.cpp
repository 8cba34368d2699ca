#include "TForm6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(393, 161);
    // The switches of this dialog come with the settings they change.
}

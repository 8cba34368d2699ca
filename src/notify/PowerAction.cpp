// The power action at the end of a countdown.
#include "app/TForm1.h"
#include "platform/UserName.h"

void TForm1::SetLogOffCaption() { RadioButton3->setText(QStringLiteral("Wyloguj: ") + loginName()); }

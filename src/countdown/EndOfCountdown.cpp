// What happens when a running countdown reaches zero.
#include "app/TForm1.h"
#include "platform/Application.h"
#include "ui/TrayIcon.h"

#include <QAction>

void TForm1::FinishCountdown()
{
    Running = false;
    m_app.restore();
    m_app.bringToFront();
    Ukryj1->setChecked(false);
    StatusBar1->setPanelText(2, QStringLiteral("Zakończono odliczanie"));
    SetRemainingTexts(QStringLiteral("Koniec Odliczania"));
    // The chosen notifications, the flashing of the taskbar entry and the power action come here.
    StatusBar1->setPanelText(2, QString());
    if (CheckBox5->isChecked())
        close();
    BitBtn5->setText(QStringLiteral("Rozpocznij odliczanie"));
    SetRemainingTexts(QStringLiteral("Odliczak"));
    StatusBar1->setPanelText(2, QString());
}

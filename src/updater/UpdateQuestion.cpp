#include "updater/UpdateQuestion.h"

#include <QMessageBox>
#include <QPushButton>

bool UpdateQuestionBox::wantsUpdate(const QString& productName)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Aktualizacja"),
                    QStringLiteral("Dostępna jest nowa wersja programu %1. Czy zamknąć program i otworzyć centrum "
                                   "oprogramowania, aby ją zainstalować?")
                        .arg(productName));
    QPushButton* yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

/*
 * Builds the two message boxes and shows them through one helper, which returns at once. The boxes
 * have no parent and own themselves; the callback is kept by the question's connection, not by
 * UpdateQuestionBox, so whatever it uses must still be there when the user answers.
 */
#include "updater/UpdateQuestion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QString Caption = QStringLiteral("Aktualizacja");

// A box that blocks none of the program's windows, and goes when it is closed or the program ends.
void showBox(QMessageBox* box)
{
    // Nothing else frees a box that the user closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
    box->show();
    box->raise();
    box->activateWindow();
}
} // namespace

void UpdateQuestionBox::askToUpdate(const QString& productName, std::function<void(bool)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Question, Caption,
                                QStringLiteral("Dostępna jest nowa wersja programu %1. Czy zamknąć program i otworzyć "
                                               "centrum oprogramowania, aby ją zainstalować?")
                                    .arg(productName));
    QPushButton* yes = box->addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    // Hangs on finished rather than on a button, so Escape and the close box answer too; whatever
    // is not "Tak" counts as no. Deletion on close is deferred, so the box can still be read here.
    QObject::connect(box, &QDialog::finished, box,
                     [box, yes, answered = std::move(answered)] { answered(box->clickedButton() == yes); });
    showBox(box);
}

void UpdateQuestionBox::tellUpdateAvailable(const QString& productName, const QString& packageName)
{
    // Both names go into one arg() call, so a "%2" inside the product name is not replaced.
    showBox(new QMessageBox(QMessageBox::Information, Caption,
                            QStringLiteral("Dostępna jest nowa wersja programu %1. Aby ją zainstalować, "
                                           "zaktualizuj pakiet „%2” menedżerem pakietów systemu.")
                                .arg(productName, packageName),
                            QMessageBox::Ok));
}

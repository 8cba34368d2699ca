/*
 * Shows a file choice in an edit and logs a remembered file that is dropped.
 */
#include "notify/ChosenFile.h"

#include "platform/FilePath.h"

#include <QLineEdit>

void showChosenFile(QLineEdit* edit, const QString& path, const QString& noFileText)
{
    // An empty path also clears an earlier file's tooltip.
    edit->setToolTip(path);
    edit->setText(path.isEmpty() ? noFileText : fileNamePart(path));
}

void reportUnusedRememberedFile(const QString& path, const QString& reason)
{
    qWarning("odliczak: the remembered file \"%s\" is not used: %s", qUtf8Printable(path), qUtf8Printable(reason));
}

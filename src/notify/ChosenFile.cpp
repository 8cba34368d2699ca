#include "notify/ChosenFile.h"

#include "platform/FilePath.h"

#include <QLineEdit>

void showChosenFile(QLineEdit* edit, const QString& path)
{
    edit->setToolTip(path);
    if (!path.isEmpty())
        edit->setText(fileNamePart(path));
}

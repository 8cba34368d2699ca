#pragma once

#include <QLibraryInfo>
#include <QString>

// Loads Qt's own texts in Polish (its file, font and colour dialogs, the edits' context menus, the message
// boxes' buttons) into the running application: the program's own texts are Polish whatever the system's
// language. The file is Qt's qtbase_pl.qm in `folder`; where it is missing, nothing changes and the
// answer is false.
bool loadQtTranslations(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

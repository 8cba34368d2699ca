/*
 * Loads Qt's Polish texts and leaves the translator with the application, which must exist; a
 * failed one is deleted.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

bool loadQtTranslations(const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_pl"), folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

#include "app/QtTranslations.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Texts Qt itself draws in the program: the edits' context menu, a message box's button, the font dialog.
QStringList qtTexts()
{
    QStringList texts;
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    texts.append(menu->actions().value(0)->text().section(u'\t', 0, 0)); // "Undo", then its key
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    texts.append(box.button(QMessageBox::Cancel)->text());
    QFontDialog fonts;
    fonts.setOption(QFontDialog::DontUseNativeDialog);
    for (const QLabel* label : fonts.findChildren<QLabel*>())
        if (label->buddy() && label->text().startsWith(u'&'))
            texts.append(label->text());
    return texts;
}
} // namespace

// Qt's own texts follow the program's language once start-up has loaded Qt's translations; without
// the file they stay as Qt writes them, and nothing else changes.
class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void qtTextsArePolish();
};

void TestQtTranslations::qtTextsArePolish()
{
    const QStringList english {"&Undo", "Cancel", "&Font", "&Size"};
    QCOMPARE(qtTexts(), english);
    QTemporaryDir empty;
    QVERIFY(!loadQtTranslations(empty.path()));
    QCOMPARE(qtTexts(), english);

    QVERIFY2(loadQtTranslations(), "qtbase_pl.qm of qt6-translations-l10n is not installed");
    QCOMPARE(qtTexts(), QStringList({"&Cofnij", "Anuluj", "&Czcionka", "&Rozmiar"}));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"

#include "FakeDialogs.h"
#include "TestFiles.h"
#include "notify/ProgramLaunch.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/GlyphButton.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Program = QStringLiteral("/opt/Moje programy/budzik.sh");

// The program room alone, on bare controls as the page starts them.
struct ProgramRoom {
    QWidget page;
    QCheckBox* check = new QCheckBox(&page);
    QLineEdit* edit = new QLineEdit(QStringLiteral("Brak programu"), &page);
    GlyphButton* choose = new GlyphButton(&page);
    FakeDialogs dialogs;
    FakeDesktop desktop;
    Application app {dialogs};
    ProgramLaunch room {{check, edit, choose}, app, dialogs, desktop, &page};

    ProgramRoom()
    {
        edit->setEnabled(false);
        choose->setEnabled(false);
    }
    void choosePath(const std::optional<QString>& path)
    {
        dialogs.setNextFile(path);
        QTest::mouseClick(choose, Qt::LeftButton);
    }
    // The end of a countdown starts what was chosen: the started files since the last look.
    QStringList run()
    {
        desktop.started.clear();
        room.runChosenProgram();
        return desktop.started;
    }
    // The path that closing would save.
    QString savedPath() const
    {
        NotificationChoices choices;
        room.collectChoices(choices);
        return choices.programPath;
    }
};

void expectOff(const ProgramRoom& r)
{
    QVERIFY(!r.edit->isEnabled());
    QVERIFY(!r.choose->isEnabled());
    QCOMPARE(r.edit->text(), QString("Brak programu"));
    QCOMPARE(r.edit->toolTip(), QString());
    QCOMPARE(r.savedPath(), QString());
}

} // namespace

class TestProgramLaunch : public QObject {
    Q_OBJECT
private slots:
    void startUpStateStartsNothing();
    void choosing_data();
    void choosing();
    void cancelledChoiceChangesNothing();
    void uncheckingForgetsTheChoice();
    void restoredChoiceStarts();
    void failedStartThrowsWithThePath();
};

void TestProgramLaunch::startUpStateStartsNothing()
{
    ProgramRoom r;
    QVERIFY(!r.check->isChecked());
    expectOff(r);
    QVERIFY(r.run().isEmpty());
}

void TestProgramLaunch::choosing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("blanks") << Program << "budzik.sh";
    QTest::newRow("shell characters") << QStringLiteral("/tmp/a b;c&d|e$(rm -rf x)`f`'g\"h/*?[x]~#!.exe")
                                      << QStringLiteral("*?[x]~#!.exe");
    QTest::newRow("Polish letters") << QStringLiteral("/home/zażółć/gęślą jaźń") << QStringLiteral("gęślą jaźń");
}

// The path is taken whole, shown with its name and in the tooltip, and started at every later end of a
// countdown.
void TestProgramLaunch::choosing()
{
    QFETCH(QString, path);
    ProgramRoom r;
    r.check->setChecked(true);
    QVERIFY(r.edit->isEnabled());
    QVERIFY(r.choose->isEnabled());
    r.choosePath(path);
    QCOMPARE(r.dialogs.fileDialogs.size(), 1);
    QCOMPARE(r.dialogs.fileDialogs[0].filters,
             QStringList({"Plik wykonywalny (*.exe *.com *.bat)", "Wszystkie pliki (*)"}));
    QCOMPARE(r.dialogs.fileDialogs[0].directory, QString("/"));
    QTEST(r.edit->text(), "shown");
    QCOMPARE(r.edit->toolTip(), path);
    QCOMPARE(r.savedPath(), path);
    QVERIFY(r.desktop.started.isEmpty()); // nothing starts before the end
    QCOMPARE(r.run(), QStringList {path});
    QCOMPARE(r.run(), QStringList {path});
}

void TestProgramLaunch::cancelledChoiceChangesNothing()
{
    ProgramRoom r;
    r.check->setChecked(true);
    r.choosePath(Program);
    r.choosePath(std::nullopt);
    QCOMPARE(r.edit->toolTip(), Program);
    QCOMPARE(r.run(), QStringList {Program});
}

void TestProgramLaunch::uncheckingForgetsTheChoice()
{
    ProgramRoom r;
    r.check->setChecked(true);
    r.choosePath(Program);
    r.check->setChecked(false);
    expectOff(r);
    QVERIFY(r.run().isEmpty());
    r.check->setChecked(true);
    QCOMPARE(r.edit->text(), QString("Brak programu"));
    QVERIFY(r.run().isEmpty());
    r.choosePath(Program);
    QCOMPARE(r.run(), QStringList {Program});
}

// The stored choice of a file that is there comes back as if just chosen: it starts at the end, and it is
// saved again as it is. A file that is not a program is opened as a chosen one is.
void TestProgramLaunch::restoredChoiceStarts()
{
    QTemporaryDir files;
    const QString program = files.filePath(QStringLiteral("notatki do budzika.txt"));
    writeFile(program, "Wstawaj\n");
    ProgramRoom r;
    NotificationChoices stored;
    stored.program = true;
    stored.programPath = program;
    r.room.restoreChoices(stored);
    QVERIFY(r.check->isChecked());
    QVERIFY(r.choose->isEnabled());
    QCOMPARE(r.edit->text(), QString("notatki do budzika.txt"));
    QCOMPARE(r.edit->toolTip(), program);
    QCOMPARE(r.savedPath(), program);
    QVERIFY(r.room.programChosen());
    QCOMPARE(r.run(), QStringList {program});
}

// The end tells a start that failed; the room itself shows nothing.
void TestProgramLaunch::failedStartThrowsWithThePath()
{
    ProgramRoom r;
    r.check->setChecked(true);
    r.choosePath(Program);
    r.desktop.result = false;
    try {
        r.run();
        QFAIL("no exception");
    } catch (const Exception& e) {
        QVERIFY2(e.message().startsWith(Program + ": "), qPrintable(e.message()));
    }
    QCOMPARE(r.desktop.started, QStringList {Program});
    QVERIFY(r.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestProgramLaunch)
#include "test_program_launch.moc"

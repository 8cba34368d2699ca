#include "MainWindowFixture.h"
#include "notify/ProgramLaunch.h"
#include "platform/GlyphButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

namespace {

const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
const QString Program = QStringLiteral("/opt/Moje programy/budzik.sh");

struct ProgramPage : MainWindowFixture {
    ProgramPage() : MainWindowFixture(Start) { }

    QCheckBox* check() const { return control<QCheckBox>("programCheck"); }
    QLineEdit* edit() const { return control<QLineEdit>("programFileEdit"); }
    GlyphButton* choose() const { return control<GlyphButton>("chooseProgramButton"); }

    void choosePath(const std::optional<QString>& path)
    {
        dialogs.setNextFile(path);
        QTest::mouseClick(choose(), Qt::LeftButton);
    }
    // The end of a countdown starts what was chosen: the started files since the last look.
    QStringList run()
    {
        desktop.started.clear();
        window->programLaunch().runChosenProgram();
        return desktop.started;
    }
};

void expectOff(const ProgramPage& p)
{
    QVERIFY(!p.edit()->isEnabled());
    QVERIFY(!p.choose()->isEnabled());
    QCOMPARE(p.edit()->text(), QString("Brak programu"));
    QCOMPARE(p.edit()->toolTip(), QString());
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
    void armedWithoutAChoiceStartsNothing();
    void failedStartShowsNothing();
};

void TestProgramLaunch::startUpStateStartsNothing()
{
    ProgramPage p;
    QVERIFY(!p.check()->isChecked());
    expectOff(p);
    QVERIFY(p.run().isEmpty());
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

// The path is taken whole, remembered in the tooltip, and started at every later end of a countdown.
void TestProgramLaunch::choosing()
{
    QFETCH(QString, path);
    ProgramPage p;
    p.check()->setChecked(true);
    QVERIFY(p.edit()->isEnabled());
    QVERIFY(p.choose()->isEnabled());
    p.choosePath(path);
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    QCOMPARE(p.dialogs.fileDialogs[0].filters,
             QStringList({"Plik wykonywalny (*.exe *.com *.bat)", "Wszystkie pliki (*)"}));
    QCOMPARE(p.dialogs.fileDialogs[0].directory, QString("/"));
    QTEST(p.edit()->text(), "shown");
    QCOMPARE(p.edit()->toolTip(), path);
    QVERIFY(p.desktop.started.isEmpty()); // nothing starts before the end
    QCOMPARE(p.run(), QStringList {path});
    QCOMPARE(p.run(), QStringList {path});
}

void TestProgramLaunch::cancelledChoiceChangesNothing()
{
    ProgramPage p;
    p.check()->setChecked(true);
    p.choosePath(Program);
    p.choosePath(std::nullopt);
    QCOMPARE(p.edit()->toolTip(), Program);
    QCOMPARE(p.run(), QStringList {Program});
}

void TestProgramLaunch::uncheckingForgetsTheChoice()
{
    ProgramPage p;
    p.check()->setChecked(true);
    p.choosePath(Program);
    p.check()->setChecked(false);
    expectOff(p);
    QVERIFY(p.run().isEmpty());
    p.check()->setChecked(true);
    QCOMPARE(p.edit()->text(), QString("Brak programu"));
    QVERIFY(p.run().isEmpty());
    p.choosePath(Program);
    QCOMPARE(p.run(), QStringList {Program});
}

// A path put back into the edit (as the stored settings do) is not a choice made in this run.
void TestProgramLaunch::armedWithoutAChoiceStartsNothing()
{
    ProgramPage p;
    p.check()->setChecked(true);
    p.edit()->setText(QStringLiteral("budzik.sh"));
    p.edit()->setToolTip(Program);
    QVERIFY(p.run().isEmpty());
}

void TestProgramLaunch::failedStartShowsNothing()
{
    ProgramPage p;
    p.check()->setChecked(true);
    p.choosePath(Program);
    p.desktop.result = false;
    QCOMPARE(p.run(), QStringList {Program});
    QVERIFY(p.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestProgramLaunch)
#include "test_program_launch.moc"

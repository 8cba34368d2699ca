// Tests of the program settings dialog: its layout, what it reads, and what "OK", "Anuluj" and the close
// box change, on a temporary configuration folder.
#include "FakeDialogs.h"
#include "TestFiles.h"
#include "app/ProgramSettingsDialog.h"
#include "platform/Application.h"
#include "settings/AutostartEntry.h"
#include "settings/DesktopEntryText.h"
#include "settings/IniStore.h"

#include <QDir>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The path handed to each dialog under test. The rows of cases_data() set their entries against
// it: the same path in quotes, one that differs in letter case, and one in another folder.
const QString Program = QStringLiteral("/opt/Odliczak/odliczak");

// Where the configuration stands, for the table of cases.
enum class Place {
    // init() has made the settings folder, while the autostart folder exists only if the row puts
    // an entry there.
    Normal,
    NoConfigurationFolder, // neither $XDG_CONFIG_HOME nor $HOME gives one: no place for the entry
    AutostartIsAFile, // the entry cannot be written
    SettingsFolderMissing, // timer.ini cannot be written
};

// Stands for the program's own entry in the table's entry columns.
const QByteArray OwnEntry = "<the program's own entry>";

// The value of `exec` goes in verbatim, so a caller who wants quotes, balanced or not, writes them
// itself. The comment line marks the text as hand-written: a row that expects this very text
// afterwards fails if the dialog rewrote the file.
QByteArray entryWithExec(const QByteArray& exec)
{
    return "[Desktop Entry]\n# written by hand\nType=Application\nName=Odliczak\nExec=" + exec + "\n";
}

// The three switches top to bottom (autostart, remember, update check) as "1" and "0".
QString switches(const ProgramSettingsDialog& d)
{
    QString s;
    // The order of this list fixes the meaning of each position in the string: "011" is autostart
    // off, remember on and update check on. setSwitches() must keep the same order.
    for (const QCheckBox* box : {d.autostartCheck, d.rememberNotificationsCheck, d.updateOnStartCheck})
        s += box->isChecked() ? u'1' : u'0';
    return s;
}

// The inverse of switches(). It takes a string of at least three characters, since the loop
// indexes positions 0 to 2 without looking at the length; anything other than "1" turns a switch
// off.
void setSwitches(ProgramSettingsDialog& d, const QString& s)
{
    const QList<QCheckBox*> boxes {d.autostartCheck, d.rememberNotificationsCheck, d.updateOnStartCheck};
    for (int i = 0; i < 3; ++i)
        boxes[i]->setChecked(s[i] == u'1');
}

} // namespace

// Lets QtTest carry a Place through its table in a QVariant, for addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(Place)

class TestProgramSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and before each row of cases(), so no row sees
    // the files or flags of the one before.
    void init();
    void cleanup();

    void layout();
    void captionsFitInTheSubstitutedFont();
    void centredOverTheMainWindow();
    void cases_data();
    void cases();
    void rememberIsShownFromTheFile();

private:
    // Each call builds a new dialog, which reads the files as they are at that moment; the files
    // of a case must therefore be in place before it.
    std::unique_ptr<ProgramSettingsDialog> open();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    QString m_settingsDir;
    QString m_autostartFolder;
    // Declared before m_app, which is constructed with it, so that it is also destroyed after it.
    FakeDialogs m_dialogs;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<QWidget> m_main;
    // cases() replaces this one for the row that has no configuration folder.
    std::unique_ptr<AutostartEntry> m_autostart;
};

// Builds a fresh system: the settings folder exists but is empty, and the autostart folder is only
// named, not made.
void TestProgramSettingsDialog::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder with
    // whatever the last row left there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_config = m_dir->filePath(QStringLiteral("config"));
    // The trailing slash matters, because cases() forms the path of timer.ini by plain
    // concatenation.
    m_settingsDir = m_config + QStringLiteral("/Odliczak/");
    m_autostartFolder = m_config + QStringLiteral("/autostart");
    QVERIFY(QDir().mkpath(m_settingsDir));
    // m_dialogs lives as long as the test object, so boxes recorded by an earlier row would
    // otherwise be counted here.
    m_dialogs.shown.clear();
    m_app = std::make_unique<Application>(m_dialogs);
    // cases() expects this title as the caption of the error boxes.
    m_app->setTitle(QStringLiteral("Timer"));
    m_main = std::make_unique<QWidget>();
    // centredOverTheMainWindow() computes its expected point from these four numbers; change them
    // together.
    m_main->setGeometry(100, 80, 496, 363);
    m_autostart = std::make_unique<AutostartEntry>(m_autostartFolder);
}

// By now the test function has returned and its local dialog is gone. This matters because the
// dialog is a child of m_main: had it still existed, deleting the parent would delete it too, and
// its unique_ptr would do so again.
void TestProgramSettingsDialog::cleanup()
{
    m_main.reset();
    m_app.reset();
}

// The dialog has two possible owners, its parent m_main and the returned pointer. The caller must
// let the pointer go first; the child then takes itself off the parent's list. It is shown with
// show(), which returns at once, so the test itself can press the buttons.
std::unique_ptr<ProgramSettingsDialog> TestProgramSettingsDialog::open()
{
    auto dialog = std::make_unique<ProgramSettingsDialog>(m_main.get(), *m_app, m_settingsDir, *m_autostart, Program);
    dialog->show();
    return dialog;
}

void TestProgramSettingsDialog::layout()
{
    const auto d = open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Ustawienia programu"));
    // Equal size, minimum and maximum together mean that the window cannot be resized.
    QCOMPARE(d->size(), QSize(393, 161));
    QCOMPARE(d->minimumSize(), QSize(393, 161));
    QCOMPARE(d->maximumSize(), QSize(393, 161));
    // A fixed frame with a title and only the close box.
    const Qt::WindowFlags flags = d->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    // The whole mask has to be absent: one of the three hints set is enough to fail.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));

    // The captions are narrow UTF-8 strings, some with Polish letters, which is why the loop below
    // converts them with fromUtf8 before comparing.
    const struct {
        QAbstractButton* control;
        QRect geometry;
        const char* text;
    } controls[] = {
        {d->autostartCheck, {16, 16, 353, 17}, "Uruchamianie programu przy starcie systemu"},
        {d->rememberNotificationsCheck,
         {16, 48, 353, 17},
         "Zapamiętaj ustawienia powiadomienia przy zamykaniu programu"},
        {d->updateOnStartCheck, {16, 80, 353, 17}, "Sprawdzanie nowej wersji programu przy uruchamianiu programu"},
        {d->cancelButton, {200, 120, 75, 25}, "Anuluj"},
        {d->okButton, {294, 120, 75, 25}, "OK"},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.control->geometry(), c.geometry);
        QCOMPARE(c.control->text(), QString::fromUtf8(c.text));
        QVERIFY(c.control->isEnabled());
    }
    // The designed tab order: "Anuluj", "OK", then the switches from the bottom up.
    const QList<QWidget*> chain {d->cancelButton,       d->okButton,
                                 d->updateOnStartCheck, d->rememberNotificationsCheck,
                                 d->autostartCheck,     d->cancelButton};
    // Starts at 1 because each step goes from chain[i - 1] to chain[i].
    for (qsizetype i = 1; i < chain.size(); ++i) {
        // Qt's focus chain also holds widgets that take no focus. The walk steps over those, but
        // stops at the first focusable one, so an unexpected control between two listed ones fails
        // the comparison.
        QWidget* next = chain[i - 1]->nextInFocusChain();
        while (next != chain[i] && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        // Names are compared instead of pointers so that a failure tells which control came up.
        QCOMPARE(next->objectName(), chain[i]->objectName());
    }

    // Tahoma 11 px on the designed system; DejaVu Sans Condensed here, really installed.
    d->autostartCheck->ensurePolished();
    // Read after ensurePolished(), as a style may set a widget's font only when it polishes it.
    const QFont font = d->autostartCheck->font();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Condensed"));
    QCOMPARE(font.pixelSize(), 11);
    // QFont holds the family that was asked for, QFontInfo the one that was really found. Without
    // this check a missing font would pass unnoticed, replaced by another.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Condensed"));
    // The dialog keeps the application's own window colour.
    QCOMPARE(d->palette().color(QPalette::Window), QPalette().color(QPalette::Window));
}

void TestProgramSettingsDialog::captionsFitInTheSubstitutedFont()
{
    const auto d = open();
    // The size hint covers the box, the gap and the caption, so a hint wider than the widget means
    // a caption cut off.
    for (QCheckBox* check : d->findChildren<QCheckBox*>()) {
        check->ensurePolished();
        QVERIFY2(check->sizeHint().width() <= check->width(), qPrintable(check->objectName()));
    }
    // Both buttons are 75 pixels wide, which leaves at most 67 for the text.
    for (QPushButton* button : d->findChildren<QPushButton*>()) {
        button->ensurePolished();
        // The text with the style's bevel on both sides (the size hint has a minimum width of its own).
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                 qPrintable(button->objectName()));
    }
}

void TestProgramSettingsDialog::centredOverTheMainWindow()
{
    m_main->show();
    const auto d = open();
    // Integer division rounds the odd difference down: (496 - 393) / 2 is 51 and (363 - 161) / 2
    // is 101, so the corner is expected at (151, 181).
    QCOMPARE(d->geometry().topLeft(), QPoint(100 + (496 - 393) / 2, 80 + (363 - 161) / 2));
}

// Each row reads as a story: the files and flag before, what the dialog shows on opening, what the
// user sets and presses, and what is left afterwards. The columns must be streamed in the order
// they are added here.
void TestProgramSettingsDialog::cases_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("timerIni"); // before ("": no file)
    QTest::addColumn<QByteArray>("entry"); // the autostart entry before ("": none)
    QTest::addColumn<bool>("savingBefore"); // the main window's flag
    QTest::addColumn<QString>("loaded"); // the switches after opening: autostart, remember, update check
    QTest::addColumn<QStringList>("loadErrors");
    QTest::addColumn<QString>("set"); // the switches the user leaves
    QTest::addColumn<QString>("press"); // "OK", "Anuluj" or the close box
    QTest::addColumn<QStringList>("errors"); // shown by the press
    QTest::addColumn<int>("updateCheckAfter"); // "Wersja" in timer.ini (-1: no key)
    QTest::addColumn<bool>("sectionAfter"); // "Powiadomienie" has keys
    QTest::addColumn<bool>("savingAfter");
    QTest::addColumn<QByteArray>("entryAfter");

    const QByteArray section = "[Powiadomienie]\r\nDzwiek=1\r\n";
    const QByteArray other = entryWithExec("/usr/local/bin/odliczak");
    const QByteArray otherCase = entryWithExec("/opt/odliczak/Odliczak");
    // Exec in quotes still names the same program, so the autostart switch is expected on.
    const QByteArray same = entryWithExec(R"("/opt/Odliczak/odliczak")");
    // The opening quote is never closed, which makes the Exec value unreadable.
    const QByteArray broken = entryWithExec(R"("/opt/Odliczak/odliczak)");
    const QString invalid = QStringLiteral("Invalid data type for 'Odliczak'");
    const QString refused = QStringLiteral("Failed to set data for 'Odliczak'");
    const QStringList none;
    const Place normal = Place::Normal;

    // With no timer.ini the update check shows as on, and "OK" then writes that default out as
    // Wersja=1.
    QTest::newRow("fresh system, OK") << normal << QByteArray() << QByteArray() << false << "001" << none << "001"
                                      << "OK" << none << 1 << false << false << QByteArray();
    QTest::newRow("fresh system, every switch on")
        << normal << QByteArray() << QByteArray() << false << "001" << none << "111"
        << "OK" << none << 1 << false << true << OwnEntry;
    QTest::newRow("update check turned off") << normal << section << QByteArray() << true << "011" << none << "010"
                                             << "OK" << none << 0 << true << true << QByteArray();
    QTest::newRow("another path: overwritten") << normal << QByteArray() << other << false << "001" << none << "101"
                                               << "OK" << none << 1 << false << false << OwnEntry;
    // An entry for another path shows as off, yet "OK" with the switch off still deletes it.
    QTest::newRow("another path: removed") << normal << QByteArray() << other << false << "001" << none << "001"
                                           << "OK" << none << 1 << false << false << QByteArray();
    QTest::newRow("letter case differs: overwritten")
        << normal << QByteArray() << otherCase << false << "001" << none << "101"
        << "OK" << none << 1 << false << false << OwnEntry;
    QTest::newRow("letter case differs: removed")
        << normal << QByteArray() << otherCase << false << "001" << none << "001"
        << "OK" << none << 1 << false << false << QByteArray();
    // The hand-written text must survive byte for byte: an entry that already starts this program
    // is not written again.
    QTest::newRow("same path: left as it is") << normal << QByteArray() << same << false << "101" << none << "101"
                                              << "OK" << none << 1 << false << false << same;
    QTest::newRow("same path: removed") << normal << QByteArray() << same << false << "101" << none << "001"
                                        << "OK" << none << 1 << false << false << QByteArray();
    // Exec matches here, but Hidden=true makes the entry count as absent, so the switch loads as
    // off.
    QTest::newRow("hidden entry: removed") << normal << QByteArray() << same + "Hidden=true\n"
                                           << false << "001" << none << "001"
                                           << "OK" << none << 1 << false << false << QByteArray();
    // The section has to be gone straight after "OK", without waiting for the main window to
    // close.
    QTest::newRow("remember off erases the section at once")
        << normal << QByteArray("[Ustawienia]\r\nWersja=0\r\n") + section << QByteArray() << true << "010" << none
        << "000"
        << "OK" << none << 0 << false << false << QByteArray();
    // Turning the switch on only sets the flag. The section is still missing after "OK", since the
    // dialog writes no notification settings itself.
    QTest::newRow("remember on, section not yet written")
        << normal << QByteArray() << QByteArray() << false << "001" << none << "011"
        << "OK" << none << 1 << false << true << QByteArray();
    // Wersja stays absent (-1) and the flag keeps its earlier value, although the three switches
    // were changed.
    QTest::newRow("Anuluj after toggling every switch") << normal << section << other << true << "011" << none << "100"
                                                        << "Anuluj" << none << -1 << true << true << other;
    QTest::newRow("close box after toggling every switch")
        << normal << section << same << true << "111" << none << "000"
        << "close box" << none << -1 << true << true << same;
    // The error appears twice, on opening and on "OK". By the second time timer.ini has been dealt
    // with: Wersja is 1, the section is erased and the flag is off, and only the entry remains as
    // it was.
    QTest::newRow("unparsable entry, switch on: stays open")
        << normal << section << broken << true << "011" << QStringList {invalid} << "101"
        << "OK" << QStringList {invalid} << 1 << false << false << broken;
    // Removal does not parse the entry, so the error seen on opening does not come back.
    QTest::newRow("unparsable entry, switch off: removed unread")
        << normal << QByteArray() << broken << false << "001" << QStringList {invalid} << "001"
        << "OK" << none << 1 << false << false << QByteArray();
    // The update check and the flag are already changed when the entry is refused; they are not
    // rolled back.
    QTest::newRow("refused write: stays open")
        << Place::AutostartIsAFile << QByteArray() << QByteArray() << false << "001" << none << "111"
        << "OK" << QStringList {refused} << 1 << false << true << QByteArray();
    // A failure on timer.ini ends the work early: the flag stays true and the other program's
    // entry is still there, though both switches were off.
    QTest::newRow("timer.ini refused: nothing after it")
        << Place::SettingsFolderMissing << QByteArray() << other << true << "001" << none << "000"
        << "OK" << QStringList {"Unable to write to <timer.ini>."} << -1 << false << true << other;
    // Autostart is switched on with nowhere to put the entry; "OK" closes the dialog without an
    // error.
    QTest::newRow("no configuration folder: the entry is not touched")
        << Place::NoConfigurationFolder << QByteArray() << QByteArray() << false << "001" << none << "101"
        << "OK" << none << 1 << false << false << QByteArray();
}

// The behaviour's cases, each from opening to the press.
void TestProgramSettingsDialog::cases()
{
    QFETCH(Place, place);
    QFETCH(QByteArray, timerIni);
    QFETCH(QByteArray, entry);
    QFETCH(bool, savingBefore);
    QFETCH(QString, loaded);
    QFETCH(QStringList, loadErrors);
    QFETCH(QString, set);
    QFETCH(QString, press);
    QFETCH(QStringList, errors);
    QFETCH(int, updateCheckAfter);
    QFETCH(bool, sectionAfter);
    QFETCH(bool, savingAfter);
    QFETCH(QByteArray, entryAfter);

    const QString timerPath = m_settingsDir + QStringLiteral("timer.ini");
    const QString entryPath = m_autostartFolder + QStringLiteral("/Odliczak.desktop");
    if (!timerIni.isEmpty())
        writeFile(timerPath, timerIni);
    // The folder is made only for rows with an entry, so the others also cover a missing autostart
    // folder.
    if (!entry.isEmpty()) {
        QVERIFY(QDir().mkpath(m_autostartFolder));
        writeFile(entryPath, entry);
    }
    // Changes the place after the files are written and before the dialog opens.
    // Place::AutostartIsAFile works only with a row without an entry, as otherwise a folder
    // already stands at that path.
    switch (place) {
    case Place::Normal:
        break;
    case Place::NoConfigurationFolder:
        m_autostart = std::make_unique<AutostartEntry>(QString());
        break;
    case Place::AutostartIsAFile:
        writeFile(m_autostartFolder, "not a folder\n");
        break;
    case Place::SettingsFolderMissing:
        QVERIFY(QDir(m_settingsDir).removeRecursively());
        break;
    }
    // Read after the place is set up, so it is what the dialog finds.
    const QByteArray entryBefore = readFile(entryPath);

    const auto d = open();
    QCOMPARE(switches(*d), loaded);
    QStringList shown;
    for (const FakeDialogs::Shown& box : std::as_const(m_dialogs.shown)) {
        QCOMPARE(box.caption, QStringLiteral("Timer"));
        QCOMPARE(box.icon, IDialogs::Icon::Error);
        shown << box.text;
    }
    QCOMPARE(shown, loadErrors);
    // Errors while loading are reported but do not keep the dialog from opening.
    QVERIFY(d->isVisible());

    // From here on only boxes caused by the press are recorded.
    m_dialogs.shown.clear();
    setSwitches(*d, set);
    if (press == QLatin1String("OK"))
        QTest::mouseClick(d->okButton, Qt::LeftButton);
    else if (press == QLatin1String("Anuluj"))
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
    else
        d->close();

    shown.clear();
    for (const FakeDialogs::Shown& box : std::as_const(m_dialogs.shown))
        shown << box.text;
    // The row can only hold a placeholder, because the temporary path is not known until init()
    // has run.
    errors.replaceInStrings(QStringLiteral("<timer.ini>"), timerPath);
    QCOMPARE(shown, errors);
    // The dialog stays open exactly when the press showed an error, and closes otherwise.
    QCOMPARE(d->isVisible(), !errors.isEmpty());

    // A new store made after the press, so the checks see what reached timer.ini.
    const IniStore ini(timerPath);
    QCOMPARE(ini.readInteger(QStringLiteral("Ustawienia"), QStringLiteral("Wersja"), -1), updateCheckAfter);
    QCOMPARE(ini.sectionExists(QStringLiteral("Powiadomienie")), sectionAfter);
    // An empty optional means that the main window keeps its flag; value_or plays the main
    // window's part here.
    QCOMPARE(d->saveNotificationOnClose().value_or(savingBefore), savingAfter);
    // The marker in the table is swapped for the text that DesktopEntryText builds for Program.
    if (entryAfter == OwnEntry)
        entryAfter = DesktopEntryText::applicationFile(QStringLiteral("Odliczak"), Program, QStringLiteral("odliczak"));
    QCOMPARE(readFile(entryPath), entryAfter);
    // Holds for "Anuluj" and the close box independently of what the row states as entryAfter.
    if (press != QLatin1String("OK"))
        QCOMPARE(readFile(entryPath), entryBefore);
}

// "OK" with the remember switch on while the section does not exist sets the flag only: opening the
// dialog again shows the switch off, and "OK" then turns saving off again.
void TestProgramSettingsDialog::rememberIsShownFromTheFile()
{
    {
        // The inner block destroys this dialog before the next one opens, so nothing but the files
        // and the shared objects carries over.
        const auto d = open();
        d->rememberNotificationsCheck->setChecked(true);
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        QCOMPARE(d->saveNotificationOnClose(), std::optional(true));
    }
    const auto d = open();
    QVERIFY(!d->rememberNotificationsCheck->isChecked());
    // Before "OK" is pressed the dialog has no answer, which differs from the answer "false"
    // checked below.
    QCOMPARE(d->saveNotificationOnClose(), std::nullopt);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QCOMPARE(d->saveNotificationOnClose(), std::optional(false));
    QVERIFY(m_dialogs.shown.isEmpty());
}

// Creates a QApplication, which the widgets need.
QTEST_MAIN(TestProgramSettingsDialog)
#include "test_program_settings_dialog.moc"

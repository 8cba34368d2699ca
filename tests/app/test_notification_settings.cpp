/*
 * Checks how the choices on the notification page pass through the [Powiadomienie] section of
 * timer.ini: what loading shows, what is really armed, and what closing writes back. Each test
 * plants a timer.ini through the fixture's callback, before the window loads it. page(f) then
 * gives the page as a list of text lines, compared whole or by index with the expected ones.
 * endOfCountdown goes further and runs a countdown, so that a choice shown as armed must also take
 * effect. Saving is tested by closing the window and reading the file again.
 */
#include "MainWindowFixture.h"
#include "NotificationPage.h"
#include "TestFiles.h"
#include "notify/PictureWindow.h"
#include "platform/GlyphButton.h"
#include "platform/UpDown.h"
#include "settings/IniStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

// A one-second countdown run to its end; what the end did, in the end's order.
QStringList endOfCountdown(MainWindowFixture& f)
{
    // One step up from zero sets one second, and two ticks are enough to carry the countdown past
    // its end before anything is collected.
    f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
    f.tick();
    // The order of the list is fixed here: alerts, sound file, picture, programs. It does not
    // record which of them happened first.
    QStringList done;
    for (AlertKind kind : std::as_const(f.alertSound.played))
        done.append(QStringLiteral("alert %1").arg(int(kind)));
    // A repeated play command still gives one entry, since only its presence is tested.
    if (f.soundPlayer.commands.contains(QStringLiteral("play")))
        done.append("play " + f.soundPlayer.fileName());
    // The picture window is looked for among all top-level widgets of the application, so one left
    // visible by anything else would be counted too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<PictureWindow*>(w) && w->isVisible())
            done.append(QStringLiteral("picture"));
    for (const QString& path : std::as_const(f.desktop.started))
        done.append("start " + path);
    return done;
}
} // namespace

class TestNotificationSettings : public QObject {
    Q_OBJECT
private slots:
    void loadRestoresThePage_data();
    void loadRestoresThePage();
    void rememberedChoicesAreArmed_data();
    void rememberedChoicesAreArmed();
    void outOfRangeChoicesAreSavedAsShown();
    void saveThenLoadShowsTheSameChoices();
    void closingWithoutTheSectionWritesNothing();
    void refusedSaveAtCloseIsShownAndTheProgramStillEnds();
};

void TestNotificationSettings::loadRestoresThePage_data()
{
    QTest::addColumn<QByteArray>("timerIni");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QStringList>("shown");

    // Without a key in the section the page keeps its untouched state and saving stays off. In the
    // rows below, with() names the one line that differs from Untouched.
    QTest::newRow("no file") << QByteArray() << false << Untouched;
    QTest::newRow("bare header") << QByteArray("[Powiadomienie]\r\n") << false << Untouched;
    // Kind 7 matches no radio button and falls back to kind 1, while the 3 in the next row is a
    // real kind and is kept.
    QTest::newRow("power kind 7") << QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=7\r\n") << true
                                  << with(Untouched, 0, "power on, radios on, kind 1");
    QTest::newRow("log off") << QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=3\r\n") << true
                             << with(Untouched, 0, "power on, radios on, kind 3");
    // A group that is off ignores its other keys, so the stored kind 3 leaves no trace on the
    // page. The section still has keys, so saving is on.
    QTest::newRow("kind unread while off")
        << QByteArray("[Powiadomienie]\r\nZamykanie=0\r\nTyp zamykania=3\r\n") << true << Untouched;
    // The group stays on although it has no file: the switch and the path are restored separately,
    // and only the preview depends on having a picture.
    QTest::newRow("picture with an empty path")
        << QByteArray("[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=\r\n") << true
        << with(Untouched, 1, "picture on, 'Brak zdjęcia' [], choose on, preview off");
    QTest::newRow("text armed") << QByteArray("[Powiadomienie]\r\nTekst=1\r\n") << true
                                << with(Untouched, 2, "text on, settings on");
    QTest::newRow("sound keys unread while off")
        << QByteArray("[Powiadomienie]\r\nDzwiek=0\r\nDzwiek systemowy=3\r\n") << true << Untouched;
    // Program=0 keeps the path /x from being used, yet the quit box is restored from its own key.
    // The two do not depend on each other, although they act on the same moment.
    QTest::newRow("closing without the program")
        << QByteArray("[Powiadomienie]\r\nWylacz program=1\r\nProgram=0\r\nPlik programu=/x\r\n") << true
        << with(Untouched, 5, "quit on");
}

void TestNotificationSettings::loadRestoresThePage()
{
    QFETCH(QByteArray, timerIni);
    MainWindowFixture f(Start, [&](const QString& dir) {
        if (!timerIni.isEmpty())
            writeFile(dir + "timer.ini", timerIni);
    });
    QTEST(f.window->saveNotificationOnClose(), "saving");
    QTEST(page(f), "shown");
}

// A remembered choice is armed as if just made, after the checks a choice gets; one that fails them is
// shown as none, with the reason on standard error and no box. What the page then shows armed is what the
// end of a countdown does.
void TestNotificationSettings::rememberedChoicesAreArmed_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown"); // the group's line on the page; %1 is the folder of the files
    QTest::addColumn<QString>("refusal"); // the reason on standard error
    QTest::addColumn<QStringList>("atZero");

    // Shared by the alert rows and the refused sound files: in both cases the group is on but
    // holds no file, so there is nothing to play.
    const QString noFile = QStringLiteral("'Brak pliku' [], choose on, play off");
    // The alert sound has no file: a kind, "Bez Dzwieku" and a kind beyond the list.
    QTest::newRow("alert: a kind") << "alert"
                                   << "present"
                                   << "sound on, alert 3, preview on, " + noFile << QString()
                                   << QStringList {"alert 2"};
    QTest::newRow("alert: none") << "alert"
                                 << "missing"
                                 << "sound on, alert 0, preview off, " + noFile << QString() << QStringList();
    QTest::newRow("alert: beyond") << "alert"
                                   << "bad"
                                   << "sound on, alert -1, preview off, " + noFile << QString() << QStringList();
    // The folder is created only when the test runs, so %1 stands for it in this table and is
    // filled in there.
    QTest::newRow("sound file: present")
        << "sound"
        << "present"
        << "sound on, alert 0, preview off, 'dzwonek.wav' [%1/dzwonek.wav], choose on, play on" << QString()
        << QStringList {"play %1/dzwonek.wav"};
    QTest::newRow("sound file: missing") << "sound"
                                         << "missing"
                                         << "sound on, alert 0, preview off, " + noFile << "No such file or directory"
                                         << QStringList();
    // The file exists and can be read here; the refusal comes from the player, so the reason
    // carries the player's own words.
    QTest::newRow("sound file: refused by the player")
        << "sound"
        << "bad"
        << "sound on, alert 0, preview off, " + noFile << "Cannot open %1/dzwonek.wav" << QStringList();
    QTest::newRow("picture: present") << "picture"
                                      << "present"
                                      << "picture on, 'koniec.bmp' [%1/koniec.bmp], choose on, preview on" << QString()
                                      << QStringList {"picture"};
    const QString noPicture = QStringLiteral("picture on, 'Brak zdjęcia' [], choose on, preview off");
    QTest::newRow("picture: missing") << "picture"
                                      << "missing" << noPicture << "No such file or directory" << QStringList();
    QTest::newRow("picture: not a bitmap")
        << "picture"
        << "bad" << noPicture << "Not a bitmap: its header does not match" << QStringList();
    QTest::newRow("program: present") << "program"
                                      << "present"
                                      << "program on, 'budzik' [%1/budzik], choose on" << QString()
                                      << QStringList {"start %1/budzik"};
    const QString noProgram = QStringLiteral("program on, 'Brak programu' [], choose on");
    QTest::newRow("program: missing") << "program"
                                      << "missing" << noProgram << "No such file or directory" << QStringList();
    // A folder exists at the path, so a check for mere existence would let it through.
    QTest::newRow("program: a folder") << "program"
                                       << "bad" << noProgram << "Not a regular file" << QStringList();
}

void TestNotificationSettings::rememberedChoicesAreArmed()
{
    QFETCH(QString, choice);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    QFETCH(QStringList, atZero);
    QTemporaryDir files;
    // Uses replace() instead of arg() because many of these texts have no %1, and arg() prints a
    // warning when there is no place to fill.
    const auto inFiles = [&](const QString& text) { return QString(text).replace("%1", files.path()); };

    struct Group {
        int line; // on the page
        QString fileName;
        QByteArray keys; // of timer.ini, with the file's path for %1
        QString pathKey; // the key of the file's path
    };
    const QMap<QString, Group> groups {
        {"alert", {3, {}, "Dzwiek=1\r\nDzwiek systemowy=%1\r\n", {}}},
        {"sound", {3, "dzwonek.wav", "Dzwiek=1\r\nDzwiek z pliku=%1\r\n", "Dzwiek z pliku"}},
        {"picture", {1, "koniec.bmp", "Zdjecie=1\r\nPlik zdjecia=%1\r\n", "Plik zdjecia"}},
        {"program", {4, "budzik", "Program=1\r\nPlik programu=%1\r\n", "Plik programu"}},
    };
    const Group group = groups.value(choice);
    QString stored = files.filePath(group.fileName);
    if (choice == "alert") {
        // For alerts the file column only selects a number. 3 is shown as list entry 3 and played
        // as alert 2, because entry 0 means no sound; 9 lies beyond the list and is shown as -1.
        // For the other choices "missing" has no branch: nothing is created at the stored path.
        stored = file == "present" ? "3" : file == "missing" ? "0" : "9";
    } else if (file == "present") {
        if (choice == "picture")
            QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(stored));
        else
            writeFile(stored, "#!/bin/sh\n"); // a program; the fake player opens any file
        // A newly written file is not normally executable, so the owner's execute bit is added to
        // make it a program that can be started.
        if (choice == "program")
            QVERIFY(QFile::setPermissions(stored, QFile::permissions(stored) | QFile::ExeOwner));
    } else if (file == "bad") {
        if (choice == "program")
            QVERIFY(QDir().mkdir(stored));
        else
            writeFile(stored, "nie obraz, nie dźwięk");
    }
    // Registered before the fixture is built, since loading prints the message during
    // construction. The test also fails if the expected message never comes, so the reason itself
    // is checked.
    if (!refusal.isEmpty())
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(
                QStringLiteral("odliczak: the remembered file \"%1\" is not used: %2").arg(stored, inFiles(refusal))));
    // Any further warning about a remembered file fails the test. The rows with no refusal thereby
    // prove that loading stayed silent.
    QTest::failOnWarning(QRegularExpression("remembered"));

    MainWindowFixture f(Start, [&](const QString& dir) {
        writeFile(dir + "timer.ini", "[Powiadomienie]\r\n" + QString::fromUtf8(group.keys).arg(stored).toUtf8());
        // The callback runs while the fixture is still being constructed, so soundPlayer must
        // already exist by then. Set any later, the refusal would miss the check made at loading.
        if (choice == "sound" && file == "bad")
            f.soundPlayer.failingFiles.append(stored); // as the WAV check or the sound library refuses a file
    });
    QCOMPARE(page(f)[group.line], inFiles(shown));
    QVERIFY(f.dialogs.shown.isEmpty());

    QStringList expected;
    for (const QString& done : atZero)
        expected.append(inFiles(done));
    // For a refused file the expected list is empty: the group is shown as on, but the end of the
    // countdown does nothing.
    QCOMPARE(endOfCountdown(f), expected);

    // A file that was not used stays remembered: it may be on a drive that is not there yet.
    if (!group.pathKey.isEmpty()) {
        f.window->close();
        // The empty default makes a lost key differ from the stored path, so a save that dropped
        // the key would fail here too.
        QCOMPARE(IniStore(f.window->settingsDir() + "timer.ini").readString("Powiadomienie", group.pathKey, ""),
                 stored);
    }
}

// A stored kind or alert that matches no control comes back as what the page shows.
void TestNotificationSettings::outOfRangeChoicesAreSavedAsShown()
{
    MainWindowFixture f(Start, [](const QString& dir) {
        writeFile(dir + "timer.ini",
                  "[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=7\r\nDzwiek=1\r\nDzwiek systemowy=9\r\n");
    });
    // Nothing on the page is touched before closing, so the new values come from loading and
    // saving alone: 7 turns into 1, and 9 into -1.
    f.window->close();
    const IniStore ini(f.window->settingsDir() + "timer.ini");
    QCOMPARE(ini.readString("Powiadomienie", "Typ zamykania", ""), QString("1"));
    QCOMPARE(ini.readString("Powiadomienie", "Dzwiek systemowy", ""), QString("-1"));
}

// What one run leaves on the page the next run shows, armed as it was.
void TestNotificationSettings::saveThenLoadShowsTheSameChoices()
{
    // The folder outlives both runs, because the second one checks again that the program file
    // exists. The space in the file name tests that such a path comes back whole.
    QTemporaryDir files;
    const QString program = files.filePath(QStringLiteral("budzik dzwoni"));
    writeFile(program, "#!/bin/sh\n");
    // Kept outside the block so that the first window is gone before the second is built, leaving
    // the saved bytes as the only link between the runs.
    QByteArray saved;
    QStringList shownBefore;
    {
        // The single key Tekst=0 is there to turn saving on; without it closing would write
        // nothing.
        MainWindowFixture f(Start,
                            [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=0\r\n"); });
        f.control<QCheckBox>("powerActionCheck")->setChecked(true);
        f.control<QRadioButton>("forcedShutdownRadio")->setChecked(true);
        f.control<QCheckBox>("textMessageCheck")->setChecked(true);
        f.control<QCheckBox>("soundCheck")->setChecked(true);
        auto* alerts = f.control<QComboBox>("alertSoundCombo");
        alerts->setCurrentIndex(4);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the signal is sent by hand.
        emit alerts->activated(4);
        f.control<QCheckBox>("programCheck")->setChecked(true);
        // The answer has to be in place before the click, which asks for the file at once.
        f.dialogs.setNextFile(program);
        f.control<GlyphButton>("chooseProgramButton")->performClick();
        f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
        shownBefore = page(f);
        f.window->close();
        QFile file(f.window->settingsDir() + "timer.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        saved = file.readAll();
    }
    // Comparing bytes pins down the key order, the line ends and the empty values as well. Groups
    // that are off are written too, as with Zdjecie=0 and its empty path.
    QCOMPARE(saved, QByteArray("[Powiadomienie]\r\nTekst=1\r\nZamykanie=1\r\nTyp zamykania=2\r\nZdjecie=0\r\n"
                               "Plik zdjecia=\r\nDzwiek=1\r\nDzwiek systemowy=4\r\nDzwiek z pliku=\r\nProgram=1\r\n"
                               "Plik programu="
                               + program.toUtf8() + "\r\nWylacz program=1\r\n"));
    MainWindowFixture next(Start, [&](const QString& dir) { writeFile(dir + "timer.ini", saved); });
    QCOMPARE(page(next), shownBefore);
}

void TestNotificationSettings::closingWithoutTheSectionWritesNothing()
{
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Ustawienia]\r\nWersja=1\r\n"); });
    // Gives the page a choice that could be saved, so the missing section afterwards shows that
    // saving was off, not that there was nothing to write.
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    f.window->close();
    QVERIFY(f.app.terminating());
    QVERIFY(!IniStore(f.window->settingsDir() + "timer.ini").sectionExists("Powiadomienie"));
}

// The program must always be endable: a save refused at closing is shown, and the close goes on.
void TestNotificationSettings::refusedSaveAtCloseIsShownAndTheProgramStillEnds()
{
    // The section has a key, so saving is on and closing really tries to write.
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=1\r\n"); });
    f.window->show();
    const QString path = f.window->settingsDir() + "timer.ini";
    // Done after loading, so only the save meets the folder. A folder in the file's place cannot
    // be opened for writing whatever rights the user running the test has.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder where the file should be
    f.window->close();
    // Exactly one message may appear, and it has to name the full path. The checks after it show
    // that the failed save did not hold up the close.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().text, "Unable to write to " + path + ".");
    QVERIFY(f.app.terminating());
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(TestNotificationSettings)
#include "test_notification_settings.moc"

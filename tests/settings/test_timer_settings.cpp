/*
 * Exercises loading and saving the start-up settings kept in timer.ini. Loading turns the
 * [Ustawienia] section into the update-check flag and the [Powiadomienie] section into optional
 * notification choices, which stay empty when that section holds no keys. Saving writes the eleven
 * keys of [Powiadomienie] and has to leave the other section as it was. Each test function and
 * data row starts in its own new temporary folder, so no timer.ini is left over from the one
 * before.
 */
#include "TestFiles.h"
#include "settings/IniStore.h"
#include "settings/TimerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(NotificationChoices)

namespace {
// Turns on the power, sound and program switches so that the values depending on them are read
// back on load. The paths hold a space and Polish letters to exercise the encoding.
NotificationChoices everythingChosen()
{
    NotificationChoices c;
    c.powerAction = true;
    c.powerKind = 3;
    c.picture = true;
    c.picturePath = QStringLiteral("/home/ala/Obrazy/koniec zdjęcie.jpg");
    c.textMessage = true;
    c.sound = true;
    c.alertSound = 2;
    c.soundFilePath = QStringLiteral("/home/ala/dźwięk.wav");
    c.program = true;
    c.programPath = QStringLiteral("/usr/bin/true");
    c.quitAtEnd = true;
    return c;
}
} // namespace

class TestTimerSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void load_data();
    void load();
    void badInputLoadsDefaultsOrClippedValues();
    void saveWritesElevenKeysInOrder();
    void saveThenLoadGivesTheSameChoices();
    void refusedSaveThrowsTheStoreError();

private:
    // The "/" at the end is needed because the file name is appended directly.
    QString dir() const { return m_dir->path() + QLatin1Char('/'); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Replacing the pointer deletes the previous folder with its files.
void TestTimerSettings::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void TestTimerSettings::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("checkForUpdate");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<NotificationChoices>("choices");

    const NotificationChoices none;
    auto with = [](auto change) {
        NotificationChoices c;
        change(c);
        return c;
    };
    QTest::newRow("no file") << QByteArray() << true << false << none;
    QTest::newRow("settings only") << QByteArray("[Ustawienia]\r\nWersja=0\r\n") << false << false << none;
    // A section header without keys counts as nothing remembered.
    QTest::newRow("bare header") << QByteArray("[Powiadomienie]\r\n") << true << false << none;
    // Loading does not limit the number: 7 is kept as it stands, and so is the alert index 9
    // below.
    QTest::newRow("power kind out of range") << QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=7\r\n")
                                             << true << true << with([](NotificationChoices& c) {
                                                    c.powerAction = true;
                                                    c.powerKind = 7;
                                                });
    // The stored kind 3 is skipped while its switch is 0, so the default stays; the sound and
    // program details follow the same rule.
    QTest::newRow("kind not read while the power action is off")
        << QByteArray("[Powiadomienie]\r\nZamykanie=0\r\nTyp zamykania=3\r\n") << true << true << none;
    QTest::newRow("alert index out of range") << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\nDzwiek systemowy=9\r\n")
                                              << true << true << with([](NotificationChoices& c) {
                                                     c.sound = true;
                                                     c.alertSound = 9;
                                                 });
    QTest::newRow("sound keys not read while sound is off")
        << QByteArray("[Powiadomienie]\r\nDzwiek=0\r\nDzwiek systemowy=3\r\nDzwiek z pliku=/a.wav\r\n") << true << true
        << none;
    QTest::newRow("picture with an empty path")
        << QByteArray("[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=\r\n") << true << true
        << with([](NotificationChoices& c) { c.picture = true; });
    QTest::newRow("program with a path") << QByteArray(
        "[Powiadomienie]\r\nProgram=1\r\nPlik programu=/opt/budzik/budzik\r\n")
                                         << true << true << with([](NotificationChoices& c) {
                                                c.program = true;
                                                c.programPath = QStringLiteral("/opt/budzik/budzik");
                                            });
    // Closing is read on its own: Program=0 holds back the path /x but not this switch.
    QTest::newRow("closing without the program launch")
        << QByteArray("[Powiadomienie]\r\nWylacz program=1\r\nProgram=0\r\nPlik programu=/x\r\n") << true << true
        << with([](NotificationChoices& c) { c.quitAtEnd = true; });
}

void TestTimerSettings::load()
{
    QFETCH(QByteArray, file);
    if (!file.isEmpty())
        writeFile(dir() + "timer.ini", file);
    const StartUpSettings settings = loadStartUpSettings(dir());
    QTEST(settings.checkForUpdate, "checkForUpdate");
    QTEST(settings.notifications.has_value(), "remembered");
    // Rows without remembered choices have nothing to dereference, so their choices column goes
    // unchecked.
    if (settings.notifications)
        QTEST(*settings.notifications, "choices");
}

void TestTimerSettings::badInputLoadsDefaultsOrClippedValues()
{
    QByteArray file = "[Powiadomienie]\r\n";
    // None of these values is a number, so each must fall back to its default.
    for (const char* key :
         {"Zamykanie", "Typ zamykania", "Zdjecie", "Tekst", "Dzwiek", "Dzwiek systemowy", "Program", "Wylacz program"})
        file += QByteArray(key) + "=\x01garbage\xff" + "\r\n";
    // Unknown keys in great number must not disturb the known ones or the section that follows
    // them.
    for (int i = 0; i < 10000; ++i)
        file += "Klucz" + QByteArray::number(i) + "=1\r\n";
    file += "[Ustawienia]\r\nWersja=tak\r\n";
    writeFile(dir() + "timer.ini", file);
    StartUpSettings settings = loadStartUpSettings(dir());
    QVERIFY(settings.checkForUpdate); // not a number: the default
    // The keys are there, so the choices count as remembered although no value is usable.
    QVERIFY(settings.notifications.has_value());
    QCOMPARE(*settings.notifications, NotificationChoices());

    writeFile(dir() + "timer.ini", "[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=/" + QByteArray(5000, 'a') + "\r\n");
    settings = loadStartUpSettings(dir());
    // Of the 5001 characters 2047 remain: the slash and 2046 letters.
    QCOMPARE(settings.notifications->picturePath, "/" + QString(2046, u'a'));
}

void TestTimerSettings::saveWritesElevenKeysInOrder()
{
    // The folder is new, so the expected bytes are the whole file: one header and eleven keys.
    saveNotificationChoices(dir(), everythingChosen());
    QCOMPARE(readFile(dir() + "timer.ini"),
             QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=3\r\nZdjecie=1\r\n"
                        "Plik zdjecia=/home/ala/Obrazy/koniec zdjęcie.jpg\r\nTekst=1\r\nDzwiek=1\r\n"
                        "Dzwiek systemowy=2\r\nDzwiek z pliku=/home/ala/dźwięk.wav\r\nProgram=1\r\n"
                        "Plik programu=/usr/bin/true\r\nWylacz program=1\r\n"));
    // Another save replaces the values where they stand and leaves the other section alone.
    writeFile(dir() + "timer.ini", "[Ustawienia]\r\nWersja=0\r\n" + readFile(dir() + "timer.ini"));
    // A switched-off choice still has its detail saved: kind 1 is written under Zamykanie=0, and
    // the -1 keeps its sign. The empty picture path must overwrite the earlier one.
    NotificationChoices off;
    off.powerKind = 1;
    off.alertSound = -1;
    saveNotificationChoices(dir(), off);
    const QByteArray saved = readFile(dir() + "timer.ini");
    QVERIFY(saved.startsWith("[Ustawienia]\r\nWersja=0\r\n[Powiadomienie]\r\nZamykanie=0\r\nTyp zamykania=1\r\n"));
    QVERIFY(saved.contains("Dzwiek systemowy=-1\r\n"));
    QVERIFY(saved.contains("Plik zdjecia=\r\n"));
}

void TestTimerSettings::saveThenLoadGivesTheSameChoices()
{
    saveNotificationChoices(dir(), everythingChosen());
    const StartUpSettings settings = loadStartUpSettings(dir());
    QVERIFY(settings.notifications.has_value());
    QCOMPARE(*settings.notifications, everythingChosen());
}

void TestTimerSettings::refusedSaveThrowsTheStoreError()
{
    // A folder cannot be opened for writing even by a user with full rights, who could still write
    // to a read-only file.
    QVERIFY(QDir(m_dir->path()).mkdir("timer.ini")); // a folder where the file should be
    QVERIFY_THROWS_EXCEPTION(IniStoreError, saveNotificationChoices(dir(), everythingChosen()));
    try {
        saveNotificationChoices(m_dir->path() + "/missing/", everythingChosen());
        // Reached when nothing was thrown; without it the slot would pass in silence.
        QFAIL("a save into a missing folder must fail");
    } catch (const IniStoreError& e) {
        QCOMPARE(e.message(), "Unable to write to " + m_dir->path() + "/missing/timer.ini");
    }
}

QTEST_GUILESS_MAIN(TestTimerSettings)
#include "test_timer_settings.moc"

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "platform/GlyphButton.h"
#include "settings/IniStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// The notification page as the user sees it, one line per group.
QStringList page(MainWindowFixture& f)
{
    auto checked = [&](const char* name) { return onOff(f.control<QCheckBox>(name)->isChecked()); };
    auto enabled = [&](const char* name) { return onOff(f.control<QWidget>(name)->isEnabled()); };
    auto file = [&](const char* name) {
        auto* edit = f.control<QLineEdit>(name);
        return QStringLiteral("'%1' [%2]").arg(edit->text(), edit->toolTip());
    };
    int kind = 0;
    for (const char* radio : {"shutdownRadio", "forcedShutdownRadio", "logOffRadio", "restartRadio"}) {
        ++kind;
        if (f.control<QRadioButton>(radio)->isChecked())
            break;
    }
    return {QStringLiteral("power %1, radios %2, kind %3")
                .arg(checked("powerActionCheck"), enabled("restartRadio"))
                .arg(kind),
            QStringLiteral("picture %1, %2, choose %3, preview %4")
                .arg(checked("pictureCheck"), file("pictureFileEdit"), enabled("choosePictureButton"),
                     enabled("previewPictureButton")),
            QStringLiteral("text %1, settings %2").arg(checked("textMessageCheck"), enabled("textSettingsButton")),
            QStringLiteral("sound %1, alert %2, preview %3, %4, choose %5")
                .arg(checked("soundCheck"))
                .arg(f.control<QComboBox>("alertSoundCombo")->currentIndex())
                .arg(enabled("previewAlertButton"), file("soundFileEdit"), enabled("chooseSoundFileButton")),
            QStringLiteral("program %1, %2, choose %3")
                .arg(checked("programCheck"), file("programFileEdit"), enabled("chooseProgramButton")),
            QStringLiteral("quit %1").arg(checked("quitAtEndCheck"))};
}

const QStringList Untouched = {"power off, radios off, kind 1",
                               "picture off, 'Brak zdjęcia' [], choose off, preview off",
                               "text off, settings off",
                               "sound off, alert 0, preview off, 'Brak pliku' [], choose off",
                               "program off, 'Brak programu' [], choose off",
                               "quit off"};

QStringList with(QStringList lines, int index, const QString& line)
{
    lines[index] = line;
    return lines;
}
} // namespace

class TestNotificationSettings : public QObject {
    Q_OBJECT
private slots:
    void loadRestoresThePage_data();
    void loadRestoresThePage();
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

    QTest::newRow("no file") << QByteArray() << false << Untouched;
    QTest::newRow("bare header") << QByteArray("[Powiadomienie]\r\n") << false << Untouched;
    QTest::newRow("power kind 7") << QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=7\r\n") << true
                                  << with(Untouched, 0, "power on, radios on, kind 1");
    QTest::newRow("log off") << QByteArray("[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=3\r\n") << true
                             << with(Untouched, 0, "power on, radios on, kind 3");
    QTest::newRow("kind unread while off")
        << QByteArray("[Powiadomienie]\r\nZamykanie=0\r\nTyp zamykania=3\r\n") << true << Untouched;
    QTest::newRow("picture with an empty path")
        << QByteArray("[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=\r\n") << true
        << with(Untouched, 1, "picture on, 'Brak zdjęcia' [], choose on, preview off");
    QTest::newRow("picture shown, not armed")
        << QByteArray("[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=/obrazy/koniec.jpg\r\n") << true
        << with(Untouched, 1, "picture on, 'koniec.jpg' [/obrazy/koniec.jpg], choose on, preview off");
    QTest::newRow("text armed") << QByteArray("[Powiadomienie]\r\nTekst=1\r\n") << true
                                << with(Untouched, 2, "text on, settings on");
    QTest::newRow("alert sound 9") << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\nDzwiek systemowy=9\r\n") << true
                                   << with(Untouched, 3, "sound on, alert -1, preview off, 'Brak pliku' [], choose on");
    QTest::newRow("alert and file shown, not armed")
        << QByteArray("[Powiadomienie]\r\nDzwiek=1\r\nDzwiek systemowy=2\r\nDzwiek z pliku=/m/a.wav\r\n") << true
        << with(Untouched, 3, "sound on, alert 2, preview off, 'a.wav' [/m/a.wav], choose on");
    QTest::newRow("sound keys unread while off")
        << QByteArray("[Powiadomienie]\r\nDzwiek=0\r\nDzwiek systemowy=3\r\n") << true << Untouched;
    QTest::newRow("program shown, not armed")
        << QByteArray("[Powiadomienie]\r\nProgram=1\r\nPlik programu=/opt/budzik\r\n") << true
        << with(Untouched, 4, "program on, 'budzik' [/opt/budzik], choose on");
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

// A stored kind or alert that matches no control comes back as what the page shows.
void TestNotificationSettings::outOfRangeChoicesAreSavedAsShown()
{
    MainWindowFixture f(Start, [](const QString& dir) {
        writeFile(dir + "timer.ini",
                  "[Powiadomienie]\r\nZamykanie=1\r\nTyp zamykania=7\r\nDzwiek=1\r\nDzwiek systemowy=9\r\n");
    });
    f.window->close();
    const IniStore ini(f.window->settingsDir() + "timer.ini");
    QCOMPARE(ini.readString("Powiadomienie", "Typ zamykania", ""), QString("1"));
    QCOMPARE(ini.readString("Powiadomienie", "Dzwiek systemowy", ""), QString("-1"));
}

// What one run leaves on the page the next run shows; power, text and closing come back armed, the
// sound, picture and program for show only.
void TestNotificationSettings::saveThenLoadShowsTheSameChoices()
{
    QByteArray saved;
    QStringList shownBefore;
    {
        MainWindowFixture f(Start,
                            [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=0\r\n"); });
        f.control<QCheckBox>("powerActionCheck")->setChecked(true);
        f.control<QRadioButton>("forcedShutdownRadio")->setChecked(true);
        f.control<QCheckBox>("textMessageCheck")->setChecked(true);
        f.control<QCheckBox>("soundCheck")->setChecked(true);
        auto* alerts = f.control<QComboBox>("alertSoundCombo");
        alerts->setCurrentIndex(4);
        emit alerts->activated(4);
        f.control<QCheckBox>("programCheck")->setChecked(true);
        f.dialogs.setNextFile(QStringLiteral("/opt/budzik dzwoni"));
        f.control<GlyphButton>("chooseProgramButton")->performClick();
        f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
        shownBefore = page(f);
        f.window->close();
        QFile file(f.window->settingsDir() + "timer.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        saved = file.readAll();
    }
    QCOMPARE(saved, QByteArray("[Powiadomienie]\r\nTekst=1\r\nZamykanie=1\r\nTyp zamykania=2\r\nZdjecie=0\r\n"
                               "Plik zdjecia=\r\nDzwiek=1\r\nDzwiek systemowy=4\r\nDzwiek z pliku=\r\nProgram=1\r\n"
                               "Plik programu=/opt/budzik dzwoni\r\nWylacz program=1\r\n"));
    MainWindowFixture next(Start, [&](const QString& dir) { writeFile(dir + "timer.ini", saved); });
    // The alert's preview stays off until a kind is picked again.
    QCOMPARE(page(next), with(shownBefore, 3, "sound on, alert 4, preview off, 'Brak pliku' [], choose on"));
}

void TestNotificationSettings::closingWithoutTheSectionWritesNothing()
{
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Ustawienia]\r\nWersja=1\r\n"); });
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    f.window->close();
    QVERIFY(f.app.terminating());
    QVERIFY(!IniStore(f.window->settingsDir() + "timer.ini").sectionExists("Powiadomienie"));
}

// The program must always be endable: a save refused at closing is shown, and the close goes on.
void TestNotificationSettings::refusedSaveAtCloseIsShownAndTheProgramStillEnds()
{
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=1\r\n"); });
    f.window->show();
    const QString path = f.window->settingsDir() + "timer.ini";
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder where the file should be
    f.window->close();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().text, "Unable to write to " + path + ".");
    QVERIFY(f.app.terminating());
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(TestNotificationSettings)
#include "test_notification_settings.moc"

#include "JpegFiles.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "notify/PictureDisplay.h"
#include "platform/GlyphButton.h"
#include "platform/UpDown.h"
#include "ui/MainFrame.h"
#include "ui/StatusBar.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));

// A one-second countdown, started: the second tick after this ends it.
void startOneSecond(MainWindowFixture& f)
{
    f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.tick();
}

// The end's notifications, without the warning of a power action that comes before them.
QList<FakeNotifications::Shown> endNotifications(const MainWindowFixture& f)
{
    QList<FakeNotifications::Shown> shown = f.notifications.shown;
    shown.removeIf([](const FakeNotifications::Shown& n) { return n.summary != QLatin1String("Koniec Odliczania"); });
    return shown;
}

void stepSeconds(MainWindowFixture& f, int times)
{
    for (int i = 0; i < times; ++i)
        f.control<UpDown>("secondsSpin")->step(UpDown::Button::Up);
}

// Writes every fake's use of a service, the picture and message windows shown and the main window's
// close into one journal.
class Journalist : public QObject {
public:
    explicit Journalist(MainWindowFixture& f) : m_window(f.window.get())
    {
        for (Journal** journal : {&f.dialogs.journal, &f.desktop.journal, &f.power.journal, &f.alertSound.journal,
                                  &f.soundPlayer.journal, &f.notifications.journal})
            *journal = &m_journal;
        qApp->installEventFilter(this);
    }
    ~Journalist() override { qApp->removeEventFilter(this); }

    // The journal without the flashing's entries, which `flashing()` stands for as one.
    QStringList withFlashingAsOne() const
    {
        QStringList entries;
        for (const QString& entry : m_journal.entries) {
            if (!entry.startsWith(QLatin1String("attention")))
                entries.append(entry);
            else if (entries.isEmpty() || entries.last() != QLatin1String("flashing"))
                entries.append(QStringLiteral("flashing"));
        }
        return entries;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            const QString kind = QString::fromLatin1(watched->metaObject()->className());
            if (kind == QLatin1String("PictureWindow") || kind == QLatin1String("TextMessageWindow"))
                Journal::note(&m_journal, "show " + kind);
        }
        if (event->type() == QEvent::Close && watched == m_window)
            Journal::note(&m_journal, QStringLiteral("close"));
        return false;
    }

private:
    Journal m_journal;
    QWidget* m_window;
};

struct Seen {
    QString panel;
    QString title;
    QString hint;
};
} // namespace

class TestEndOfCountdown : public QObject {
    Q_OBJECT
private slots:
    void nothingChosen_data();
    void nothingChosen();
    void everythingChosenStartsInOrder();
    void failedStepIsToldAndTheEndGoesOn_data();
    void failedStepIsToldAndTheEndGoesOn();
    void refusedSaveAtTheEndIsToldAndTheProgramCloses();
    void boxTickedDuringFlashingDecidesThePowerAction_data();
    void boxTickedDuringFlashingDecidesThePowerAction();
    void powerActionThenClose_data();
    void powerActionThenClose();
    void closingDuringFlashingDoesTheRestAtOnce();
    void notificationBringsTheWindowBack();
    void countdownStartedDuringFlashingRunsOnTime();
    void secondEndDuringFlashingStartsItOver();
    void sleptThroughEndLeavesThePowerAlone_data();
    void sleptThroughEndLeavesThePowerAlone();

private:
    QTemporaryDir m_files;
};

void TestEndOfCountdown::nothingChosen_data()
{
    QTest::addColumn<bool>("notificationArea");
    QTest::newRow("hidden in the tray") << true;
    QTest::newRow("minimised to the taskbar") << false;
}

void TestEndOfCountdown::nothingChosen()
{
    QFETCH(bool, notificationArea);
    MainWindowFixture f(Start);
    f.desktop.notificationArea = notificationArea;
    f.window->show();
    f.window->frame().hideAction()->trigger(); // away when the end comes
    QCoreApplication::processEvents(); // the window system's answers arrive
    QVERIFY(!f.window->isVisible() || f.window->isMinimized());
    startOneSecond(f);
    f.tick();

    QVERIFY(!f.window->countdown().running());
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
    QCOMPARE(f.app.windowPlace(), WindowPlace::Shown);
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    // The end's handler has returned: the flashing goes on on its timer.
    QCOMPARE(f.window->endOfCountdown().flashTimer()->interval(), 500);
    QList<Seen> duringFlashing;
    const int64_t flashingFrom = f.clock.sinceBootMs();
    while (f.window->endOfCountdown().flashing()) {
        duringFlashing.append({f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown), f.app.title(),
                               f.window->frame().trayIcon()->hint()});
        f.flash();
    }
    // Ten toggles of the attention mark half a second apart, then back to normal after the last half second.
    QCOMPARE(f.desktop.attention,
             QList<bool>({true, false, true, false, true, false, true, false, true, false, false}));
    QCOMPARE(f.clock.sinceBootMs() - flashingFrom, 5000);
    QCOMPARE(duringFlashing.size(), 10);
    for (const Seen& seen : duringFlashing) {
        QCOMPARE(seen.panel, QString("Zakończono odliczanie"));
        QCOMPARE(seen.title, QString("Koniec Odliczania"));
        QCOMPARE(seen.hint, QString("Koniec Odliczania"));
    }
    // Idle again, and start stays off until a new duration is set.
    QCOMPARE(f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown), QString());
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.window->frame().trayIcon()->hint(), QString("Odliczak"));
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
    QVERIFY(!f.control<GlyphButton>("startStopButton")->isEnabled());
    QCOMPARE(f.control<QLineEdit>("secondsEdit")->text(), QString("0")); // the last tick, made while away
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(f.power.requests.isEmpty());
    QVERIFY(!f.app.terminating());
    // The desktop is told once; nothing holds back a suspend any more.
    QCOMPARE(f.notifications.shown.size(), 1);
    QCOMPARE(f.notifications.shown[0].summary, QString("Koniec Odliczania"));
    QCOMPARE(f.notifications.shown[0].body, QString("Zakończono odliczanie"));
    QCOMPARE(f.suspendInhibitor.calls.size(), 2);
    QVERIFY(!f.suspendInhibitor.held);
}

void TestEndOfCountdown::everythingChosenStartsInOrder()
{
    const QString picture = m_files.filePath("koniec.bmp");
    QImage(40, 30, QImage::Format_RGB32).save(picture);
    MainWindowFixture f(Start, [](const QString& dir) { writeFile(dir + "tekst.ini", "[Tekst]\r\nTekst=Koniec\r\n"); });
    f.window->show();
    // Every end action chosen as a user would.
    f.control<QCheckBox>("soundCheck")->setChecked(true);
    auto* alerts = f.control<QComboBox>("alertSoundCombo");
    alerts->setCurrentIndex(1);
    emit alerts->activated(1);
    f.dialogs.setNextFile(QStringLiteral("/muzyka/dzwonek.wav"));
    f.control<GlyphButton>("chooseSoundFileButton")->performClick();
    f.control<QCheckBox>("pictureCheck")->setChecked(true);
    f.dialogs.setNextFile(picture);
    f.control<GlyphButton>("choosePictureButton")->performClick();
    f.control<QCheckBox>("textMessageCheck")->setChecked(true);
    f.control<QCheckBox>("programCheck")->setChecked(true);
    f.dialogs.setNextFile(QStringLiteral("/usr/bin/budzik"));
    f.control<GlyphButton>("chooseProgramButton")->performClick();
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QRadioButton>("restartRadio")->setChecked(true);
    Journalist journal(f);

    startOneSecond(f);
    f.tick();
    f.flashToTheEnd();

    QCOMPARE(journal.withFlashingAsOne(),
             QStringList({"withdraw", "notify Ponowne uruchomienie komputera o 10:00:02", "notify Koniec Odliczania",
                          "alert 0", "play /muzyka/dzwonek.wav", "show PictureWindow", "show TextMessageWindow",
                          "start /usr/bin/budzik", "flashing", "power 2"}));
    QCOMPARE(f.control<GlyphButton>("previewSoundFileButton")->text(), QString("Stop"));
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(f.app.title(), QString("Odliczak"));
}

void TestEndOfCountdown::failedStepIsToldAndTheEndGoesOn_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("picture gone") << "picture gone"
                                  << "Nie udało się wyświetlić zdjęcia"
                                  << "zniknie.bmp";
    // Its header passes when chosen; only the decoding refuses it.
    QTest::newRow("picture too large to decode") << "picture too large"
                                                 << "Nie udało się wyświetlić zdjęcia"
                                                 << "too large";
    QTest::newRow("sound file gone") << "sound file gone"
                                     << "Nie udało się odtworzyć pliku dźwiękowego"
                                     << "Cannot open";
    // A new user's default: no text set yet.
    QTest::newRow("no text set") << "text"
                                 << "Nie udało się wyświetlić tekstu"
                                 << "Nie ustawiono tekstu";
    QTest::newRow("program not started") << "program"
                                         << "Nie udało się uruchomić programu"
                                         << "/usr/bin/budzik";
}

// Chosen with a shut down, a program and the close: a step that fails is told in a notification that stays and
// in a box that nobody has to click, and every step after it still comes in its order.
void TestEndOfCountdown::failedStepIsToldAndTheEndGoesOn()
{
    QFETCH(QString, failing);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    MainWindowFixture f(Start);
    f.window->show();
    if (failing.startsWith(QLatin1String("picture"))) {
        const QString picture = m_files.filePath(failing == "picture gone" ? "zniknie.bmp" : "ogromne.jpg");
        if (failing == "picture gone")
            QImage(8, 8, QImage::Format_RGB32).save(picture);
        else
            writeFile(picture, jpegClaiming(QSize(60000, 60000)));
        f.control<QCheckBox>("pictureCheck")->setChecked(true);
        f.dialogs.setNextFile(picture);
        f.control<GlyphButton>("choosePictureButton")->performClick();
        QVERIFY(f.window->pictureDisplay().pictureArmed());
        if (failing == "picture gone")
            QVERIFY(QFile::remove(picture));
    } else if (failing == "sound file gone") {
        f.control<QCheckBox>("soundCheck")->setChecked(true);
        f.dialogs.setNextFile(QStringLiteral("/muzyka/dzwonek.wav"));
        f.control<GlyphButton>("chooseSoundFileButton")->performClick();
        f.soundPlayer.failingFiles << QStringLiteral("/muzyka/dzwonek.wav");
    } else if (failing == "text") {
        f.control<QCheckBox>("textMessageCheck")->setChecked(true);
    } else {
        f.desktop.result = false;
    }
    f.control<QCheckBox>("programCheck")->setChecked(true);
    f.dialogs.setNextFile(QStringLiteral("/usr/bin/budzik"));
    f.control<GlyphButton>("chooseProgramButton")->performClick();
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    Journalist journal(f);
    startOneSecond(f);
    f.tick();
    f.flashToTheEnd();

    const QStringList entries = journal.withFlashingAsOne();
    QStringList steps = entries.mid(entries.indexOf("start /usr/bin/budzik"));
    steps.removeIf([&](const QString& entry) { return entry == "notify " + failure || entry.startsWith("message "); });
    QCOMPARE(steps, QStringList({"start /usr/bin/budzik", "flashing", "power 0", "close"}));
    QVERIFY(f.app.terminating());
    const auto told = std::find_if(f.notifications.shown.cbegin(), f.notifications.shown.cend(),
                                   [&](const auto& n) { return n.summary == failure; });
    QVERIFY2(told != f.notifications.shown.cend(), qPrintable(entries.join(", ")));
    QVERIFY2(told->body.contains(reason), qPrintable(told->body));
    QVERIFY(!told->onActivated); // a notice that stays after the program has gone
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY(!f.dialogs.shown.first().waited);
    QCOMPARE(f.dialogs.shown.first().icon, IDialogs::Icon::Error);
    QVERIFY(f.dialogs.shown.first().text.startsWith(failure + ": "));
}

// The settings cannot be saved on the end's own close: that is told, and the program still closes, waiting for
// nobody.
void TestEndOfCountdown::refusedSaveAtTheEndIsToldAndTheProgramCloses()
{
    MainWindowFixture f(Start,
                        [](const QString& dir) { writeFile(dir + "timer.ini", "[Powiadomienie]\r\nTekst=0\r\n"); });
    f.window->show();
    const QString path = f.window->settingsDir() + "timer.ini";
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder where the file should be
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    startOneSecond(f);
    f.tick();
    f.flashToTheEnd();

    QVERIFY(f.app.terminating());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.notifications.shown.last().summary, QString("Nie udało się zapisać ustawień"));
    QCOMPARE(f.notifications.shown.last().body, "Unable to write to " + path);
    // The program is on its way out: no box, and none waited for.
    QVERIFY(f.dialogs.shown.isEmpty());
}

void TestEndOfCountdown::boxTickedDuringFlashingDecidesThePowerAction_data()
{
    QTest::addColumn<bool>("tickedAtTheEnd");
    QTest::addColumn<bool>("tickedDuringFlashing");
    QTest::newRow("ticked during the flashing") << false << true;
    QTest::newRow("unticked during the flashing") << true << false;
}

// The power action's box is read after the flashing, so what the user does meanwhile counts.
void TestEndOfCountdown::boxTickedDuringFlashingDecidesThePowerAction()
{
    QFETCH(bool, tickedAtTheEnd);
    QFETCH(bool, tickedDuringFlashing);
    MainWindowFixture f(Start);
    auto* box = f.control<QCheckBox>("powerActionCheck");
    box->setChecked(tickedAtTheEnd);
    startOneSecond(f);
    f.tick();
    for (int i = 0; i < 3; ++i)
        f.flash();
    box->setChecked(tickedDuringFlashing);
    f.flashToTheEnd();
    QCOMPARE(f.power.requests.size(), tickedDuringFlashing ? 1 : 0);
}

void TestEndOfCountdown::powerActionThenClose_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("journal");
    QTest::newRow("carried out") << "" << QStringList {"withdraw",
                                                       "notify Wyłączenie komputera o 10:00:02",
                                                       "notify Koniec Odliczania",
                                                       "flashing",
                                                       "power 0",
                                                       "close"};
    // A refusal is told, and the close still comes.
    QTest::newRow("refused") << "Interactive authentication required."
                             << QStringList {"withdraw",
                                             "notify Wyłączenie komputera o 10:00:02",
                                             "notify Koniec Odliczania",
                                             "flashing",
                                             "power 0",
                                             "notify Nie udało się wyłączyć komputera",
                                             "close"};
}

void TestEndOfCountdown::powerActionThenClose()
{
    QFETCH(QString, refusal);
    MainWindowFixture f(Start);
    f.window->show();
    f.power.refusal = refusal;
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    Journalist journal(f);
    startOneSecond(f);
    f.tick();
    f.flashToTheEnd();
    QTEST(journal.withFlashingAsOne(), "journal");
    QCOMPARE(f.notifications.shown.last().body, refusal.isEmpty() ? QString("Zakończono odliczanie") : refusal);
    QVERIFY(f.app.terminating());
    QVERIFY(!f.window->isVisible());
    // The idle texts still come after the close.
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.control<GlyphButton>("startStopButton")->text(), QString("Rozpocznij odliczanie"));
}

// Picking the notification later brings the window back from the tray and to the front.
void TestEndOfCountdown::notificationBringsTheWindowBack()
{
    MainWindowFixture f(Start);
    f.window->show();
    startOneSecond(f);
    f.tick();
    f.flashToTheEnd();
    f.window->frame().hideAction()->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.window->frame().hideAction()->isChecked());
    QCOMPARE(f.notifications.shown.size(), 1);
    f.notifications.shown[0].onActivated();
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->frame().hideAction()->isChecked());
    QVERIFY(f.dialogs.shown.isEmpty());
}

// Closing the program during the flashing does what comes after it at once: the power action still comes.
void TestEndOfCountdown::closingDuringFlashingDoesTheRestAtOnce()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    startOneSecond(f);
    f.tick();
    f.flash();
    QVERIFY(f.power.requests.isEmpty());
    f.window->frame().quitAction()->trigger();
    QVERIFY(!f.window->endOfCountdown().flashing());
    QCOMPARE(f.power.requests.size(), 1);
    QCOMPARE(f.desktop.attention.last(), false);
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QVERIFY(f.app.terminating());
}

// A countdown started during the flashing ticks from its first second and ends on time; the end before it
// still does what comes after its flashing, and leaves the new countdown's texts alone.
void TestEndOfCountdown::countdownStartedDuringFlashingRunsOnTime()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    auto* startStop = f.control<GlyphButton>("startStopButton");
    startOneSecond(f);
    f.tick(); // the end, at the moment E
    f.pass(0.5);
    stepSeconds(f, 6);
    const int withdrawn = f.notifications.withdrawn;
    QTest::mouseClick(startStop, Qt::LeftButton);
    QCOMPARE(f.notifications.withdrawn, withdrawn + 1); // the new countdown takes the end's notification away
    for (int s = 6; s >= 2; --s) { // E + 1 s to E + 5 s; at E + 5 s the flashing is over
        f.pass(1);
        QCOMPARE(f.app.title(), QStringLiteral("0 h : 0 m : %1 s").arg(s));
    }
    QVERIFY(!f.window->endOfCountdown().flashing());
    QCOMPARE(f.power.requests.size(), 1);
    QVERIFY(f.window->countdown().running());
    QCOMPARE(startStop->text(), QString("Przerwij odliczanie"));
    QCOMPARE(f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown),
             QString("Do konca pozostalo: 0 h : 0 m : 2 s"));
    QVERIFY(f.suspendInhibitor.held);
    f.pass(1);
    QCOMPARE(f.app.title(), QString("0 h : 0 m : 1 s"));
    f.pass(1); // E + 7 s: the second end, on time
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(endNotifications(f).size(), 2);
    QCOMPARE(f.app.title(), QString("Koniec Odliczania"));
}

// A second end during the flashing comes back, tells and starts its notifications as any end, and the
// flashing starts over; what comes after it (the power action, the idle texts) comes once, after the last one.
void TestEndOfCountdown::secondEndDuringFlashingStartsItOver()
{
    MainWindowFixture f(Start);
    f.window->show();
    f.control<QCheckBox>("powerActionCheck")->setChecked(true);
    startOneSecond(f);
    f.tick(); // the first end, at the moment E
    f.pass(0.5);
    stepSeconds(f, 2);
    f.control<GlyphButton>("startStopButton")->performClick();
    f.window->frame().hideAction()->trigger(); // hidden again meanwhile
    f.pass(2.5); // E + 3 s: the second end
    QVERIFY(!f.window->countdown().running());
    QCOMPARE(endNotifications(f).size(), 2);
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->endOfCountdown().flashing());
    const qsizetype attentionBefore = f.desktop.attention.size();
    f.pass(4.5);
    QVERIFY(f.window->endOfCountdown().flashing()); // E + 7.5 s: the first flashing would be long over
    QVERIFY(f.power.requests.isEmpty());
    QCOMPARE(f.app.title(), QString("Koniec Odliczania"));
    f.pass(0.5);
    QVERIFY(!f.window->endOfCountdown().flashing());
    QCOMPARE(f.power.requests.size(), 1);
    QCOMPARE(f.desktop.attention.size() - attentionBefore, 10); // nine more toggles and the return to normal
    QCOMPARE(f.desktop.attention.last(), false);
    QCOMPARE(f.app.title(), QString("Odliczak"));
    QCOMPARE(f.control<StatusBar>("statusBar")->panelText(StatusPanel::Countdown), QString());
}

void TestEndOfCountdown::sleptThroughEndLeavesThePowerAlone_data()
{
    QTest::addColumn<QString>("kind"); // the radio button chosen, none for no power action
    QTest::addColumn<double>("late"); // seconds after the deadline
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("body");
    const QString slept = QStringLiteral("Czas minął, gdy komputer był uśpiony: ");
    QTest::newRow("shut down, on time") << "shutdownRadio" << 0.0 << 1 << "Zakończono odliczanie";
    QTest::newRow("shut down, 59 s late") << "shutdownRadio" << 59.0 << 1 << "Zakończono odliczanie";
    QTest::newRow("shut down, 61 s late") << "shutdownRadio" << 61.0 << 0 << slept + "nie wyłączono komputera";
    QTest::newRow("forced shut down, asleep an hour")
        << "forcedShutdownRadio" << 3600.0 << 0 << slept + "nie wyłączono komputera";
    QTest::newRow("log off, asleep an hour") << "logOffRadio" << 3600.0 << 0 << slept + "nie wylogowano użytkownika";
    QTest::newRow("restart, asleep an hour")
        << "restartRadio" << 3600.0 << 0 << slept + "nie uruchomiono ponownie komputera";
    QTest::newRow("no power action, asleep an hour") << "" << 3600.0 << 0 << "Zakończono odliczanie";
}

// An end that comes more than a minute after its deadline (the computer asleep at zero, or the program frozen)
// switches nothing off: the rest of the end comes as usual, and the notification says what was left undone.
void TestEndOfCountdown::sleptThroughEndLeavesThePowerAlone()
{
    QFETCH(QString, kind);
    QFETCH(double, late);
    MainWindowFixture f(Start);
    f.window->show();
    if (!kind.isEmpty()) {
        f.control<QCheckBox>("powerActionCheck")->setChecked(true);
        f.control<QRadioButton>(qPrintable(kind))->setChecked(true);
    }
    f.control<QCheckBox>("quitAtEndCheck")->setChecked(true);
    startOneSecond(f);
    f.tick(1 + late);
    f.flashToTheEnd();
    QTEST(int(f.power.requests.size()), "requests");
    QCOMPARE(endNotifications(f).size(), 1);
    QTEST(endNotifications(f).first().body, "body");
    QCOMPARE(f.desktop.attention.size(), 11);
    QVERIFY(f.app.terminating());
    QCOMPARE(f.app.title(), QString("Odliczak"));
}

QTEST_MAIN(TestEndOfCountdown)
#include "test_end_of_countdown.moc"

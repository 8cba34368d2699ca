#include "MainWindowFixture.h"
#include "notify/SoundAlerts.h"
#include "platform/GlyphButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
const QString Chosen = QStringLiteral("/home/ewa/Muzyka/dzwonek poranny.wav");
const QString Broken = QStringLiteral("/home/ewa/Muzyka/zepsuty.mp3");

// The sound room of the main window as the user sees it.
struct SoundPage : MainWindowFixture {
    SoundPage() : MainWindowFixture(Start) { }

    SoundAlerts& room() const { return window->soundAlerts(); }
    QCheckBox* check() const { return control<QCheckBox>("soundCheck"); }
    QComboBox* combo() const { return control<QComboBox>("alertSoundCombo"); }
    GlyphButton* previewAlert() const { return control<GlyphButton>("previewAlertButton"); }
    QLineEdit* edit() const { return control<QLineEdit>("soundFileEdit"); }
    GlyphButton* choose() const { return control<GlyphButton>("chooseSoundFileButton"); }
    GlyphButton* previewFile() const { return control<GlyphButton>("previewSoundFileButton"); }
    GlyphButton* clear() const { return control<GlyphButton>("clearSoundFileButton"); }

    // The user picks an item of the combo box.
    void pickAlert(int index)
    {
        combo()->setCurrentIndex(index);
        emit combo()->activated(index);
    }
    // Near the left edge: a check box takes clicks on its box and caption only.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, {6, button->height() / 2}); }
    void chooseFile(const std::optional<QString>& path)
    {
        dialogs.setNextFile(path);
        click(choose());
    }
};

// What holds after every handler: a ready file has both buttons and its name shown.
void expectInvariants(const SoundPage& p)
{
    if (p.room().soundFileReady()) {
        QVERIFY(p.previewFile()->isEnabled());
        QVERIFY(p.clear()->isEnabled());
        QCOMPARE(p.edit()->text(), QFileInfo(p.edit()->toolTip()).fileName());
    }
    QCOMPARE(p.room().alertArmed(), p.previewAlert()->isEnabled());
}

// The state "none": nothing chosen, nothing open. The edit follows the check box again when it is ticked.
void expectNoFile(const SoundPage& p, bool editEnabled = false)
{
    QCOMPARE(p.edit()->text(), QString("Brak pliku"));
    QCOMPARE(p.edit()->toolTip(), QString());
    QCOMPARE(p.edit()->isEnabled(), editEnabled);
    QVERIFY(!p.previewFile()->isEnabled());
    QVERIFY(!p.clear()->isEnabled());
    QVERIFY(!p.room().soundFileReady());
    QVERIFY(!p.soundPlayer.isOpen());
}

} // namespace

class TestSoundAlerts : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void checkBoxArmsBothSounds();
    void programMadeIndexRunsNothing();
    void alertSound_data();
    void alertSound();
    void choosingAFile();
    void cancelledChoiceKeepsTheEarlierOne();
    void failedChoice_data();
    void failedChoice();
    void previewPlaysAndStops();
    void fileEndingByItselfKeepsStop();
    void clearWhilePlaying();
    void uncheckingWhilePlayingForgetsTheFile();
    void startSoundFile_data();
    void startSoundFile();
    void playErrorsAreNotShown();
};

void TestSoundAlerts::startUpState()
{
    SoundPage p;
    QVERIFY(!p.check()->isChecked());
    QVERIFY(!p.combo()->isEnabled());
    QCOMPARE(p.combo()->currentIndex(), 0);
    QVERIFY(!p.previewAlert()->isEnabled());
    QVERIFY(!p.control<QLabel>("soundFileLabel")->isEnabled());
    QVERIFY(!p.choose()->isEnabled());
    expectNoFile(p);
    QVERIFY(!p.room().alertArmed());
    QVERIFY(p.soundPlayer.commands.isEmpty());
}

void TestSoundAlerts::checkBoxArmsBothSounds()
{
    SoundPage p;
    p.click(p.check());
    for (QWidget* w : {static_cast<QWidget*>(p.combo()), static_cast<QWidget*>(p.edit()),
                       static_cast<QWidget*>(p.choose()), static_cast<QWidget*>(p.control<QLabel>("soundFileLabel"))})
        QVERIFY(w->isEnabled());
    QVERIFY(!p.previewAlert()->isEnabled()); // "Bez Dzwieku"
    p.pickAlert(3);
    QVERIFY(p.room().alertArmed());
    expectInvariants(p);

    p.click(p.check());
    QVERIFY(!p.room().alertArmed());
    QVERIFY(!p.combo()->isEnabled());
    QVERIFY(!p.choose()->isEnabled());
    QCOMPARE(p.combo()->currentIndex(), 3); // the choice stays
    expectNoFile(p);

    p.check()->setChecked(true); // by the program: the same handler
    QVERIFY(p.room().alertArmed());
    p.pickAlert(0);
    QVERIFY(!p.room().alertArmed());
    expectInvariants(p);
}

void TestSoundAlerts::programMadeIndexRunsNothing()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.combo()->setCurrentIndex(4);
    QVERIFY(!p.room().alertArmed());
    p.pickAlert(2);
    p.combo()->setCurrentIndex(0);
    QVERIFY(p.room().alertArmed());
}

void TestSoundAlerts::alertSound_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<AlertKind>>("played");
    QTest::newRow("Bez Dzwieku") << 0 << QList<AlertKind> {};
    QTest::newRow("Gwiazdka") << 1 << QList {AlertKind::Information};
    QTest::newRow("Wykrzyknik") << 2 << QList {AlertKind::Warning};
    QTest::newRow("Zatrzymanie krytyczne") << 3 << QList {AlertKind::Error};
    QTest::newRow("Pytanie") << 4 << QList {AlertKind::Question};
    QTest::newRow("Domyslny") << 5 << QList {AlertKind::Default};
    QTest::newRow("no selection") << -1 << QList<AlertKind> {};
}

void TestSoundAlerts::alertSound()
{
    QFETCH(int, index);
    QFETCH(QList<AlertKind>, played);
    SoundPage p;
    p.check()->setChecked(true);
    p.pickAlert(index);
    QCOMPARE(p.room().alertArmed(), !played.isEmpty());
    p.click(p.previewAlert()); // a disabled button ignores the click
    QCOMPARE(p.alertSound.played, played);
    p.alertSound.played.clear();
    p.room().playAlertSound(); // the end of a countdown
    QCOMPARE(p.alertSound.played, played);
}

void TestSoundAlerts::choosingAFile()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.chooseFile(Chosen);
    QCOMPARE(p.dialogs.fileDialogs.size(), 1);
    QCOMPARE(p.dialogs.fileDialogs[0].filters, QStringList {"Plik dzwiekowy (*.wav *.mp3)"});
    QCOMPARE(p.dialogs.fileDialogs[0].directory, QString());
    QCOMPARE(p.edit()->text(), QString("dzwonek poranny.wav"));
    QCOMPARE(p.edit()->toolTip(), Chosen);
    QVERIFY(p.edit()->isEnabled());
    QVERIFY(p.previewFile()->isEnabled());
    QVERIFY(p.clear()->isEnabled());
    QVERIFY(p.room().soundFileReady());
    QCOMPARE(p.soundPlayer.commands, QStringList {"open " + Chosen});
    QVERIFY(p.soundPlayer.isOpen());
    QVERIFY(p.dialogs.shown.isEmpty());
    expectInvariants(p);
}

void TestSoundAlerts::cancelledChoiceKeepsTheEarlierOne()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.chooseFile(Chosen);
    p.chooseFile(std::nullopt);
    QCOMPARE(p.edit()->toolTip(), Chosen);
    QVERIFY(p.room().soundFileReady());
    QCOMPARE(p.soundPlayer.commands, QStringList {"open " + Chosen});
    QCOMPARE(p.soundPlayer.fileName(), Chosen);
}

void TestSoundAlerts::failedChoice_data()
{
    QTest::addColumn<bool>("chosenBefore");
    QTest::newRow("first choice") << false;
    QTest::newRow("after a ready file") << true;
}

// The open fails: the error box shows the player's text, the new name stays shown, nothing stays open, and
// the buttons and the ready mark are as they were.
void TestSoundAlerts::failedChoice()
{
    QFETCH(bool, chosenBefore);
    SoundPage p;
    p.check()->setChecked(true);
    if (chosenBefore)
        p.chooseFile(Chosen);
    p.soundPlayer.failingFiles = {Broken};
    p.chooseFile(Broken);
    QCOMPARE(p.dialogs.shown.size(), 1);
    QCOMPARE(p.dialogs.shown[0].text, "Cannot open " + Broken + ".");
    QCOMPARE(p.dialogs.shown[0].caption, p.app.title());
    QCOMPARE(p.dialogs.shown[0].icon, IDialogs::Icon::Error);
    QCOMPARE(p.edit()->text(), QString("zepsuty.mp3"));
    QCOMPARE(p.edit()->toolTip(), Broken);
    QVERIFY(p.edit()->isEnabled());
    QVERIFY(!p.soundPlayer.isOpen());
    QCOMPARE(p.previewFile()->isEnabled(), chosenBefore);
    QCOMPARE(p.clear()->isEnabled(), chosenBefore);
    QCOMPARE(p.room().soundFileReady(), chosenBefore);
    expectInvariants(p);
    if (chosenBefore) // the next end of a countdown tries the failed file and its error reaches the caller
        QVERIFY_THROWS_EXCEPTION(Exception, p.room().startSoundFile());
}

void TestSoundAlerts::previewPlaysAndStops()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.chooseFile(Chosen);
    p.soundPlayer.commands.clear();
    p.click(p.previewFile());
    QCOMPARE(p.previewFile()->text(), QString("Stop"));
    QVERIFY(p.soundPlayer.isPlaying());
    p.click(p.previewFile());
    QCOMPARE(p.previewFile()->text(), QString("Podglad"));
    QVERIFY(!p.soundPlayer.isPlaying());
    QCOMPARE(p.soundPlayer.commands, QStringList({"open " + Chosen, "play", "stop"}));
    QVERIFY(p.room().soundFileReady());
    expectInvariants(p);
}

void TestSoundAlerts::fileEndingByItselfKeepsStop()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.chooseFile(Chosen);
    p.click(p.previewFile());
    p.soundPlayer.finishPlaying();
    QCOMPARE(p.previewFile()->text(), QString("Stop"));
    p.soundPlayer.commands.clear();
    p.click(p.previewFile()); // plays again from the start
    QCOMPARE(p.soundPlayer.commands, QStringList({"open " + Chosen, "play"}));
    QCOMPARE(p.previewFile()->text(), QString("Stop"));
}

void TestSoundAlerts::clearWhilePlaying()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.pickAlert(1);
    p.chooseFile(Chosen);
    p.click(p.previewFile());
    p.soundPlayer.commands.clear();
    p.click(p.clear());
    QCOMPARE(p.soundPlayer.commands, QStringList({"stop", "close"}));
    QCOMPARE(p.previewFile()->text(), QString("Podglad"));
    expectNoFile(p);
    QVERIFY(p.room().alertArmed()); // the alert sound is another matter
    QCOMPARE(p.soundPlayer.fileName(), Chosen);
    QVERIFY(p.dialogs.shown.isEmpty());
}

void TestSoundAlerts::uncheckingWhilePlayingForgetsTheFile()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.pickAlert(5);
    p.chooseFile(Chosen);
    p.room().startSoundFile();
    p.soundPlayer.commands.clear();
    p.check()->setChecked(false);
    QCOMPARE(p.soundPlayer.commands, QStringList({"stop", "close"}));
    QCOMPARE(p.previewFile()->text(), QString("Podglad"));
    expectNoFile(p);
    QVERIFY(!p.room().alertArmed());
    QCOMPARE(p.combo()->currentIndex(), 5);
    p.check()->setChecked(true); // the alert comes back, the file has to be chosen again
    QVERIFY(p.room().alertArmed());
    expectNoFile(p, true);
}

void TestSoundAlerts::startSoundFile_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<ISoundPlayer::Error>("errorAfterOpen");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("ready") << true << ISoundPlayer::Error::None << QStringList({"open " + Chosen, "play"});
    QTest::newRow("nothing chosen") << false << ISoundPlayer::Error::None << QStringList();
    // The player opened but reported an error: the buttons are there, the file is not armed.
    QTest::newRow("opened with an error") << true << ISoundPlayer::Error::PlayFailed << QStringList();
}

void TestSoundAlerts::startSoundFile()
{
    QFETCH(bool, choose);
    QFETCH(ISoundPlayer::Error, errorAfterOpen);
    QFETCH(QStringList, commands);
    SoundPage p;
    p.check()->setChecked(true);
    p.soundPlayer.errorAfterOpen = errorAfterOpen;
    if (choose)
        p.chooseFile(Chosen);
    QCOMPARE(p.clear()->isEnabled(), choose);
    p.soundPlayer.commands.clear();
    p.room().startSoundFile();
    QCOMPARE(p.soundPlayer.commands, commands);
    QCOMPARE(p.previewFile()->text(), commands.isEmpty() ? QString("Podgląd") : QString("Stop"));
    QCOMPARE(p.room().soundFileReady(), !commands.isEmpty());
    expectInvariants(p);
}

void TestSoundAlerts::playErrorsAreNotShown()
{
    SoundPage p;
    p.check()->setChecked(true);
    p.pickAlert(2);
    p.alertSound.result = false; // no sound card
    p.click(p.previewAlert());
    QCOMPARE(p.alertSound.played, QList {AlertKind::Warning});
    QVERIFY(p.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestSoundAlerts)
#include "test_sound_alerts.moc"

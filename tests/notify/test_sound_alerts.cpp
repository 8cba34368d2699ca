/*
 * Drives a SoundAlerts room through bare Qt controls and checks what it asks of a faked alert
 * sound, a faked file player and faked dialogs. A test ticks the check box, picks an alert or
 * chooses a file, then reads back the controls, the list of player commands and the choices that
 * closing would save. The room has two independent halves: the alert of the combo box, which keeps
 * its index while the box is unticked, and the sound file, which is forgotten then. Answers for
 * the file dialog have to be queued before the click that opens it, and recorded commands are
 * cleared midway where a test looks at the later ones alone.
 */
#include "FakeDialogs.h"
#include "FakeSound.h"
#include "TestFiles.h"
#include "notify/SoundAlerts.h"
#include "platform/Application.h"
#include "platform/GlyphButton.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Chosen = QStringLiteral("/home/ewa/Muzyka/dzwonek poranny.wav");
const QString Broken = QStringLiteral("/home/ewa/Muzyka/zepsuty.mp3");

// The sound room alone, on bare controls as the page starts them.
struct SoundRoom {
    // Members are destroyed in reverse order, so the room goes first, then the fakes it refers to,
    // and the page last, which deletes the controls as its children.
    QWidget page;
    QCheckBox* check = new QCheckBox(QStringLiteral("Odtwórz dźwięk :"), &page);
    QComboBox* combo = new QComboBox(&page);
    GlyphButton* previewAlert = new GlyphButton(&page);
    QLabel* label = new QLabel(QStringLiteral("Z pliku :"), &page);
    QLineEdit* edit = new QLineEdit(QStringLiteral("Brak pliku"), &page);
    GlyphButton* choose = new GlyphButton(&page);
    GlyphButton* previewFile = new GlyphButton(&page);
    GlyphButton* clear = new GlyphButton(&page);
    FakeDialogs dialogs;
    FakeAlertSound alertSound;
    FakeSoundPlayer soundPlayer;
    Application app {dialogs};
    // Four of these controls are GlyphButtons, so swapping two of them in the list would still
    // compile and wire the wrong button.
    SoundAlerts room {{check, combo, previewAlert, label, edit, choose, previewFile, clear},
                      app,
                      alertSound,
                      soundPlayer,
                      dialogs,
                      &page};

    SoundRoom()
    {
        // The order matters: alertSound_data() ties each position, 0 to 5, to the kind of alert it
        // plays.
        combo->addItems({"Bez Dzwieku", "Gwiazdka", "Wykrzyknik", "Zatrzymanie krytyczne", "Pytanie", "Domyslny"});
        // Spelt with "ą", while the room writes "Podglad" after a stop. The tests use the
        // difference to tell a caption that was not touched from one that was put back.
        previewFile->setText(QStringLiteral("Podgląd"));
        for (QWidget* w : QWidgetList {combo, previewAlert, label, edit, choose, previewFile, clear})
            w->setEnabled(false);
        // A title of its own lets failedChoice() check that the error box takes its caption from
        // the application.
        app.setTitle(QStringLiteral("Odliczak"));
    }

    // The user picks an item of the combo box.
    void pickAlert(int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for the user's
        // choice, so it is emitted by hand. That also covers picking the item that is already
        // current, as with index 0 on a fresh room.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Near the left edge: a check box takes clicks on its box and caption only.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, {6, button->height() / 2}); }
    void chooseFile(const std::optional<QString>& path)
    {
        // The answer must be waiting before the click, because the dialog is asked for while the
        // click is handled. An empty optional stands for a cancelled dialog.
        dialogs.setNextFile(path);
        click(choose);
    }
    // What closing would save.
    NotificationChoices saved() const
    {
        // Starts from default choices, so whatever the room does not fill in keeps its default and
        // can be compared as a whole.
        NotificationChoices choices;
        room.collectChoices(choices);
        return choices;
    }
};

// What holds after every handler: a ready file has both buttons and its name shown.
void expectInvariants(const SoundRoom& r)
{
    // This holds one way: a file that is not ready may still have both buttons enabled, as after
    // an open that reported an error. A failed check leaves this helper, not the calling test,
    // which runs on but is marked as failed.
    if (r.room.soundFileReady()) {
        QVERIFY(r.previewFile->isEnabled());
        QVERIFY(r.clear->isEnabled());
        QCOMPARE(r.edit->text(), QFileInfo(r.edit->toolTip()).fileName());
    }
    // This one holds both ways, so the preview button can stand for the armed state.
    QCOMPARE(r.room.alertArmed(), r.previewAlert->isEnabled());
}

// The state "none": nothing chosen, nothing open. The edit follows the check box again when it is ticked.
void expectNoFile(const SoundRoom& r, bool editEnabled = false)
{
    // Looks at the state from four sides: the shown text and tooltip, the path to be saved, the
    // buttons, and the player, which must have let go of the file.
    QCOMPARE(r.edit->text(), QString("Brak pliku"));
    QCOMPARE(r.edit->toolTip(), QString());
    QCOMPARE(r.saved().soundFilePath, QString());
    QCOMPARE(r.edit->isEnabled(), editEnabled);
    QVERIFY(!r.previewFile->isEnabled());
    QVERIFY(!r.clear->isEnabled());
    QVERIFY(!r.room.soundFileReady());
    QVERIFY(!r.soundPlayer.isOpen());
}

} // namespace

// Qt Test runs the private slots one by one and calls a slot once for each row of its "_data"
// partner. Each test builds its own SoundRoom, so no state passes between them.
class TestSoundAlerts : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void checkBoxArmsBothSounds();
    void programMadeIndexRunsNothing();
    void restoredChoiceIsArmed();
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
    SoundRoom r;
    QVERIFY(!r.check->isChecked());
    QVERIFY(!r.combo->isEnabled());
    // Filling an empty combo box makes its first item current, so the room starts at "no sound"
    // and not at -1.
    QCOMPARE(r.combo->currentIndex(), 0);
    QVERIFY(!r.previewAlert->isEnabled());
    QVERIFY(!r.label->isEnabled());
    QVERIFY(!r.choose->isEnabled());
    expectNoFile(r);
    QVERIFY(!r.room.alertArmed());
    QVERIFY(r.soundPlayer.commands.isEmpty());
}

void TestSoundAlerts::checkBoxArmsBothSounds()
{
    SoundRoom r;
    r.click(r.check);
    for (QWidget* w : QWidgetList {r.combo, r.edit, r.choose, r.label})
        QVERIFY(w->isEnabled());
    QVERIFY(!r.previewAlert->isEnabled()); // "Bez Dzwieku"
    // Index 3 has to be picked while the box is ticked; the rest of the test follows this one
    // choice through unticking and ticking again.
    r.pickAlert(3);
    QVERIFY(r.room.alertArmed());
    expectInvariants(r);

    r.click(r.check);
    QVERIFY(!r.room.alertArmed());
    QVERIFY(!r.combo->isEnabled());
    QVERIFY(!r.choose->isEnabled());
    QCOMPARE(r.combo->currentIndex(), 3); // the choice stays
    expectNoFile(r);

    r.check->setChecked(true); // by the program: the same handler
    // Nothing was picked again: the kept index 3 is enough to arm the alert once the box is
    // ticked.
    QVERIFY(r.room.alertArmed());
    r.pickAlert(0);
    QVERIFY(!r.room.alertArmed());
    expectInvariants(r);
}

void TestSoundAlerts::programMadeIndexRunsNothing()
{
    SoundRoom r;
    r.check->setChecked(true);
    // The armed state changes when the user picks or the box is toggled, not when code moves the
    // index. So 4 set by code arms nothing, and after picking 2, a 0 set by code does not disarm.
    r.combo->setCurrentIndex(4);
    QVERIFY(!r.room.alertArmed());
    r.pickAlert(2);
    r.combo->setCurrentIndex(0);
    QVERIFY(r.room.alertArmed());
}

// The stored choice comes back as if just made: the item as if picked, the file (which is there) opened as
// if chosen; both are armed, and closing saves the same.
void TestSoundAlerts::restoredChoiceIsArmed()
{
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("dzwonek poranny.wav"));
    writeFile(file, "RIFF");
    SoundRoom r;
    NotificationChoices stored;
    stored.sound = true;
    stored.alertSound = 2;
    stored.soundFilePath = file;
    r.room.restoreChoices(stored);
    QVERIFY(r.check->isChecked());
    QVERIFY(r.combo->isEnabled());
    QCOMPARE(r.combo->currentIndex(), 2);
    QVERIFY(r.room.alertArmed());
    QCOMPARE(r.edit->text(), QString("dzwonek poranny.wav"));
    QCOMPARE(r.edit->toolTip(), file);
    QVERIFY(r.room.soundFileReady());
    // Restoring opens the file once and does not play it.
    QCOMPARE(r.soundPlayer.commands, QStringList {"open " + file});
    expectInvariants(r);
    QCOMPARE(r.saved(), stored);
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
    // -1 is the index of a combo box with nothing selected; it has to be as silent as item 0.
    QTest::newRow("no selection") << -1 << QList<AlertKind> {};
}

void TestSoundAlerts::alertSound()
{
    QFETCH(int, index);
    QFETCH(QList<AlertKind>, played);
    SoundRoom r;
    r.check->setChecked(true);
    r.pickAlert(index);
    // A row is armed exactly when it expects a sound, so indexes 0 and -1 must leave the room
    // unarmed.
    QCOMPARE(r.room.alertArmed(), !played.isEmpty());
    r.click(r.previewAlert); // a disabled button ignores the click
    QCOMPARE(r.alertSound.played, played);
    // Drops what the preview played, so the next comparison sees the end of a countdown alone.
    r.alertSound.played.clear();
    r.room.playAlertSound(); // the end of a countdown
    QCOMPARE(r.alertSound.played, played);
}

void TestSoundAlerts::choosingAFile()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.chooseFile(Chosen);
    QCOMPARE(r.dialogs.fileDialogs.size(), 1);
    QCOMPARE(r.dialogs.fileDialogs[0].filters, QStringList {"Plik dzwiekowy (*.wav *.mp3)"});
    QCOMPARE(r.dialogs.fileDialogs[0].directory, QString());
    QCOMPARE(r.edit->text(), QString("dzwonek poranny.wav"));
    QCOMPARE(r.edit->toolTip(), Chosen);
    QCOMPARE(r.saved().soundFilePath, Chosen);
    QVERIFY(r.edit->isEnabled());
    QVERIFY(r.previewFile->isEnabled());
    QVERIFY(r.clear->isEnabled());
    QVERIFY(r.room.soundFileReady());
    // Choosing opens the file at once, which is how a bad file shows up early, but playing waits
    // for a preview or the end.
    QCOMPARE(r.soundPlayer.commands, QStringList {"open " + Chosen});
    QVERIFY(r.soundPlayer.isOpen());
    QVERIFY(r.dialogs.shown.isEmpty());
    expectInvariants(r);
}

void TestSoundAlerts::cancelledChoiceKeepsTheEarlierOne()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.chooseFile(Chosen);
    r.chooseFile(std::nullopt);
    QCOMPARE(r.edit->toolTip(), Chosen);
    QVERIFY(r.room.soundFileReady());
    // Still the single open of the first choice: a cancelled dialog neither closes nor reopens the
    // file.
    QCOMPARE(r.soundPlayer.commands, QStringList {"open " + Chosen});
    QCOMPARE(r.soundPlayer.fileName(), Chosen);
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
    SoundRoom r;
    r.check->setChecked(true);
    if (chosenBefore)
        r.chooseFile(Chosen);
    r.soundPlayer.failingFiles = {Broken};
    r.chooseFile(Broken);
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.dialogs.shown[0].text, "Cannot open " + Broken + ".");
    QCOMPARE(r.dialogs.shown[0].caption, r.app.title());
    QCOMPARE(r.dialogs.shown[0].icon, IDialogs::Icon::Error);
    QCOMPARE(r.edit->text(), QString("zepsuty.mp3"));
    QCOMPARE(r.edit->toolTip(), Broken);
    QCOMPARE(r.saved().soundFilePath, Broken);
    QVERIFY(r.edit->isEnabled());
    // With a ready file before, that file is closed too, although the room still counts as ready.
    // The state and the player part here until the next start.
    QVERIFY(!r.soundPlayer.isOpen());
    QCOMPARE(r.previewFile->isEnabled(), chosenBefore);
    QCOMPARE(r.clear->isEnabled(), chosenBefore);
    QCOMPARE(r.room.soundFileReady(), chosenBefore);
    expectInvariants(r);
    if (chosenBefore) // the next end of a countdown tries the failed file and its error reaches the caller
        QVERIFY_THROWS_EXCEPTION(Exception, r.room.startSoundFile());
}

void TestSoundAlerts::previewPlaysAndStops()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.chooseFile(Chosen);
    // Drops the open made by choosing. The open expected below comes from the preview itself,
    // which opens the file again before each play.
    r.soundPlayer.commands.clear();
    r.click(r.previewFile);
    QCOMPARE(r.previewFile->text(), QString("Stop"));
    QVERIFY(r.soundPlayer.isPlaying());
    r.click(r.previewFile);
    QCOMPARE(r.previewFile->text(), QString("Podglad"));
    QVERIFY(!r.soundPlayer.isPlaying());
    QCOMPARE(r.soundPlayer.commands, QStringList({"open " + Chosen, "play", "stop"}));
    QVERIFY(r.room.soundFileReady());
    expectInvariants(r);
}

void TestSoundAlerts::fileEndingByItselfKeepsStop()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.chooseFile(Chosen);
    r.click(r.previewFile);
    // The file runs out without the room changing its caption, so the button says "Stop" while
    // nothing plays.
    r.soundPlayer.finishPlaying();
    QCOMPARE(r.previewFile->text(), QString("Stop"));
    r.soundPlayer.commands.clear();
    // The caption is the same as in previewPlaysAndStops(), yet this click plays instead of
    // stopping: what counts is whether the player is playing, not what the button says.
    r.click(r.previewFile); // plays again from the start
    QCOMPARE(r.soundPlayer.commands, QStringList({"open " + Chosen, "play"}));
    QCOMPARE(r.previewFile->text(), QString("Stop"));
}

void TestSoundAlerts::clearWhilePlaying()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.pickAlert(1);
    r.chooseFile(Chosen);
    r.click(r.previewFile);
    r.soundPlayer.commands.clear();
    r.click(r.clear);
    // A playing file is stopped before it is closed.
    QCOMPARE(r.soundPlayer.commands, QStringList({"stop", "close"}));
    QCOMPARE(r.previewFile->text(), QString("Podglad"));
    expectNoFile(r);
    QVERIFY(r.room.alertArmed()); // the alert sound is another matter
    // The player keeps the name after closing, so a remembered name does not mean that a file is
    // open.
    QCOMPARE(r.soundPlayer.fileName(), Chosen);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestSoundAlerts::uncheckingWhilePlayingForgetsTheFile()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.pickAlert(5);
    r.chooseFile(Chosen);
    // Starts the file as the end of a countdown does, so unticking must silence that as well as a
    // preview.
    r.room.startSoundFile();
    r.soundPlayer.commands.clear();
    r.check->setChecked(false);
    QCOMPARE(r.soundPlayer.commands, QStringList({"stop", "close"}));
    QCOMPARE(r.previewFile->text(), QString("Podglad"));
    expectNoFile(r);
    QVERIFY(!r.room.alertArmed());
    QCOMPARE(r.combo->currentIndex(), 5);
    r.check->setChecked(true); // the alert comes back, the file has to be chosen again
    QVERIFY(r.room.alertArmed());
    expectNoFile(r, true);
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
    SoundRoom r;
    r.check->setChecked(true);
    // Set before choosing, because the file is opened during the choice and the error is looked at
    // then.
    r.soundPlayer.errorAfterOpen = errorAfterOpen;
    if (choose)
        r.chooseFile(Chosen);
    QCOMPARE(r.clear->isEnabled(), choose);
    r.soundPlayer.commands.clear();
    // Without a ready file this returns quietly: no command reaches the player and no exception is
    // thrown.
    r.room.startSoundFile();
    QCOMPARE(r.soundPlayer.commands, commands);
    QCOMPARE(r.previewFile->text(), commands.isEmpty() ? QString("Podgląd") : QString("Stop"));
    // In the row with an error the clear button is enabled, but the file is not ready, so the
    // command list stays empty.
    QCOMPARE(r.room.soundFileReady(), !commands.isEmpty());
    expectInvariants(r);
}

void TestSoundAlerts::playErrorsAreNotShown()
{
    SoundRoom r;
    r.check->setChecked(true);
    r.pickAlert(2);
    // The fake still records the kind it was asked for, so the test can tell a failed play from
    // one that was not tried.
    r.alertSound.result = false; // no sound card
    r.click(r.previewAlert);
    QCOMPARE(r.alertSound.played, QList {AlertKind::Warning});
    QVERIFY(r.dialogs.shown.isEmpty());
}

// The class with Q_OBJECT lives in a source file, so its generated moc code has to be included
// below it.
QTEST_MAIN(TestSoundAlerts)
#include "test_sound_alerts.moc"

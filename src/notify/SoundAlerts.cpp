/*
 * Connects the sound controls to the alert sound and the file player, and keeps two separate
 * states: whether the alert is armed and whether a sound file is ready. The check box drives both:
 * ticking it reads the combo box again, unticking it disarms the alert and clears the file. A file
 * reaches the player through takeSoundFile(), whether it was picked in the dialog or comes from
 * stored choices. The chosen path is set only in setSoundFilePath(), so the edit shows what
 * collectChoices() will save. applyChoices() lets an Exception out, while restoreChoices() catches
 * it and remembers the path.
 */
#include "notify/SoundAlerts.h"

#include "notify/ChosenFile.h"
#include "platform/AlertSound.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/GlyphButton.h"
#include "platform/SoundPlayer.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString PreviewCaption = QStringLiteral("Podglad");
const QString StopCaption = QStringLiteral("Stop");
} // namespace

SoundAlerts::SoundAlerts(const Controls& controls, Application& app, IAlertSound& alertSound, ISoundPlayer& soundPlayer,
                         IDialogs& dialogs, QWidget* window)
    : QObject(window),
      m_controls(controls),
      m_alertSound(alertSound),
      m_soundPlayer(soundPlayer),
      m_dialogs(dialogs),
      m_window(window)
{
    app.bind(controls.soundCheck, &QCheckBox::toggled, this, &SoundAlerts::onSoundToggled);
    // A user's pick only: an index set by the program runs nothing.
    app.bind(controls.alertSoundCombo, &QComboBox::activated, this, &SoundAlerts::followAlertSoundCombo);
    // bindClick() also stores the handler as the button's click action, so performClick() on the
    // preview and clear buttons runs the same code as a user's click.
    app.bindClick(controls.previewAlertButton, [this] { playAlertSound(); });
    app.bindClick(controls.chooseSoundFileButton, [this] { onChooseSoundFileClicked(); });
    app.bindClick(controls.previewSoundFileButton, [this] { toggleSoundFilePreview(); });
    app.bindClick(controls.clearSoundFileButton, [this] { clearSoundFile(); });
    setSoundFilePath(QString());
    setAlertArmed(false);
}

void SoundAlerts::onSoundToggled()
{
    const bool armed = m_controls.soundCheck->isChecked();
    m_controls.alertSoundCombo->setEnabled(armed);
    m_controls.soundFileEdit->setEnabled(armed);
    m_controls.chooseSoundFileButton->setEnabled(armed);
    m_controls.soundFileLabel->setEnabled(armed);
    if (armed) {
        // The combo box keeps its item while disabled, so ticking the box again over item 2 arms
        // the alert at once.
        followAlertSoundCombo();
    } else {
        setAlertArmed(false);
        m_controls.clearSoundFileButton->performClick();
    }
}

// Item 0 and an empty selection (-1) both disarm.
void SoundAlerts::followAlertSoundCombo() { setAlertArmed(m_controls.alertSoundCombo->currentIndex() > 0); }

// The preview button is enabled exactly while the alert is armed.
void SoundAlerts::setAlertArmed(bool armed)
{
    m_alertArmed = armed;
    m_controls.previewAlertButton->setEnabled(armed);
}

void SoundAlerts::playAlertSound()
{
    static constexpr AlertKind kinds[]
        = {AlertKind::Information, AlertKind::Warning, AlertKind::Error, AlertKind::Question, AlertKind::Default};
    // Item 0 is "Bez Dzwieku"; no selection plays nothing either.
    const int index = m_controls.alertSoundCombo->currentIndex();
    // Item 1 plays kinds[0], Information, and item 5 plays kinds[4], Default; the bounds keep the
    // index inside the array.
    if (index >= 1 && index <= 5)
        m_alertSound.play(kinds[index - 1]);
}

void SoundAlerts::onChooseSoundFileClicked()
{
    const auto path = m_dialogs.openFile(m_window, {QStringLiteral("Plik dzwiekowy (*.wav *.mp3)")}, {});
    // Without a path the earlier file and its state stay untouched.
    if (path)
        takeSoundFile(*path);
}

void SoundAlerts::takeSoundFile(const QString& path)
{
    m_soundPlayer.setFileName(path);
    m_controls.soundFileEdit->setEnabled(true);
    setSoundFilePath(path);
    // A file that does not open ends the choice here: its name stays shown, the earlier marks stay.
    m_soundPlayer.open();
    m_controls.previewSoundFileButton->setEnabled(true);
    m_controls.clearSoundFileButton->setEnabled(true);
    // Reached only when open() returns without throwing. An error that the player merely records
    // leaves the file not ready, and startSoundFile() then plays nothing.
    m_soundFileReady = m_soundPlayer.error() == ISoundPlayer::Error::None;
}

void SoundAlerts::toggleSoundFilePreview()
{
    if (m_soundPlayer.isPlaying()) {
        m_controls.previewSoundFileButton->setText(PreviewCaption);
        m_soundPlayer.stop();
    } else {
        playSoundFile();
    }
}

void SoundAlerts::clearSoundFile()
{
    // Stopping by way of the button also puts its caption back to PreviewCaption; it has to come
    // before the button is disabled below.
    if (m_soundPlayer.isPlaying())
        m_controls.previewSoundFileButton->performClick();
    m_soundPlayer.close();
    setSoundFilePath(QString());
    m_controls.soundFileEdit->setEnabled(false);
    m_soundFileReady = false;
    m_controls.previewSoundFileButton->setEnabled(false);
    m_controls.clearSoundFileButton->setEnabled(false);
}

void SoundAlerts::startSoundFile()
{
    if (m_soundFileReady)
        playSoundFile();
}

// Opens the file again, so that it plays from its start.
void SoundAlerts::playSoundFile()
{
    m_soundPlayer.open();
    m_soundPlayer.play();
    m_controls.previewSoundFileButton->setText(StopCaption);
}

void SoundAlerts::restoreChoices(const NotificationChoices& choices)
{
    try {
        applyChoices(choices);
    } catch (const Exception& e) {
        setSoundFilePath(QString());
        reportUnusedRememberedFile(choices.soundFilePath, e.message());
        // Set last, because setSoundFilePath() above clears it.
        m_unusedRememberedPath = choices.soundFilePath;
    }
}

// Unticked first, the box lets go of a file chosen before.
void SoundAlerts::applyChoices(const NotificationChoices& choices)
{
    m_controls.soundCheck->setChecked(false);
    // The box emits toggled only on a change: one that was ticked and stays ticked would run no
    // handler without the step through unticked.
    m_controls.soundCheck->setChecked(choices.sound);
    if (!choices.sound)
        return;
    // An index beyond the items leaves none selected; no handler runs.
    const bool known = choices.alertSound >= 0 && choices.alertSound < m_controls.alertSoundCombo->count();
    // With 6 items a stored 9 becomes -1, and the call below then disarms the alert.
    m_controls.alertSoundCombo->setCurrentIndex(known ? choices.alertSound : -1);
    followAlertSoundCombo();
    const QString& path = choices.soundFilePath;
    if (path.isEmpty())
        return;
    // An empty text means no problem. The check comes before the player is given the new name.
    if (const QString problem = regularFileProblem(path); !problem.isEmpty())
        throw Exception(problem);
    takeSoundFile(path);
}

void SoundAlerts::collectChoices(NotificationChoices& choices) const
{
    choices.sound = m_controls.soundCheck->isChecked();
    choices.alertSound = m_controls.alertSoundCombo->currentIndex();
    // At most one of the two paths is filled, since setting the chosen path empties the remembered
    // one.
    choices.soundFilePath = m_soundFilePath.isEmpty() ? m_unusedRememberedPath : m_soundFilePath;
}

void SoundAlerts::setSoundFilePath(const QString& path)
{
    m_soundFilePath = path;
    m_unusedRememberedPath.clear();
    showChosenFile(m_controls.soundFileEdit, m_soundFilePath, QStringLiteral("Brak pliku"));
}

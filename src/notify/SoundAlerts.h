#pragma once

#include <QObject>
#include <QString>

struct NotificationChoices;
class Application;
class GlyphButton;
class IAlertSound;
class IDialogs;
class ISoundPlayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// The two sounds at the end of a countdown: one of the desktop's alert sounds, chosen in the combo box and
// tried with its preview button, and a sound file, chosen, tried, stopped and forgotten with three buttons.
// The check box arms both.
class SoundAlerts : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* soundCheck;
        QComboBox* alertSoundCombo;
        GlyphButton* previewAlertButton;
        QLabel* soundFileLabel;
        QLineEdit* soundFileEdit;
        GlyphButton* chooseSoundFileButton;
        GlyphButton* previewSoundFileButton;
        GlyphButton* clearSoundFileButton;
    };
    // `window` is the main window, the owner of the file dialog.
    SoundAlerts(const Controls& controls, Application& app, IAlertSound& alertSound, ISoundPlayer& soundPlayer,
                IDialogs& dialogs, QWidget* window);

    // The alert sound is armed by a user's pick of an item but "Bez Dzwieku" or by ticking the box over such
    // an item; it is disarmed by "Bez Dzwieku" or by unticking. Its preview button is enabled exactly then.
    bool alertArmed() const { return m_alertArmed; }
    // A sound file was chosen and opened without error.
    bool soundFileReady() const { return m_soundFileReady; }

    // The remembered choice comes back armed, as if just made: the stored item as if picked, the file as if
    // chosen, when it is a regular file that the player opens. A file that is not is shown as none, and saved
    // again until another choice is made (it may be on a drive that is not there yet).
    void restoreChoices(const NotificationChoices& choices);
    // A choice asked for from outside, in place of the page's: the same, but a file that is not a regular file
    // or that the player does not open throws Exception with the reason, its name left shown.
    void applyChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

    void onSoundToggled();
    // The alert follows the combo box: armed for every item but "Bez Dzwieku".
    void followAlertSoundCombo();
    // Plays the selected alert sound and returns at once (the preview button's click and the end of a countdown).
    void playAlertSound();
    void onChooseSoundFileClicked();
    // Plays the chosen file from its start, or stops it while it plays.
    void toggleSoundFilePreview();
    // Stops and forgets the chosen file.
    void clearSoundFile();
    // The end of a countdown: plays the ready file, which the preview button then stops.
    void startSoundFile();

private:
    void setAlertArmed(bool armed);
    // Shows the file and opens it; a file that does not open throws, its name left shown.
    void takeSoundFile(const QString& path);
    // Keeps the path (empty: none) and shows it in the edit.
    void setSoundFilePath(const QString& path);
    void playSoundFile();

    Controls m_controls;
    IAlertSound& m_alertSound;
    ISoundPlayer& m_soundPlayer;
    IDialogs& m_dialogs;
    QWidget* m_window;
    QString m_soundFilePath;
    // A remembered file that start-up could not use: saved again while nothing else is chosen.
    QString m_unusedRememberedPath;
    bool m_alertArmed = false;
    bool m_soundFileReady = false;
};

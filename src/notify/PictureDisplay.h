#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct NotificationChoices;
class Application;
class GlyphButton;
class IDialogs;
class PictureWindow;
class QCheckBox;
class QLineEdit;
class QWidget;

// The picture at the end of a countdown: a check box arms it, a button chooses the file (its name in the
// edit, its full path in the edit's tooltip), and the preview button shows it over the whole screen. A
// file chosen (or remembered and found) arms the picture for the end of a countdown, and enables the preview button.
class PictureDisplay : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* pictureCheck;
        QLineEdit* pictureFileEdit;
        GlyphButton* choosePictureButton;
        GlyphButton* previewPictureButton;
    };

    // `window` is the main window: the owner of this object and of the picture dialog.
    PictureDisplay(const Controls& controls, Application& app, IDialogs& dialogs, QWidget* window);
    // Picture windows still open are destroyed with the program.
    ~PictureDisplay() override;

    // A file was chosen, or restored, since the check box was last ticked.
    bool pictureArmed() const { return m_pictureArmed; }
    // Reads the chosen file and shows it in a new picture window. A file that cannot be read throws
    // Exception and shows no window.
    void showPicture();

    // The remembered choice comes back armed, as if just chosen, when the file passes the check of its
    // kind's header; a file that does not is shown as none, and saved again until another choice is made
    // (it may be on a drive that is not there yet).
    void restoreChoices(const NotificationChoices& choices);
    // A choice asked for from outside, in place of the page's: the same, but a file that fails the check
    // throws Exception with the reason, the box ticked and no file chosen.
    void applyChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

    void onPictureToggled();
    void onChoosePictureClicked();

private:
    // Keeps the path (empty: none) and shows it in the edit.
    void setPicturePath(const QString& path);
    void setPictureArmed(bool armed);
    // Arms the picture with the file; it is read when it is shown.
    void takePicture(const QString& path);

    Controls m_controls;
    IDialogs& m_dialogs;
    QWidget* m_window;
    QString m_picturePath;
    // A remembered file that start-up could not use: saved again while nothing else is chosen.
    QString m_unusedRememberedPath;
    bool m_pictureArmed = false;
    QList<QPointer<PictureWindow>> m_pictureWindows;
};

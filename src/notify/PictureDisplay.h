#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

struct NotificationChoices;
class Application;
class GlyphButton;
class IDialogs;
class PictureWindow;
class QCheckBox;
class QLineEdit;
class QWidget;

// The picture at the end of a countdown: a check box arms it, a button chooses the file (its name in the
// edit, its full path in the edit's tooltip), and the preview button shows it over the whole screen. The
// preview button's enabled state is what arms the picture for the end of a countdown.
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

    bool pictureArmed() const;
    // Reads the chosen file and shows it in a new picture window. A file that cannot be read throws
    // Exception and shows no window.
    void showPicture();

    // The remembered choice comes back for show only: the file must be chosen again to be shown.
    void restoreChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

    void onPictureToggled();
    void onChoosePictureClicked();

private:
    Controls m_controls;
    IDialogs& m_dialogs;
    QWidget* m_window;
    QList<QPointer<PictureWindow>> m_pictureWindows;
};

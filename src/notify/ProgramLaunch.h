#pragma once

#include <QObject>
#include <QString>

struct NotificationChoices;
class Application;
class GlyphButton;
class IDesktop;
class IDialogs;
class QCheckBox;
class QLineEdit;
class QWidget;

// Starting a program (or opening any file) at the end of a countdown: a check box arms the choice, a
// button chooses the file, whose name the edit shows (its full path in the tooltip).
class ProgramLaunch : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* programCheck;
        QLineEdit* programFileEdit;
        GlyphButton* chooseProgramButton;
    };

    // `window` is the main window, the owner of the file dialog.
    ProgramLaunch(const Controls& controls, Application& app, IDialogs& dialogs, IDesktop& desktop, QWidget* window);

    void onProgramToggled();
    void onChooseProgramClicked();
    // A file was chosen, or restored, since the check box was last ticked.
    bool programChosen() const { return m_programChosen; }
    // The end of a countdown: starts the file chosen since the check box was last ticked, if any; throws
    // Exception when the desktop cannot start it.
    void runChosenProgram();

    // The remembered choice comes back armed, as if just chosen, when a regular file stands there (a program
    // is started, any other file opened); otherwise it is shown as none, and saved again until another
    // choice is made (it may be on a drive that is not there yet).
    void restoreChoices(const NotificationChoices& choices);
    // A choice asked for from outside, in place of the page's: the same, but a file that is not a regular file
    // throws Exception with the reason, the box ticked and no file chosen.
    void applyChoices(const NotificationChoices& choices);
    void collectChoices(NotificationChoices& choices) const;

private:
    // Keeps the path (empty: none) and shows it in the edit.
    void setProgramPath(const QString& path);
    void takeProgram(const QString& path);

    Controls m_controls;
    IDialogs& m_dialogs;
    IDesktop& m_desktop;
    QWidget* m_window;
    QString m_programPath;
    // A remembered file that start-up could not use: saved again while nothing else is chosen.
    QString m_unusedRememberedPath;
    bool m_programChosen = false;
};

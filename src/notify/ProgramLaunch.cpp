/*
 * Keeps the file to start at the end of a countdown, with the check box as its switch. Choosing or
 * restoring goes through takeProgram, which stores the path and then sets the flag that
 * runChosenProgram tests; unticking clears both. A remembered file that cannot be used is kept
 * aside, so collectChoices can save it again.
 */
#include "notify/ProgramLaunch.h"

#include "notify/ChosenFile.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FileDescriptor.h"
#include "platform/GlyphButton.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QLineEdit>

ProgramLaunch::ProgramLaunch(const Controls& controls, Application& app, IDialogs& dialogs, IDesktop& desktop,
                             QWidget* window)
    : QObject(window), m_controls(controls), m_dialogs(dialogs), m_desktop(desktop), m_window(window)
{
    app.bind(controls.programCheck, &QCheckBox::toggled, this, &ProgramLaunch::onProgramToggled);
    app.bindClick(controls.chooseProgramButton, [this] { onChooseProgramClicked(); });
    // No toggled signal comes at construction, so the edit is given its text for no program here.
    setProgramPath(QString());
}

void ProgramLaunch::onProgramToggled()
{
    const bool armed = m_controls.programCheck->isChecked();
    m_controls.programFileEdit->setEnabled(armed);
    m_controls.chooseProgramButton->setEnabled(armed);
    if (!armed) {
        m_programChosen = false;
        setProgramPath(QString());
    }
}

void ProgramLaunch::onChooseProgramClicked()
{
    // Programs on Linux have no extension of their own: every file can be chosen.
    const auto path = m_dialogs.openFile(
        m_window, {QStringLiteral("Plik wykonywalny (*.exe *.com *.bat)"), QStringLiteral("Wszystkie pliki (*)")},
        QStringLiteral("/"));
    // Without a path from the dialog the earlier choice stays.
    if (path)
        takeProgram(*path);
}

void ProgramLaunch::takeProgram(const QString& path)
{
    setProgramPath(path);
    m_programChosen = true;
}

void ProgramLaunch::runChosenProgram()
{
    // The flag is tested first, so with nothing chosen the desktop is not called and nothing is
    // thrown.
    if (m_programChosen && !m_desktop.startFile(m_programPath))
        throw Exception(QStringLiteral("%1: the desktop cannot start it").arg(m_programPath));
}

void ProgramLaunch::restoreChoices(const NotificationChoices& choices)
{
    try {
        applyChoices(choices);
    } catch (const Exception& e) {
        reportUnusedRememberedFile(choices.programPath, e.message());
        // Comes after applyChoices, whose unticking can clear this field through setProgramPath.
        m_unusedRememberedPath = choices.programPath;
    }
}

// Unticked first, the box lets go of a file chosen before.
void ProgramLaunch::applyChoices(const NotificationChoices& choices)
{
    m_controls.programCheck->setChecked(false);
    m_controls.programCheck->setChecked(choices.program);
    const QString& path = choices.programPath;
    if (!choices.program || path.isEmpty())
        return;
    if (const QString problem = regularFileProblem(path); !problem.isEmpty())
        throw Exception(problem);
    takeProgram(path);
}

void ProgramLaunch::collectChoices(NotificationChoices& choices) const
{
    choices.program = m_controls.programCheck->isChecked();
    choices.programPath = m_programPath.isEmpty() ? m_unusedRememberedPath : m_programPath;
}

void ProgramLaunch::setProgramPath(const QString& path)
{
    m_programPath = path;
    // Every change of path, even to none, drops the remembered file, so unticking the box also
    // gives it up.
    m_unusedRememberedPath.clear();
    showChosenFile(m_controls.programFileEdit, m_programPath, QStringLiteral("Brak programu"));
}

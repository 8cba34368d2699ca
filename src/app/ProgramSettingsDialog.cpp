#include "app/ProgramSettingsDialog.h"

#include "platform/Application.h"
#include "settings/AutostartEntry.h"
#include "settings/TimerSettings.h"

ProgramSettingsDialog::ProgramSettingsDialog(QWidget* owner, Application& app, const QString& settingsDir,
                                             AutostartEntry& autostart, const QString& programPath)
    : QDialog(owner), m_app(app), m_settingsDir(settingsDir), m_autostart(autostart), m_programPath(programPath)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_app.bind(okButton, &QPushButton::clicked, this, &ProgramSettingsDialog::onOkClicked);
    m_app.bind(cancelButton, &QPushButton::clicked, this, &ProgramSettingsDialog::onCancelClicked);
    // An unreadable autostart entry is shown, and the dialog still opens with what could be read.
    m_app.guard([this] { loadProgramSettings(); });
}

void ProgramSettingsDialog::loadProgramSettings()
{
    const StartUpSettings settings = loadStartUpSettings(m_settingsDir);
    updateOnStartCheck->setChecked(settings.checkForUpdate);
    rememberNotificationsCheck->setChecked(settings.notifications.has_value());
    if (m_autostart.hasPlace())
        autostartCheck->setChecked(m_autostart.startsProgram(m_programPath));
}

void ProgramSettingsDialog::onOkClicked()
{
    // Turned on, the remembering writes the section when the main window closes; turned off, it erases the
    // section now.
    const bool remember = rememberNotificationsCheck->isChecked();
    saveProgramSettings(m_settingsDir, updateOnStartCheck->isChecked(), remember);
    m_saveNotificationOnClose = remember;
    // Without a configuration folder there is no place for the entry: nothing to change there.
    if (m_autostart.hasPlace()) {
        if (autostartCheck->isChecked()) {
            if (!m_autostart.startsProgram(m_programPath))
                m_autostart.write(m_programPath);
        } else if (m_autostart.exists()) {
            m_autostart.remove();
        }
    }
    close();
}

void ProgramSettingsDialog::onCancelClicked() { close(); }

void ProgramSettingsDialog::showEvent(QShowEvent* event)
{
    // The client area centred over the main window; the window system puts its frame around it.
    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect over = main->geometry();
        setGeometry(
            QRect(over.topLeft() + QPoint((over.width() - width()) / 2, (over.height() - height()) / 2), size()));
    }
    QDialog::showEvent(event);
}

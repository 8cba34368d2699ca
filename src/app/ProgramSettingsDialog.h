#pragma once

#include "ui_ProgramSettingsDialog.h"

#include <QDialog>

#include <optional>

class Application;
class AutostartEntry;

// The program settings dialog: the three program-wide switches, read afresh for each showing and applied
// only by "OK". The update check lives in timer.ini, the remembering of the notification choices in the
// section "Powiadomienie" and in the main window's choice to save it at closing, the start at logon in the
// autostart entry.
class ProgramSettingsDialog : public QDialog, public Ui::ProgramSettingsDialog {
    Q_OBJECT
public:
    // `programPath` is the program the autostart entry starts.
    ProgramSettingsDialog(QWidget* owner, Application& app, const QString& settingsDir, AutostartEntry& autostart,
                          const QString& programPath);

    // Whether the main window is to save the notification choices when it closes: set once "OK" has saved
    // the switches, none otherwise.
    std::optional<bool> saveNotificationOnClose() const { return m_saveNotificationOnClose; }

    void loadProgramSettings();
    void onOkClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application& m_app;
    QString m_settingsDir;
    AutostartEntry& m_autostart;
    QString m_programPath;
    std::optional<bool> m_saveNotificationOnClose;
};

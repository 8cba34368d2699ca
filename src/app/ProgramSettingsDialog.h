#pragma once

#include "ui_ProgramSettingsDialog.h"

#include <QDialog>

class Application;
class AutostartEntry;

// The program settings dialog: the three program-wide switches, read afresh for each showing and applied
// only by "OK". The update check lives in timer.ini, the remembering of the notification choices in the
// section "Powiadomienie" together with the main window's flag, the start at logon in the autostart entry.
class ProgramSettingsDialog : public QDialog, public Ui::ProgramSettingsDialog {
    Q_OBJECT
public:
    // `saveNotificationOnClose` is the main window's flag; `exeName` the program the autostart entry starts.
    ProgramSettingsDialog(QWidget* owner, Application& app, const QString& settingsDir, bool& saveNotificationOnClose,
                          AutostartEntry& autostart, const QString& exeName);

    void loadProgramSettings();
    void onOkClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application& m_app;
    QString m_settingsDir;
    bool& m_saveNotificationOnClose;
    AutostartEntry& m_autostart;
    QString m_exeName;
};

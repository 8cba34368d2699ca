#pragma once

#include <QDialog>

// The program settings dialog: created for each showing by the title bar's settings image.
class ProgramSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgramSettingsDialog(QWidget* owner);
};

#pragma once

#include "settings/TextSettings.h"

#include <QDialog>

#include <memory>

class Application;
class IDialogs;
class QPlainTextEdit;

namespace Ui {
class TextSettingsDialog;
}

// The lines of a multi-line edit as it displays them: a line that the edit wraps counts once per row, and
// a last row that is empty (after a final line break) is not a line.
QStringList displayedLines(const QPlainTextEdit* edit);

// The dialog that edits tekst.ini: the message lines, their font and colour, and the background, with a
// live preview. "OK" writes all ten keys and closes; "Anuluj" and the close button close without
// writing. It destroys itself when it closes.
class TextSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `path` is tekst.ini's full path. The dialog belongs to no window (so it takes no style of the main
    // window's); it is centred over `mainWindow` when shown.
    TextSettingsDialog(const QString& path, Application& app, IDialogs& dialogs, QWidget* mainWindow);
    ~TextSettingsDialog() override;

    void onMessageTextChanged();
    void onFontClicked();
    void onBackgroundColorClicked();
    // Writes the file, then closes; a refused write throws and leaves the dialog open.
    void onOkClicked();
    void onCancelClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadTextSettings();
    void showLook();

    std::unique_ptr<Ui::TextSettingsDialog> m_ui;
    QString m_path;
    IDialogs& m_dialogs;
    QWidget* m_mainWindow;
    TextSettings m_look; // everything but the lines, which the edit holds
};

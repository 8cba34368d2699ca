/*
 * Edits the settings file through a working copy, m_look, and a text edit that holds the message
 * lines. The constructor loads both; the font and colour handlers change m_look and call
 * showLook() to refresh the preview. Only onOkClicked() joins look and lines again and writes
 * them, so any other way of closing drops the changes.
 */
#include "notify/TextSettingsDialog.h"

#include "notify/MessageFont.h"
#include "notify/StoredColors.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "ui_TextSettingsDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

QStringList displayedLines(const QPlainTextEdit* edit)
{
    QStringList lines;
    const QTextDocument* document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        document->documentLayout()->blockBoundingRect(block); // lays the block out at the edit's width
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines.append(block.text());
            continue;
        }
        // A block of 10 characters wrapped at the sixth gives two lines, mid(0, 6) and mid(6, 4).
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine row = layout->lineAt(i);
            lines.append(block.text().mid(row.textStart(), row.textLength()));
        }
    }
    // Only one empty row is dropped: "a" followed by two breaks gives "a" and "". An empty edit
    // gives no lines at all.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

TextSettingsDialog::TextSettingsDialog(const QString& path, Application& app, IDialogs& dialogs, QWidget* mainWindow)
    : QDialog(nullptr),
      m_ui(std::make_unique<Ui::TextSettingsDialog>()),
      m_path(path),
      m_dialogs(dialogs),
      m_mainWindow(mainWindow)
{
    m_ui->setupUi(this);
    QFont windowFont = messageFont(TextSettings {}); // the design font, 11 pixels high
    windowFont.setPixelSize(11);
    setFont(windowFont);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The dialog must therefore be created with new, and not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    loadTextSettings();

    // Bound after loading, which is why loadTextSettings() fills the preview text itself.
    app.bind(m_ui->messageEdit, &QPlainTextEdit::textChanged, this, &TextSettingsDialog::onMessageTextChanged);
    app.bind(m_ui->fontButton, &QPushButton::clicked, this, &TextSettingsDialog::onFontClicked);
    app.bind(m_ui->backgroundColorButton, &ColorSwatch::clicked, this, &TextSettingsDialog::onBackgroundColorClicked);
    app.bind(m_ui->okButton, &QPushButton::clicked, this, &TextSettingsDialog::onOkClicked);
    app.bind(m_ui->cancelButton, &QPushButton::clicked, this, &TextSettingsDialog::onCancelClicked);
}

TextSettingsDialog::~TextSettingsDialog() = default;

void TextSettingsDialog::showEvent(QShowEvent* event)
{
    // With the main window's centre at (500, 400), a dialog of 300 x 200 has its own centre at
    // (149, 99) and moves to (351, 301).
    if (m_mainWindow)
        move(m_mainWindow->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TextSettingsDialog::loadTextSettings()
{
    m_look = readTextSettings(m_path, TextSettings {});
    m_ui->messageEdit->setPlainText(m_look.lines.join(u'\n'));
    m_look.lines.clear();
    showLook();
    onMessageTextChanged();
}

// The preview and the colour button show the chosen look.
void TextSettingsDialog::showLook()
{
    // The colours go to the preview widgets and not to the dialog, so palette() keeps the system
    // colours that stored colours are looked up in.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, colorOf(m_look.background, palette()));
    colors.setColor(QPalette::WindowText, colorOf(m_look.fontColor, palette()));
    m_ui->previewPanel->setPalette(colors);
    m_ui->previewLabel->setPalette(colors);
    m_ui->previewLabel->setFont(messageFont(m_look));
    m_ui->backgroundColorButton->setColor(colors.color(QPalette::Window));
}

void TextSettingsDialog::onMessageTextChanged()
{
    const QString text = m_ui->messageEdit->toPlainText();
    // The placeholder appears in the preview only; the edit stays empty, and so do the saved
    // lines.
    m_ui->previewLabel->setText(text.isEmpty() ? QStringLiteral("Brak tekstu") : text);
}

void TextSettingsDialog::onFontClicked()
{
    const QPalette& colors = palette(); // the system colours
    const FontChoice current {messageFont(m_look), colorOf(m_look.fontColor, colors)};
    const std::optional<FontChoice> chosen = m_dialogs.chooseFont(this, current);
    if (!chosen)
        return;
    setMessageFont(m_look, chosen->font);
    // Accepting the dialog with the colour unchanged keeps a system colour as an index, so it goes
    // on following the palette.
    m_look.fontColor = storedColorOf(chosen->color, m_look.fontColor, colors);
    showLook();
}

void TextSettingsDialog::onBackgroundColorClicked()
{
    const QPalette& colors = palette(); // the system colours
    const std::optional<QColor> chosen = m_dialogs.chooseColor(this, colorOf(m_look.background, colors));
    if (!chosen)
        return;
    m_look.background = storedColorOf(*chosen, m_look.background, colors);
    showLook();
}

void TextSettingsDialog::onOkClicked()
{
    TextSettings settings = m_look;
    // Wrapped rows are saved as separate lines, so they come back as real line breaks at the next
    // loading.
    settings.lines = displayedLines(m_ui->messageEdit);
    writeTextSettings(m_path, settings);
    close();
}

void TextSettingsDialog::onCancelClicked() { close(); }

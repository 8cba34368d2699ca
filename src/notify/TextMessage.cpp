/*
 * Arms the text message from its check box, opens its settings dialog and shows the message in
 * windows of their own. The settings file links the two: the dialog writes it and
 * showTextMessage() reads it afresh, so no text is held here. Both build its path when called, so
 * setSettingsFolder() must have run before either.
 */
#include "notify/TextMessage.h"

#include "notify/TextMessageWindow.h"
#include "notify/TextSettingsDialog.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/GlyphButton.h"
#include "settings/TextSettings.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QFileInfo>

TextMessage::TextMessage(const Controls& controls, Application& app, IDialogs& dialogs, QWidget* window)
    : QObject(window), m_controls(controls), m_app(app), m_dialogs(dialogs), m_window(window)
{
    app.bind(m_controls.textMessageCheck, &QCheckBox::toggled, this, &TextMessage::onTextMessageToggled);
    app.bindClick(m_controls.textSettingsButton, [this] { onTextSettingsClicked(); });
}

TextMessage::~TextMessage()
{
    // A window that has already destroyed itself has left a null QPointer, and deleting null does
    // nothing.
    for (const QPointer<TextMessageWindow>& window : std::as_const(m_messageWindows))
        delete window.data();
}

bool TextMessage::textMessageArmed() const { return m_controls.textMessageCheck->isChecked(); }

void TextMessage::onTextMessageToggled()
{
    m_controls.textSettingsButton->setEnabled(m_controls.textMessageCheck->isChecked());
}

void TextMessage::onTextSettingsClicked()
{
    auto* dialog = new TextSettingsDialog(m_settingsDir + QLatin1String(TextSettingsFile), m_app, m_dialogs, m_window);
    dialog->exec(); // the dialog destroys itself when it closes
}

void TextMessage::showTextMessage()
{
    const QString path = m_settingsDir + QLatin1String(TextSettingsFile);
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("Nie ustawiono tekstu"));
    // Drops the entries of windows closed since the last showing, so the list does not grow with
    // each countdown.
    m_messageWindows.removeAll(nullptr);
    auto* window = new TextMessageWindow(readTextSettings(path, TextSettings {}), m_window->screen());
    m_messageWindows.append(window);
    window->showInFront();
}

void TextMessage::restoreChoices(const NotificationChoices& choices)
{
    // When this changes the box, its toggled signal updates the settings button too.
    m_controls.textMessageCheck->setChecked(choices.textMessage);
}

void TextMessage::collectChoices(NotificationChoices& choices) const
{
    choices.textMessage = m_controls.textMessageCheck->isChecked();
}

#pragma once

#include "Journal.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

// Records every dialog and message box and answers with what the test set beforehand; a dialog with no
// answer set is cancelled, a message box answers Ok.
class FakeDialogs final : public IDialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        int buttons;
        bool waited; // a modal box, which the caller waited for; else one shown without waiting
    };
    struct FileDialog {
        QStringList filters;
        QString directory;
        bool picture;
    };

    Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons) override;
    void showMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon) override;
    std::optional<QString> openFile(QWidget* parent, const QStringList& filters, const QString& directory) override;
    std::optional<QString> openPicture(QWidget* parent, const QStringList& filters) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;

    void setNextAnswer(Button answer) { m_answers.append(answer); }
    // The next file or picture dialog chooses this path (nothing: cancelled).
    void setNextFile(const std::optional<QString>& path) { m_files.append(path); }
    void setNextFont(const std::optional<FontChoice>& font) { m_fonts.append(font); }
    void setNextColor(const std::optional<QColor>& color) { m_colors.append(color); }

    QList<Shown> shown;
    Journal* journal = nullptr;
    // Runs while a message box waits, as the user could act then; it is given the box's parent.
    std::function<void(QWidget* parent)> whileShown;
    QList<FileDialog> fileDialogs;
    QList<FontChoice> fontDialogs; // what each font dialog was given
    QList<QColor> colorDialogs; // what each colour dialog was given

private:
    QList<Button> m_answers;
    QList<std::optional<QString>> m_files;
    QList<std::optional<FontChoice>> m_fonts;
    QList<std::optional<QColor>> m_colors;
};

// Records the links the program asked the desktop to open and the files it asked it to start; has a
// notification area unless told otherwise, where the tray icon is placed at once.
class FakeDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }
    bool startFile(const QString& path) override
    {
        started.append(path);
        Journal::note(journal, "start " + path);
        return result;
    }
    bool hasNotificationArea() const override { return notificationArea; }
    void whenNotificationAreaShows(QObject* context, std::function<void()> placeTrayIcon) override
    {
        m_trayIconContext = context;
        m_placeTrayIcon = std::move(placeTrayIcon);
        if (notificationArea)
            showNotificationArea();
    }
    // As a notification area that comes while the program runs.
    void showNotificationArea()
    {
        notificationArea = true;
        if (const std::function<void()> place = std::exchange(m_placeTrayIcon, nullptr); place && m_trayIconContext)
            place();
    }
    void setAttention(QWidget*, bool on) override
    {
        attention.append(on);
        Journal::note(journal, on ? QStringLiteral("attention on") : QStringLiteral("attention off"));
    }
    QList<QUrl> opened;
    QStringList started;
    QList<bool> attention; // every change of the window's attention mark
    Journal* journal = nullptr;
    bool result = true;
    bool notificationArea = true;

private:
    QPointer<QObject> m_trayIconContext;
    std::function<void()> m_placeTrayIcon;
};

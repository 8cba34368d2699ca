#pragma once

#include "platform/Desktop.h"
#include "platform/Dialogs.h"

#include <QList>

// Records every message box and answers with what the test set beforehand.
class FakeDialogs final : public IDialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        int buttons;
    };

    Button messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon, int buttons) override;

    void setNextAnswer(Button answer) { m_answers.append(answer); }
    QList<Shown> shown;

private:
    QList<Button> m_answers;
};

// Records the links the program asked the desktop to open.
class FakeDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

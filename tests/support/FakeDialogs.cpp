#include "FakeDialogs.h"

IDialogs::Button FakeDialogs::messageBox(QWidget*, const QString& text, const QString& caption, Icon icon, int buttons)
{
    shown.append({text, caption, icon, buttons});
    return m_answers.isEmpty() ? Ok : m_answers.takeFirst();
}

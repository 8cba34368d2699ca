/*
 * Each dialog first records what the caller asked for, then takes its answer from a queue the test
 * filled, first in, first out. File and picture dialogs share one queue, so their answers must be
 * set in the order the program opens them.
 */
#include "FakeDialogs.h"

namespace {
template <typename T> std::optional<T> takeNext(QList<std::optional<T>>& answers)
{
    // A queued nullopt and an empty queue look the same to the caller.
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}
} // namespace

IDialogs::Button FakeDialogs::messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                                         int buttons)
{
    shown.append({text, caption, icon, buttons, true});
    Journal::note(journal, "box " + text);
    // Runs before the answer is taken, so the callback can still set the answer to this very box.
    if (whileShown)
        whileShown(parent);
    return m_answers.isEmpty() ? Ok : m_answers.takeFirst();
}

void FakeDialogs::showMessage(QWidget*, const QString& text, const QString& caption, Icon icon)
{
    shown.append({text, caption, icon, Ok, false});
    Journal::note(journal, "message " + text);
}

std::optional<QString> FakeDialogs::openFile(QWidget*, const QStringList& filters, const QString& directory)
{
    fileDialogs.append({filters, directory, false});
    return takeNext(m_files);
}

std::optional<QString> FakeDialogs::openPicture(QWidget*, const QStringList& filters)
{
    fileDialogs.append({filters, QString(), true});
    return takeNext(m_files);
}

std::optional<FontChoice> FakeDialogs::chooseFont(QWidget*, const FontChoice& initial)
{
    fontDialogs.append(initial);
    return takeNext(m_fonts);
}

std::optional<QColor> FakeDialogs::chooseColor(QWidget*, const QColor& initial)
{
    colorDialogs.append(initial);
    return takeNext(m_colors);
}

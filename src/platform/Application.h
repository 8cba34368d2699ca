#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

#include <functional>

class GlyphButton;
class IDialogs;
class QWidget;

// The application object: the title shown on the taskbar entry, minimise and restore of the whole
// program, the quit request and the error box for exceptions that leave a handler.
//
// The main window itself carries the taskbar entry: hiding the entry withdraws the window while the
// program is minimised, showing it brings the iconified window back. The window's title follows title()
// while the entry is shown.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(IDialogs& dialogs, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The window that carries the taskbar entry; the title is shown as its window title.
    void setMainForm(QWidget* form);
    QWidget* mainForm() const { return m_mainForm; }

    bool isMinimized() const { return m_minimized; }
    void minimize();
    void restore();
    void bringToFront();
    // The program's entry in the taskbar.
    void showTaskbarEntry();
    void hideTaskbarEntry();
    bool taskbarEntryShown() const { return m_taskbarShown; }
    // The window manager minimised or restored the main window on its own.
    void noteMinimizedBySystem();
    void noteRestoredBySystem();
    // True while this object itself shows, hides or re-states the main window.
    bool changingWindowState() const { return m_changing > 0; }

    // Queues the end of the message loop; works also before the loop has started.
    void terminate();
    bool terminating() const { return m_terminating; }
    // Handles the events that are waiting, then returns (the pauses of the end's flashing).
    void handlePendingEvents();

    // The error box: the message (a full stop appended when it ends in a character after "."),
    // the title as caption, an error icon.
    void showException(const QString& message);
    static QString exceptionText(const QString& message);

    // Runs a handler; an exception that leaves it is shown in the error box and the program goes on.
    template <typename F> void guard(F&& handler)
    {
        try {
            handler();
        } catch (const std::exception& e) {
            showException(QString::fromUtf8(e.what()));
        } catch (...) {
            showException(QString());
        }
    }

    // Connects a signal to a handler that an event starts: it runs inside the guard. Handlers that
    // other handlers call run without one, so that their errors end the caller too.
    template <typename Sender, typename Signal, typename Receiver>
    QMetaObject::Connection bind(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)())
    {
        return connect(sender, signal, receiver, [this, receiver, handler] { guard([&] { (receiver->*handler)(); }); });
    }

    // Makes the handler the button's click action: a click by the user runs it inside the guard,
    // performClick() runs it as part of its caller.
    void bindClick(GlyphButton* button, std::function<void()> handler);

private:
    class Changing;

    void showTitle();

    IDialogs& m_dialogs;
    QPointer<QWidget> m_mainForm;
    QList<QPointer<QWidget>> m_hiddenWindows;
    QString m_title;
    bool m_minimized = false;
    bool m_taskbarShown = true;
    bool m_terminating = false;
    int m_changing = 0;
};

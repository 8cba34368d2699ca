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

// Where the main window is, as the desktop shows it: on the screen, minimised to its taskbar entry, or hidden
// (withdrawn: no window and no taskbar entry; the tray icon is the way back).
enum class WindowPlace { Shown, Minimized, Hidden };

// The application object: the title shown on the taskbar entry, where the main window is and the moves
// between those places, the quit request and the error box for exceptions that leave a handler.
//
// The main window's place is held here and nowhere else. The program's own moves set it, and so does the
// window system when it minimises the window or brings it back by itself (a taskbar, a dock, an overview):
// each change is told once, by windowPlaceChanged(). The main window carries the taskbar entry itself; its
// title follows title() while the entry exists.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(IDialogs& dialogs, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The window that carries the taskbar entry and whose place is followed from now on; the title is shown
    // as its window title.
    void setMainForm(QWidget* form);
    QWidget* mainForm() const { return m_mainForm; }

    // Until the program moves it, the window counts as shown: start-up shows it.
    WindowPlace windowPlace() const { return m_place; }
    bool windowShown() const { return m_place == WindowPlace::Shown; }
    // Where the window goes when it leaves the screen, asked each time (a notification area may come and
    // go): hidden where the tray icon can bring it back, else minimised. Minimised until told otherwise.
    void setAwayPlace(std::function<WindowPlace()> place) { m_awayPlace = std::move(place); }
    // Off the screen, with the other program windows; a modal window stays, and so does the tray icon's.
    void putAway();
    // Back on the screen with the windows that left with it, in front.
    void restore();
    void bringToFront();

    // Queues the end of the message loop; works also before the loop has started.
    void terminate();
    bool terminating() const { return m_terminating; }

    // The error box: the message (a full stop appended when it ends in a character after "."),
    // the title as caption, an error icon.
    void showException(const QString& message);
    // The same box, shown without waiting for its "OK": for what goes wrong where nobody may be there to click.
    void showExceptionWithoutWaiting(const QString& message);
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

signals:
    // The main window has come to another place. Followers bring what they show up to date here: on the way
    // back this comes before the window's first frame.
    void windowPlaceChanged(WindowPlace place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Moving;

    WindowPlace awayPlace() const;
    void leaveScreen(WindowPlace place);
    void setPlace(WindowPlace place);
    void followWindowSystem(QEvent* event);
    void minimizedBySystem();
    void backBySystem();
    void showWindowsAway();
    void showTitle();
    QWidget* exceptionBoxParent() const;

    IDialogs& m_dialogs;
    QPointer<QWidget> m_mainForm;
    QList<QPointer<QWidget>> m_windowsAway; // the other windows that left the screen with the main window
    QString m_title;
    std::function<WindowPlace()> m_awayPlace;
    WindowPlace m_place = WindowPlace::Shown;
    bool m_deactivatedAway = false; // the window lost the activation since it left the screen
    bool m_terminating = false;
    int m_moving = 0; // while this object itself moves the main window
};

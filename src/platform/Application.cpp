#include "platform/Application.h"

#include "platform/Dialogs.h"
#include "platform/GlyphButton.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// On X11 a window is mapped in the state its WM_HINTS name. Qt writes "iconic" there when the program minimises
// the window, and keeps it after the window manager has brought the window back: withdrawn then and shown
// again, the window would come back minimised. The hint is set to "normal" before such a show.
void startNormalOnX11(const QWidget* window)
{
    // WM_HINTS: flags, input, initial state, ...
    constexpr uint32_t StateHint = 1U << 1;
    constexpr uint32_t NormalState = 1;
    constexpr uint32_t IconicState = 3;
    // Other platforms (offscreen too) may hand out the X11 interface without a connection.
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const auto id = xcb_window_t(window->internalWinId());
    if (!connection || id == 0)
        return;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> hints(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
        &std::free);
    if (!hints || hints->format != 32 || hints->value_len < 3)
        return;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
    if (!(values[0] & StateHint) || values[2] != IconicState)
        return;
    std::vector<uint32_t> normal(values, values + hints->value_len);
    normal[2] = NormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        uint32_t(normal.size()), normal.data());
}

} // namespace

// While it lives, the main window's events come from this object's own moves, not from the window system.
class Application::Moving {
public:
    explicit Moving(Application& app) : m_app(app) { ++m_app.m_moving; }
    ~Moving() { --m_app.m_moving; }
    Moving(const Moving&) = delete;
    Moving& operator=(const Moving&) = delete;

private:
    Application& m_app;
};

Application::Application(IDialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) { }

void Application::setTitle(const QString& title)
{
    m_title = title;
    showTitle();
}

// Without its taskbar entry the window's title shows nowhere, and each write of it wakes the program for the
// window system's answers: the title waits until the entry is back.
void Application::showTitle()
{
    if (m_mainForm && m_place != WindowPlace::Hidden)
        m_mainForm->setWindowTitle(m_title);
}

void Application::setMainForm(QWidget* form)
{
    if (m_mainForm)
        m_mainForm->removeEventFilter(this);
    m_mainForm = form;
    if (form)
        form->installEventFilter(this);
    showTitle();
}

void Application::bindClick(GlyphButton* button, std::function<void()> handler)
{
    button->setClickAction(std::move(handler));
    connect(button, &QAbstractButton::clicked, button, [this, button] { guard([button] { button->performClick(); }); });
}

WindowPlace Application::awayPlace() const { return m_awayPlace ? m_awayPlace() : WindowPlace::Minimized; }

void Application::putAway() { leaveScreen(awayPlace()); }

// Hidden, the window is withdrawn at once rather than minimised on the way: the window manager's late word of
// that minimising would take it off the screen again after a restore.
void Application::leaveScreen(WindowPlace place)
{
    if (m_place == place)
        return;
    if (m_mainForm) {
        Moving moving(*this);
        // Other program windows leave the screen with the main window and come back with it. A modal window
        // stays: hiding it would end its modal run. So does a window that the window manager does not
        // manage: the tray icon's, which lives inside the notification area and is the way back.
        if (m_place == WindowPlace::Shown)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != m_mainForm && w->isVisible() && w->isWindow() && !w->isModal()
                    && !w->windowFlags().testFlag(Qt::BypassWindowManagerHint)) {
                    m_windowsAway.append(w);
                    w->hide();
                }
        if (place == WindowPlace::Minimized)
            m_mainForm->showMinimized();
        else
            m_mainForm->hide();
    }
    setPlace(place);
}

void Application::restore()
{
    if (m_place == WindowPlace::Shown)
        return;
    const bool withdrawn = m_place == WindowPlace::Hidden;
    // The followers bring the window's texts up to date before it shows.
    setPlace(WindowPlace::Shown);
    if (!m_mainForm)
        return;
    Moving moving(*this);
    if (withdrawn)
        startNormalOnX11(m_mainForm);
    m_mainForm->showNormal();
    showWindowsAway();
    m_mainForm->raise();
    m_mainForm->activateWindow();
}

void Application::bringToFront()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = m_mainForm;
    if (!target || !target->isVisible())
        return;
    target->raise();
    target->activateWindow();
}

void Application::setPlace(WindowPlace place)
{
    if (place == m_place)
        return;
    m_place = place;
    m_deactivatedAway = false;
    showTitle();
    emit windowPlaceChanged(place);
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainForm && m_moving == 0)
        guard([&] { followWindowSystem(event); });
    return QObject::eventFilter(watched, event);
}

// What the window system did to the window, and a show or hide that came from elsewhere in the program (the
// first show at start-up, the close). The window system's word is its state changes, which Qt also echoes as
// spontaneous shows and hides (and as a show for an expose that may be left over from before a minimising).
// That word is not always the truth: Qt on Wayland never learns that the compositor brought a minimised window
// back, and may report the return with the old state told wrong; a window that becomes active again after it
// lost the activation away is on the screen.
void Application::followWindowSystem(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
        if (m_mainForm->isMinimized())
            minimizedBySystem();
        else if (m_mainForm->isVisible())
            backBySystem();
        break;
    case QEvent::Show:
        if (!event->spontaneous() && !m_mainForm->isMinimized())
            backBySystem();
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            setPlace(WindowPlace::Hidden);
        break;
    case QEvent::ActivationChange:
        // An activation still on its way from before (a show, a restore) says nothing.
        if (!m_mainForm->isActiveWindow())
            m_deactivatedAway = m_place != WindowPlace::Shown;
        else if (m_place == WindowPlace::Minimized && m_deactivatedAway)
            backBySystem();
        break;
    default:
        break;
    }
}

// A window minimised by the window system goes where the program puts it away: with a notification area it
// leaves the taskbar too.
void Application::minimizedBySystem()
{
    if (m_place != WindowPlace::Shown)
        return;
    setPlace(WindowPlace::Minimized);
    if (awayPlace() == WindowPlace::Hidden)
        leaveScreen(WindowPlace::Hidden);
}

void Application::backBySystem()
{
    if (m_place == WindowPlace::Shown)
        return;
    Moving moving(*this);
    // Qt may still think it minimised: the next minimising would then do nothing.
    if (m_mainForm->isMinimized())
        m_mainForm->setWindowState(m_mainForm->windowState() & ~Qt::WindowMinimized);
    setPlace(WindowPlace::Shown);
    showWindowsAway();
}

void Application::showWindowsAway()
{
    for (const QPointer<QWidget>& w : std::as_const(m_windowsAway))
        if (w)
            w->show();
    m_windowsAway.clear();
}

void Application::terminate()
{
    m_terminating = true;
    // Queued, so that a request made before the loop runs ends the loop as soon as it starts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString Application::exceptionText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QWidget* Application::exceptionBoxParent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_mainForm && m_mainForm->isVisible() ? m_mainForm.data() : nullptr;
}

void Application::showException(const QString& message)
{
    m_dialogs.messageBox(exceptionBoxParent(), exceptionText(message), m_title, IDialogs::Icon::Error, IDialogs::Ok);
}

void Application::showExceptionWithoutWaiting(const QString& message)
{
    m_dialogs.showMessage(exceptionBoxParent(), exceptionText(message), m_title, IDialogs::Icon::Error);
}

#include "platform/Application.h"

#include "platform/Dialogs.h"
#include "platform/GlyphButton.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

class Application::Changing {
public:
    explicit Changing(Application& app) : m_app(app) { ++m_app.m_changing; }
    ~Changing() { --m_app.m_changing; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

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
    if (m_mainForm && m_taskbarShown)
        m_mainForm->setWindowTitle(m_title);
}

void Application::setMainForm(QWidget* form)
{
    m_mainForm = form;
    showTitle();
}

void Application::bindClick(GlyphButton* button, std::function<void()> handler)
{
    button->setClickAction(std::move(handler));
    connect(button, &QAbstractButton::clicked, button, [this, button] { guard([button] { button->performClick(); }); });
}

void Application::minimize()
{
    if (m_minimized)
        return;
    m_minimized = true;
    if (!m_mainForm)
        return;
    Changing changing(*this);
    // Other program windows leave the screen with the main window and come back with it. A modal window
    // stays: hiding it would end its modal run. So does a window that the window manager does not manage:
    // the tray icon's, which lives inside the notification area and is the way back.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_mainForm && w->isVisible() && w->isWindow() && !w->isModal()
            && !w->windowFlags().testFlag(Qt::BypassWindowManagerHint)) {
            m_hiddenWindows.append(w);
            w->hide();
        }
    if (m_taskbarShown)
        m_mainForm->showMinimized();
    else
        m_mainForm->hide();
}

void Application::restore()
{
    if (!m_minimized)
        return;
    m_minimized = false;
    m_taskbarShown = true;
    if (!m_mainForm)
        return;
    Changing changing(*this);
    showTitle();
    m_mainForm->showNormal();
    for (const QPointer<QWidget>& w : std::as_const(m_hiddenWindows))
        if (w)
            w->show();
    m_hiddenWindows.clear();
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

void Application::showTaskbarEntry()
{
    m_taskbarShown = true;
    showTitle();
    if (!m_mainForm || m_mainForm->isVisible())
        return;
    // A minimised program gets its entry back as an iconified window.
    if (m_minimized) {
        Changing changing(*this);
        m_mainForm->showMinimized();
    }
}

void Application::hideTaskbarEntry()
{
    m_taskbarShown = false;
    if (m_mainForm && m_minimized && m_mainForm->isVisible()) {
        Changing changing(*this);
        m_mainForm->hide();
    }
}

void Application::noteMinimizedBySystem() { m_minimized = true; }

void Application::noteRestoredBySystem() { m_minimized = false; }

void Application::terminate()
{
    m_terminating = true;
    // Queued, so that a request made before the loop runs ends the loop as soon as it starts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Application::handlePendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

QString Application::exceptionText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::showException(const QString& message)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = m_mainForm && m_mainForm->isVisible() ? m_mainForm.data() : nullptr;
    m_dialogs.messageBox(parent, exceptionText(message), m_title, IDialogs::Icon::Error, IDialogs::Ok);
}

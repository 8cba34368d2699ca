/*
 * Runs a borderless countdown window of fixed size with a tray icon and a one-second timer. The
 * constructor builds the controls and connects them; FormCreate is a separate step after it, which
 * sets the starting state and may end the program after an update check. Hiding and showing go
 * through the tick of one menu action, and quitting goes through closeEvent. The show, hide and
 * state events keep the taskbar entry in step, leaving out changes the application is making
 * itself.
 */
#include "TForm1.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "settings/SettingsFolder.h"
#include "settings/TForm6.h"
#include "ui/WindowFrame.h"
#include "ui/TForm2.h"
#include "ui/TrayIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

TForm1* Form1 = nullptr;

TForm1::TForm1(Application& app, const Services& services, QWidget* parent)
    : QWidget(parent), m_app(app), m_services(services)
{
    setupUi(this);
    QIcon icon(QStringLiteral(":/images/odliczak.png"));
    icon.addFile(QStringLiteral(":/images/odliczak@2x.png"));
    setWindowIcon(icon);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(496, 363);
    // Centred on the whole primary screen: at 1920 by 1080 from 0,0 the window goes to x = (1920 -
    // 496) / 2 = 712 and y = (1080 - 363) / 2 = 358, the half pixel dropped. Without a screen it
    // is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    createComponents();
    bindHandlers();
}

TForm1::~TForm1()
{
    // Another window's pointer is left alone.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createComponents()
{
    Timer1 = new QTimer(this);
    // Qt's default coarse timer may be off by 5 percent, which is 50 ms in each second here.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);

    PopupMenu1 = new QMenu(this);
    Ukryj1 = PopupMenu1->addAction(QStringLiteral("Ukryj"));
    Ukryj1->setCheckable(true);
    N1 = PopupMenu1->addSeparator();
    Zamknij1 = PopupMenu1->addAction(QStringLiteral("Zamknij"));

    TrayIcon1 = new TrayIcon(this);
    TrayIcon1->setMenu(PopupMenu1);
    TrayIcon1->setHint(QStringLiteral("Odliczak"));
    TrayIcon1->setIcon(windowIcon());
    TrayIcon1->setVisible(true);

    // The tick runs from creation and is never re-timed.
    Timer1->start();
}

void TForm1::bindHandlers()
{
    bind(Ukryj1, &QAction::triggered, &TForm1::Ukryj1Click);
    bind(Zamknij1, &QAction::triggered, &TForm1::Zamknij1Click);
    bind(TrayIcon1, &TrayIcon::clicked, &TForm1::TrayIcon1Click);
    bind(Image1, &TitleImage::clicked, &TForm1::Image1Click);
    bind(Image2, &TitleImage::clicked, &TForm1::Image2Click);
    bind(Image4, &TitleImage::clicked, &TForm1::Image4Click);
    bind(Image5, &TitleImage::clicked, &TForm1::Image5Click);
    bindCountdown();
    bindFrame();
}

void TForm1::FormCreate()
{
    StatusBar1->setAttribute(Qt::WA_OpaquePaintEvent); // the panels repaint every second without flicker
    SettingsDir = PrepareSettingsFolder();
    BitBtn3->setGlyph(BitBtn1->glyph());
    BitBtn7->setGlyph(BitBtn2->glyph());
    BitBtn8->setGlyph(BitBtn2->glyph());
    // The size is fixed, so a mask made once keeps fitting.
    setMask(windowRegion(size()));
    DragOriginX = x();
    DragOriginY = y();
    SoundFileReady = false;
    ProgramChosen = false;
    Running = false;
    Hours = 0;
    Minutes = 0;
    Seconds = 0;
    ShowClockPanels();
    SetLogOffCaption();
    // Read once, so that both pickers get the same day as their minimum and as their date, even if
    // midnight passes between the calls.
    const TDateTime today = m_services.clock.today();
    DateTimePicker1->setMinDate(today);
    DateTimePicker2->setMinDate(today);
    DateTimePicker1->setDatePart(today);
    DateTimePicker2->setDatePart(today);
    DateTimePicker1->setTimePart(m_services.clock.timeOfDay());
    DateTimePicker2->setTimePart(m_services.clock.timeOfDay());
    // The update check runs only when the loading answers true, and the program ends only when the
    // check does too.
    if (LoadNotificationSettings() && CheckForUpdate(1))
        m_app.terminate();
}

void TForm1::FormShow() { m_app.showTaskbarEntry(); }

void TForm1::FormHide() { m_app.hideTaskbarEntry(); }

void TForm1::FormClose()
{
    if (SaveNotificationOnClose)
        SaveNotificationSettings();
}

void TForm1::Ukryj1Click()
{
    // Qt flips the tick before it emits triggered, so this reads the state just asked for: ticked
    // puts the window away, unticked brings it back.
    if (Ukryj1->isChecked()) {
        m_app.minimize();
        m_app.hideTaskbarEntry();
    } else {
        m_app.restore();
        m_app.showTaskbarEntry();
        m_app.bringToFront();
    }
}

// Triggering the action, rather than calling its handler, flips the tick as a click in the menu
// does; the handler depends on that.
void TForm1::TrayIcon1Click() { Ukryj1->trigger(); }

void TForm1::Image4Click() { Ukryj1->trigger(); }

void TForm1::Zamknij1Click() { close(); }

void TForm1::Image1Click() { close(); }

void TForm1::Image2Click()
{
    // The pointer is set only while the dialog is open. exec runs an event loop of its own, so
    // Timer1 goes on ticking meanwhile.
    Form2 = new TForm2(this, m_services.desktop);
    Form2->exec();
    delete Form2;
    Form2 = nullptr;
}

void TForm1::Image5Click()
{
    Form6 = new TForm6(this);
    Form6->exec();
    delete Form6;
    Form6 = nullptr;
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, and changes made by the application are
    // handled where they are asked for, as in Ukryj1Click. What is left is the program's own show.
    if (!event->spontaneous() && !m_app.changingWindowState())
        m_app.guard([this] { FormShow(); });
}

void TForm1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !m_app.changingWindowState())
        m_app.guard([this] { FormHide(); });
}

// The menu's and the title image's close both arrive here, so the settings are saved in one place,
// before the application is told to end.
void TForm1::closeEvent(QCloseEvent* event)
{
    // The close hook never vetoes; the loop ends once the running handler has returned.
    m_app.guard([this] { FormClose(); });
    event->accept();
    m_app.terminate();
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_app.changingWindowState())
        return;
    // The window manager minimised, restored or maximised the window: keep the taskbar entry in step.
    const auto previous = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    m_app.guard([this, previous] {
        if (windowState() & Qt::WindowMinimized) {
            m_app.noteMinimizedBySystem();
            // Reached on the way back from minimised and on any maximising; other state changes
            // leave the taskbar entry as it is.
            m_app.hideTaskbarEntry();
        } else if (previous & Qt::WindowMinimized || windowState() & Qt::WindowMaximized) {
            // Clearing the flag brings a second state change, from maximised to normal. It fits
            // neither branch, so it goes no further.
            if (windowState() & Qt::WindowMaximized)
                setWindowState(windowState() & ~Qt::WindowMaximized); // the size is fixed
            m_app.noteRestoredBySystem();
            m_app.showTaskbarEntry();
        }
    });
}

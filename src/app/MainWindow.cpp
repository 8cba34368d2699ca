#include "app/MainWindow.h"

#include "app/MainWindowLook.h"
#include "app/ProgramSettingsDialog.h"
#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "notify/PictureDisplay.h"
#include "notify/PowerAction.h"
#include "notify/ProgramLaunch.h"
#include "notify/SoundAlerts.h"
#include "notify/TextMessage.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FilePath.h"
#include "platform/GlyphButton.h"
#include "settings/AutostartEntry.h"
#include "settings/SettingsFolder.h"
#include "settings/TimerSettings.h"
#include "settings/UpdaterLibrary.h"
#include "ui/AboutWindow.h"
#include "ui/MainFrame.h"
#include "ui/TrayIcon.h"
#include "ui/WindowFrame.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScopeGuard>
#include <QScreen>

// The window's flags come first: set after the controls, they would make every control be polished again.
MainWindow::MainWindow(Application& app, const Services& services, QString executablePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_ui(std::make_unique<Ui::MainWindow>()),
      m_app(app),
      m_services(services),
      m_executablePath(std::move(executablePath))
{
    m_ui->setupUi(this);
    applyMainWindowLook(this, *m_ui);
    QIcon icon(loadPicture(QStringLiteral(":/images/odliczak.argb")));
    icon.addPixmap(loadPicture(QStringLiteral(":/images/odliczak@2x.argb")));
    setWindowIcon(icon);
    setFixedSize(496, 363);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    wireSubsystems();
    // The polish requests the controls posted when they were made are answered while the window is hidden.
    // Answered after the first paint, a button's would lay its tab page out again and repaint the whole tab
    // widget, which without X shared memory leaves a copy buffer of that size behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
}

MainWindow::~MainWindow() = default;

void MainWindow::wireSubsystems()
{
    Ui::MainWindow& ui = *m_ui;
    m_frame = new MainFrame({ui.titleBar, ui.titleStripImage, ui.titleLabel, ui.settingsImage, ui.aboutImage,
                             ui.hideImage, ui.quitImage, ui.statusBar},
                            m_app, this);
    m_countdown = new Countdown({ui.hoursEdit, ui.hoursSpin, ui.minutesEdit, ui.minutesSpin, ui.secondsEdit,
                                 ui.secondsSpin, ui.targetDatePicker, ui.targetTimePicker, ui.startStopButton,
                                 ui.resetButton, ui.statusBar, m_frame->trayIcon()},
                                m_app, m_services.clock, m_services.suspendInhibitor, this);
    m_endOfCountdown
        = new EndOfCountdown({ui.quitAtEndCheck, ui.statusBar, m_frame->hideAction()}, m_app, m_services.clock,
                             m_services.desktop, m_services.notifications, *m_countdown, this);
    m_powerAction = new PowerAction(
        {ui.powerActionCheck, ui.shutdownRadio, ui.forcedShutdownRadio, ui.logOffRadio, ui.restartRadio}, m_app,
        m_services.power, m_services.notifications, this);
    m_programLaunch = new ProgramLaunch({ui.programCheck, ui.programFileEdit, ui.chooseProgramButton}, m_app,
                                        m_services.dialogs, m_services.desktop, this);
    m_soundAlerts = new SoundAlerts({ui.soundCheck, ui.alertSoundCombo, ui.previewAlertButton, ui.soundFileLabel,
                                     ui.soundFileEdit, ui.chooseSoundFileButton, ui.previewSoundFileButton,
                                     ui.clearSoundFileButton},
                                    m_app, m_services.alertSound, m_services.soundPlayer, m_services.dialogs, this);
    m_pictureDisplay
        = new PictureDisplay({ui.pictureCheck, ui.pictureFileEdit, ui.choosePictureButton, ui.previewPictureButton},
                             m_app, m_services.dialogs, this);
    m_textMessage = new TextMessage({ui.textMessageCheck, ui.textSettingsButton}, m_app, m_services.dialogs, this);

    m_countdown->setOnReachedZero([this] { m_endOfCountdown->finishCountdown(); });
    m_endOfCountdown->setActions({
        {[this] { return m_soundAlerts->alertArmed(); }, [this] { m_soundAlerts->playAlertSound(); }},
        {[this] { return m_soundAlerts->soundFileReady(); }, [this] { m_soundAlerts->startSoundFile(); }},
        {[this] { return m_pictureDisplay->pictureArmed(); }, [this] { m_pictureDisplay->showPicture(); }},
        {[this] { return m_textMessage->textMessageArmed(); }, [this] { m_textMessage->showTextMessage(); }},
        {[this] { return m_programLaunch->programChosen(); }, [this] { m_programLaunch->runChosenProgram(); }},
        {[this] { return m_powerAction->powerActionArmed(); }, [this] { m_powerAction->performPowerAction(); }},
    });
    m_app.bind(m_frame, &MainFrame::hideTriggered, this, &MainWindow::onHideTriggered);
    connect(m_frame, &MainFrame::quitTriggered, this, &QWidget::close);
    m_app.bind(m_frame, &MainFrame::aboutImageClicked, this, &MainWindow::onAboutImageClicked);
    m_app.bind(m_frame, &MainFrame::settingsImageClicked, this, &MainWindow::onSettingsImageClicked);
}

void MainWindow::runStartUpSequence()
{
    // The tray icon comes when the steps are over, also when one of them fails: until then nothing the user
    // can click may run, not even while the update check's warning waits for its "OK".
    const auto showTrayIcon = qScopeGuard([this] { m_frame->trayIcon()->setVisible(true); });
    m_settingsDir = prepareSettingsFolder();
    m_textMessage->setSettingsFolder(m_settingsDir);
    copyButtonGlyphs();
    applyWindowShape();
    m_frame->setDragOrigin(pos());
    m_countdown->initCountdownState();
    m_powerAction->setLogOffCaption();
    m_countdown->initTargetPickers();
    if (loadNotificationSettings() && checkForUpdate(UpdaterLibrary::StartUpCheck))
        m_app.terminate();
}

void MainWindow::copyButtonGlyphs()
{
    m_ui->previewSoundFileButton->setGlyph(m_ui->previewAlertButton->glyph());
    m_ui->chooseProgramButton->setGlyph(m_ui->chooseSoundFileButton->glyph());
    m_ui->choosePictureButton->setGlyph(m_ui->chooseSoundFileButton->glyph());
}

void MainWindow::applyWindowShape() { setMask(windowRegion(size())); }

bool MainWindow::loadNotificationSettings()
{
    const StartUpSettings settings = loadStartUpSettings(m_settingsDir);
    if (const std::optional<NotificationChoices>& choices = settings.notifications) {
        m_saveNotificationOnClose = true;
        // In this order: the ticks run their handlers, which later choices build on.
        m_powerAction->restoreChoices(*choices);
        m_pictureDisplay->restoreChoices(*choices);
        m_textMessage->restoreChoices(*choices);
        m_soundAlerts->restoreChoices(*choices);
        m_programLaunch->restoreChoices(*choices);
        m_endOfCountdown->restoreChoices(*choices);
    }
    return settings.checkForUpdate;
}

void MainWindow::saveNotificationSettings()
{
    NotificationChoices choices;
    m_powerAction->collectChoices(choices);
    m_pictureDisplay->collectChoices(choices);
    m_textMessage->collectChoices(choices);
    m_soundAlerts->collectChoices(choices);
    m_programLaunch->collectChoices(choices);
    m_endOfCountdown->collectChoices(choices);
    saveNotificationChoices(m_settingsDir, choices);
}

bool MainWindow::checkForUpdate(int mode)
{
    const UpdaterLibrary updater(folderPart(m_executablePath));
    if (!updater.isLoaded()) {
        // The box cannot tell a missing library from a broken one; whoever looks at the program's output can.
        qWarning("odliczak: the updater library cannot be loaded: %s", qUtf8Printable(updater.loadError()));
        m_services.dialogs.messageBox(this, QStringLiteral("Nie znaleziono wymaganej biblioteki 'libwersjomat.so'"),
                                      QStringLiteral("Ostrzeżenie"), IDialogs::Icon::Warning, IDialogs::Ok);
        return false;
    }
    return updater.asksToEnd(mode);
}

void MainWindow::onHideTriggered()
{
    if (m_frame->hideAction()->isChecked()) {
        // Without a notification area only the taskbar can bring the program back: it stays there. With
        // one, the entry goes first, so that the window is withdrawn at once instead of being minimised on
        // the way: the window manager's late word of that minimising would hide it again after a restore.
        if (m_services.desktop.hasNotificationArea())
            m_app.hideTaskbarEntry();
        m_app.minimize();
    } else {
        m_app.restore();
        m_app.showTaskbarEntry();
        m_app.bringToFront();
    }
}

void MainWindow::onAboutImageClicked()
{
    AboutWindow about(this, m_services.desktop);
    about.exec();
}

void MainWindow::onSettingsImageClicked()
{
    AutostartEntry autostart(AutostartEntry::userFolder());
    ProgramSettingsDialog dialog(this, m_app, m_settingsDir, autostart, m_executablePath);
    dialog.exec();
    if (const std::optional<bool> save = dialog.saveNotificationOnClose())
        m_saveNotificationOnClose = *save;
}

// Qt also tells of a minimised window going and coming back (spontaneous events); one coming back may be
// exposed before its state says so.
void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const bool onScreen = isVisible() && (event->spontaneous() || !isMinimized());
    m_app.guard([this, onScreen] { m_countdown->setWindowShown(onScreen); });
    if (!event->spontaneous() && !m_app.changingWindowState())
        m_app.guard([this] { m_app.showTaskbarEntry(); });
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_app.guard([this] { m_countdown->setWindowShown(false); });
    if (!event->spontaneous() && !m_app.changingWindowState())
        m_app.guard([this] { m_app.hideTaskbarEntry(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // An end already asked for (by the update check at start-up) closes the windows on its way out: that
    // is no close of the program's own, and saves nothing.
    if (m_app.terminating())
        return;
    // The close hook never vetoes: a save that fails is shown and the program still ends, so that it can
    // always be ended. The loop ends once the running handler has returned.
    m_app.guard([this] {
        if (m_saveNotificationOnClose)
            saveNotificationSettings();
    });
    m_app.terminate();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_app.changingWindowState())
        return;
    const auto previous = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    m_app.guard([this, previous] { onWindowStateChanged(previous); });
}

// The window manager minimised, restored or maximised the window: keep the taskbar entry in step.
void MainWindow::onWindowStateChanged(Qt::WindowStates previous)
{
    const bool notificationArea = m_services.desktop.hasNotificationArea();
    if (windowState() & Qt::WindowMinimized) {
        m_app.noteMinimizedBySystem();
        if (notificationArea)
            m_app.hideTaskbarEntry();
    } else if (previous & Qt::WindowMinimized || windowState() & Qt::WindowMaximized) {
        if (windowState() & Qt::WindowMaximized)
            setWindowState(windowState() & ~Qt::WindowMaximized); // the size is fixed
        m_app.noteRestoredBySystem();
        m_app.showTaskbarEntry();
        // Restored from the taskbar after hiding without a notification area: shown, so no longer hidden.
        if (!notificationArea)
            m_frame->hideAction()->setChecked(false);
    }
}

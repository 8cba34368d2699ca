#include "app/MainWindow.h"

#include "app/MainWindowLook.h"
#include "app/ProgramSettingsDialog.h"
#include "bus/DesktopBus.h"
#include "control/CountdownService.h"
#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "notify/PictureDisplay.h"
#include "notify/PowerAction.h"
#include "notify/ProgramLaunch.h"
#include "notify/SoundAlerts.h"
#include "notify/TextMessage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FilePath.h"
#include "platform/GlyphButton.h"
#include "platform/Notifications.h"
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

#include <exception>
#include <utility>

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

// The application stops following the window before it goes: its closing on the way would tell of a move.
MainWindow::~MainWindow()
{
    if (m_app.mainForm() == this)
        m_app.setMainForm(nullptr);
}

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
    m_endOfCountdown = new EndOfCountdown({ui.quitAtEndCheck, ui.statusBar}, m_app, m_services.desktop,
                                          m_services.notifications, *m_countdown, this);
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

    connect(m_countdown, &Countdown::ended, m_endOfCountdown,
            [this](qint64 lateMs) { m_app.guard([&] { m_endOfCountdown->finishCountdown(lateMs); }); });
    // The last end's notification has had its day once a new countdown starts.
    connect(m_countdown, &Countdown::started, this, [this] { m_services.notifications.withdraw(); });
    // What the end could not do is told while whoever started the countdown is still there.
    connect(m_countdown, &Countdown::started, m_powerAction, &PowerAction::checkPossible);
    // A power action is announced a minute ahead, with a way out; the announcement goes with a stop.
    connect(m_countdown, &Countdown::nearingEnd, m_powerAction,
            [this] { m_powerAction->warnAhead(m_countdown->endsAt().value_or(0)); });
    connect(m_countdown, &Countdown::stopped, this, [this] { m_services.notifications.withdraw(); });
    connect(m_powerAction, &PowerAction::cancelPicked, m_countdown, &Countdown::stop);
    connect(m_powerAction, &PowerAction::laterPicked, this, [this] { postpone(PowerAction::LaterSeconds); });
    m_endOfCountdown->setActions({
        {[this] { return m_soundAlerts->alertArmed(); }, [this] { m_soundAlerts->playAlertSound(); },
         QStringLiteral("Nie udało się odtworzyć dźwięku")},
        {[this] { return m_soundAlerts->soundFileReady(); }, [this] { m_soundAlerts->startSoundFile(); },
         QStringLiteral("Nie udało się odtworzyć pliku dźwiękowego")},
        {[this] { return m_pictureDisplay->pictureArmed(); }, [this] { m_pictureDisplay->showPicture(); },
         QStringLiteral("Nie udało się wyświetlić zdjęcia")},
        {[this] { return m_textMessage->textMessageArmed(); }, [this] { m_textMessage->showTextMessage(); },
         QStringLiteral("Nie udało się wyświetlić tekstu")},
        {[this] { return m_programLaunch->programChosen(); }, [this] { m_programLaunch->runChosenProgram(); },
         QStringLiteral("Nie udało się uruchomić programu")},
        {[this] { return m_powerAction->powerActionArmed(); }, [this] { m_powerAction->performPowerAction(); },
         QStringLiteral("Nie udało się wykonać akcji zasilania")},
        [this] { return m_powerAction->leftUndoneText(); },
        [this] { closeAtEnd(); },
    });
    // The tray icon is made once the desktop shows a notification area, also one that comes after the start.
    TrayIcon* trayIcon = m_frame->trayIcon();
    m_services.desktop.whenNotificationAreaShows(trayIcon, [trayIcon] { trayIcon->placeInNotificationArea(); });
    // Without a notification area only the taskbar can bring the program back: put away, it stays there.
    m_app.setAwayPlace(
        [this] { return m_services.desktop.hasNotificationArea() ? WindowPlace::Hidden : WindowPlace::Minimized; });
    connect(&m_app, &Application::windowPlaceChanged, m_frame,
            [this] { m_frame->hideAction()->setChecked(!m_app.windowShown()); });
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
        restoreNotificationChoices(*choices);
    }
    return settings.checkForUpdate;
}

void MainWindow::saveNotificationSettings() { saveNotificationChoices(m_settingsDir, choicesToRemember()); }

NotificationChoices MainWindow::choicesToRemember() const
{
    const NotificationChoices shown = notificationChoices();
    return m_usersChoices && shown == *m_outsideChoices ? *m_usersChoices : shown;
}

NotificationChoices MainWindow::notificationChoices() const
{
    NotificationChoices choices;
    m_powerAction->collectChoices(choices);
    m_pictureDisplay->collectChoices(choices);
    m_textMessage->collectChoices(choices);
    m_soundAlerts->collectChoices(choices);
    m_programLaunch->collectChoices(choices);
    m_endOfCountdown->collectChoices(choices);
    return choices;
}

// In this order: the ticks run their handlers, which later choices build on.
void MainWindow::restoreNotificationChoices(const NotificationChoices& choices)
{
    m_powerAction->restoreChoices(choices);
    m_pictureDisplay->restoreChoices(choices);
    m_textMessage->restoreChoices(choices);
    m_soundAlerts->restoreChoices(choices);
    m_programLaunch->restoreChoices(choices);
    m_endOfCountdown->restoreChoices(choices);
}

// The rooms with a file first: the first that refuses its file leaves the others untouched, and the page is
// put back as it was.
void MainWindow::applyEndActions(const EndActions& actions)
{
    const NotificationChoices before = notificationChoices();
    const NotificationChoices choices = actions.toChoices();
    try {
        m_pictureDisplay->applyChoices(choices);
        m_soundAlerts->applyChoices(choices);
        m_programLaunch->applyChoices(choices);
    } catch (const Exception&) {
        restoreNotificationChoices(before);
        throw;
    }
    m_powerAction->restoreChoices(choices);
    m_textMessage->restoreChoices(choices);
    m_endOfCountdown->restoreChoices(choices);
}

// What the end of a countdown would do, as the rooms have it armed.
EndActions MainWindow::armedEndActions() const
{
    const NotificationChoices choices = notificationChoices();
    EndActions armed;
    if (m_powerAction->powerActionArmed() && choices.powerKind >= 1 && choices.powerKind <= 4)
        armed.power = PowerKind(choices.powerKind);
    if (m_soundAlerts->alertArmed())
        armed.alertSound = choices.alertSound;
    if (m_soundAlerts->soundFileReady())
        armed.soundFile = choices.soundFilePath;
    if (m_pictureDisplay->pictureArmed())
        armed.picture = choices.picturePath;
    armed.textMessage = m_textMessage->textMessageArmed();
    if (m_programLaunch->programChosen())
        armed.program = choices.programPath;
    armed.quitAtEnd = choices.quitAtEnd;
    return armed;
}

void MainWindow::serveOnBus(DesktopBus& sessionBus)
{
    sessionBus.whenConnected(this, [this](const QDBusConnection& connection) {
        auto* service = new CountdownService(*this, m_services.clock, connection, this);
        connect(m_countdown, &Countdown::started, service, &CountdownService::announceChange);
        connect(m_countdown, &Countdown::stopped, service, &CountdownService::announceChange);
        connect(m_countdown, &Countdown::endMoved, service, &CountdownService::announceChange);
        connect(m_countdown, &Countdown::ended, service, &CountdownService::announceEnd);
    });
}

void MainWindow::start(const StartRequest& request)
{
    // A moment that passed since the request was made starts nothing: the countdown would end at once.
    if (request.target && !isAhead(*request.target, m_services.clock.now()))
        throw Exception(QStringLiteral("%1 %2: that moment has passed")
                            .arg(DateTimeUtil::dateToStr(*request.target), DateTimeUtil::timeToStr(*request.target)));
    if (request.endActions) {
        const NotificationChoices before = notificationChoices();
        applyEndActions(*request.endActions);
        // A page the user has not changed since the last such start still stands for the user's choices.
        if (!m_usersChoices || before != *m_outsideChoices)
            m_usersChoices = before;
        m_outsideChoices = notificationChoices();
    }
    m_countdown->stop();
    if (request.target)
        m_countdown->setTarget(*request.target);
    else
        m_countdown->setDuration(request.durationSeconds);
    m_countdown->start();
    if (request.hidden)
        m_app.putAway();
}

void MainWindow::stop() { m_countdown->stop(); }

bool MainWindow::postpone(uint32_t seconds)
{
    if (!m_countdown->running())
        return false;
    m_countdown->postpone(seconds);
    return true;
}

void MainWindow::reset() { m_countdown->reset(); }

void MainWindow::showWindow()
{
    m_app.restore();
    m_app.bringToFront();
}

CountdownState MainWindow::state() const
{
    CountdownState state;
    state.running = m_countdown->running();
    state.secondsLeft = m_countdown->secondsShown();
    state.endsAt = m_countdown->endsAt().value_or(0);
    state.endActions = armedEndActions();
    return state;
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

// "Ukryj" from the menu, the tray icon or the hide icon: off the screen when it is on it, else back. Its tick
// follows where the window is.
void MainWindow::onHideTriggered()
{
    if (m_app.windowShown()) {
        m_app.putAway();
    } else {
        m_app.restore();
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

// The end's own close: the settings are saved first, and a save that fails is the end's to tell (nobody may be
// there to click an error box); the program closes all the same.
void MainWindow::closeAtEnd()
{
    std::exception_ptr saveFailure;
    try {
        saveOnClose();
    } catch (...) {
        saveFailure = std::current_exception();
    }
    m_savedForClose = true;
    close();
    if (saveFailure)
        std::rethrow_exception(saveFailure);
}

void MainWindow::saveOnClose()
{
    if (m_saveNotificationOnClose)
        saveNotificationSettings();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // An end already asked for (by the update check at start-up) closes the windows on its way out: that
    // is no close of the program's own, and saves nothing.
    if (m_app.terminating())
        return;
    // An end still flashing does what comes after the flashing now (its power action and its own close
    // included): the program will not be there when the flashing would be over.
    m_app.guard([this] { m_endOfCountdown->finishFlashingNow(); });
    // The close hook never vetoes: a save that fails is shown and the program still ends, so that it can
    // always be ended. The loop ends once the running handler has returned.
    if (!std::exchange(m_savedForClose, false))
        m_app.guard([this] { saveOnClose(); });
    m_app.terminate();
}

// The window's size is fixed: a maximise by the window manager is undone. Where the window is, the application
// follows.
void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && windowState() & Qt::WindowMaximized)
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

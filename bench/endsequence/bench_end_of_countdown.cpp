// What the end of a countdown costs: the time from the tick that reaches zero to the start of each end
// action (all chosen, with the real sound, picture and text; the power request and the program start
// recorded, not made), and the memory a picture leaves behind once its window is closed. Runs offscreen.
#include "app/MainWindow.h"
#include "bus/DesktopBus.h"
#include "countdown/Countdown.h"
#include "countdown/EndOfCountdown.h"
#include "platform/AlertSound.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FilePath.h"
#include "platform/GlyphButton.h"
#include "platform/Notifications.h"
#include "platform/PowerService.h"
#include "platform/SoundPlayer.h"
#include "platform/SuspendInhibitor.h"
#include "platform/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// When each end action started, in ms from the tick that reached zero.
struct Timeline {
    // Restarted right before each hand-made tick, so once the countdown has stopped it still
    // counts from the tick that ended it, and later marks are measured from there.
    QElapsedTimer clock;
    std::vector<std::pair<QString, double>> marks;
    // Nanoseconds divided by a million keep the fraction: 1,500,000 ns is stored as 1.5 ms.
    void mark(const QString& what) { marks.emplace_back(what, double(clock.nsecsElapsed()) / 1e6); }
};
// Global because the service wrappers and the event filter below, which hold no reference to one
// another, all write to the same list.
Timeline timeline;

class TimedAlertSound final : public IAlertSound {
public:
    bool play(AlertKind kind) override
    {
        // Marked before the real call, so the figure is when the sound was asked for; the time
        // spent inside the call shows up only in later marks.
        timeline.mark(QStringLiteral("alert sound"));
        return m_real.play(kind);
    }

private:
    CanberraAlertSound m_real;
};

// Passes every call on to the real SDL player, so loading the file costs what it does in the
// program; only play() leaves a mark.
class TimedSoundPlayer final : public ISoundPlayer {
public:
    void setFileName(const QString& path) override { m_real.setFileName(path); }
    QString fileName() const override { return m_real.fileName(); }
    void open() override { m_real.open(); }
    void play() override
    {
        timeline.mark(QStringLiteral("sound file"));
        m_real.play();
    }
    void stop() override { m_real.stop(); }
    void close() override { m_real.close(); }
    bool isPlaying() const override { return m_real.isPlaying(); }
    Error error() const override { return m_real.error(); }

private:
    SdlSoundPlayer m_real;
};

class RecordedDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl&) override { return true; }
    bool startFile(const QString&) override
    {
        timeline.mark(QStringLiteral("program"));
        return true;
    }
    bool hasNotificationArea() const override { return true; }
    // Runs the callback before returning, as if the notification area were already there; the
    // context object is not used.
    void whenNotificationAreaShows(QObject*, std::function<void()> placeTrayIcon) override { placeTrayIcon(); }
    void setAttention(QWidget* window, bool on) override { m_real.setAttention(window, on); }

private:
    // Must stay declared before m_real: members are constructed in order of declaration, and
    // m_real takes the bus in its constructor.
    DesktopBus m_unusedBus {DesktopBus::Kind::Session}; // the real desktop only marks the window here
    QtDesktop m_real {m_unusedBus};
};

class RecordedPower final : public IPowerService {
public:
    void request(PowerRequest, FailureHandler) override { timeline.mark(QStringLiteral("power action")); }
    // The handler is never called, so whoever asks gets no answer about what is possible.
    void askPossible(PowerRequest, PossibilityHandler) override { }
};

class RecordedNotifications final : public INotifications {
public:
    void notify(const QString&, const QString&, std::function<void()>, QList<Action>) override
    {
        timeline.mark(QStringLiteral("notification"));
    }
    void withdraw() override { }
};

// The countdown is started and ended by hand: nothing is held against suspending.
class NoSuspendInhibitor final : public ISuspendInhibitor {
public:
    void hold(const QString&) override { }
    void release() override { }
};

// Answers the file dialogs with the files of the benchmark, in order.
class ScriptedDialogs final : public IDialogs {
public:
    // One queue shared by openFile and openPicture. takeFirst needs a list that is not empty, so
    // there must be an entry for every file dialog the benchmark opens.
    QStringList files;
    // Returns at once, so no modal box can stall the run; the text goes to stderr, apart from the
    // figures on stdout.
    Button messageBox(QWidget*, const QString& text, const QString&, Icon, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Ok;
    }
    void showMessage(QWidget*, const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    std::optional<QString> openFile(QWidget*, const QStringList&, const QString&) override { return files.takeFirst(); }
    std::optional<QString> openPicture(QWidget*, const QStringList&) override { return files.takeFirst(); }
    std::optional<FontChoice> chooseFont(QWidget*, const FontChoice&) override { return {}; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return {}; }
};

// Marks the picture and text windows as they are shown.
class WindowWatcher : public QObject {
protected:
    // Installed on the application, so it sees the events of every object; returning false lets
    // each one go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget test makes the cast valid, and isWindow() leaves out child widgets. Qt sends
        // Show just before a widget appears, so the mark does not include painting.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            const QByteArray kind = watched->metaObject()->className();
            if (kind == "PictureWindow")
                timeline.mark(QStringLiteral("picture"));
            else if (kind == "TextMessageWindow")
                timeline.mark(QStringLiteral("text message"));
        }
        return false;
    }
};

void writeWav(const QString& path)
{
    constexpr int Rate = 22050;
    QByteArray samples;
    // i * 880 / 22050 counts half periods in whole numbers, and its parity picks the level:
    // samples 0 to 25 give 0, so 28; sample 26 gives 1, so 228. Eight-bit WAV samples are
    // unsigned, with silence at 128.
    for (int i = 0; i < Rate; ++i) // one second of a 440 Hz tone
        samples.append(char(128 + 100 * ((i * 440 * 2 / Rate) % 2 ? 1 : -1)));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    // The tags go through writeRawData, which adds no length before them.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 8 + 16 for the format
    // chunk and 8 for the data chunk's header make 36. With 22050 samples it is 22086.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    // A 16-byte format body: PCM, one channel, the sample rate, bytes per second (equal to the
    // rate, as a frame is one byte), bytes per frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(Rate) << quint32(Rate) << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), samples.size());
}

long rssKiB()
{
    std::ifstream status("/proc/self/status");
    // The number follows the six characters of "VmRSS:"; atol skips the blanks before it and stops
    // at the unit. Without such a line the result is -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Finds a control by its object name and type, and gives null when none matches, so the names used
// in main must follow those set in the window's code.
template <typename T> T* control(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

void runEventsFor(int ms)
{
    // A nested event loop rather than a sleep, so that timers, painting and queued calls go on
    // during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void closePictureWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QByteArray(w->metaObject()->className()) == "PictureWindow")
            w->close();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // processEvents() called outside a running event loop does not carry out deleteLater(), so the
    // deferred deletions are sent explicitly. Otherwise windows waiting for deletion would still
    // count in the memory reading.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform has to be set before QApplication is constructed, which is when Qt chooses it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir config;
    // Points the settings folder at a temporary one, so the run neither reads nor changes the
    // user's own settings.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication qtApp(argc, argv);

    QTemporaryDir files;
    const QString picture = files.filePath("koniec.jpg");
    // Decoded at 4 bytes a pixel this is 48,000,000 bytes, about 46 MiB, so a picture kept in
    // memory would stand out in the resident figures.
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    image.save(picture, "JPEG", 90);
    const QString sound = files.filePath("dzwonek.wav");
    writeWav(sound);
    // QFile does not create missing folders, so this one must exist before the two settings files
    // are opened.
    QDir(config.path()).mkpath(QStringLiteral("Odliczak"));
    QFile text(config.path() + QStringLiteral("/Odliczak/tekst.ini"));
    text.open(QIODevice::WriteOnly);
    text.write("[Czcionka]\r\nSize=36\r\n[Tekst]\r\nTekst=\"Koniec odliczania\"\r\n");
    text.close();
    QFile timer(config.path() + QStringLiteral("/Odliczak/timer.ini"));
    timer.open(QIODevice::WriteOnly);
    timer.write("[Ustawienia]\r\nWersja=0\r\n");
    timer.close();

    ScriptedDialogs dialogs;
    // Same order as the clicks on the choose buttons below: sound, picture, program. Moving a
    // click means moving its entry.
    dialogs.files = {sound, picture, QStringLiteral("/usr/bin/true")};
    RecordedDesktop desktop;
    SystemClock clock;
    RecordedPower power;
    TimedAlertSound alertSound;
    TimedSoundPlayer soundPlayer;
    RecordedNotifications notifications;
    NoSuspendInhibitor suspendInhibitor;
    Application app(dialogs);
    app.setTitle(QStringLiteral("Timer"));
    // The services are declared before the window, so they are destroyed after it.
    MainWindow window(
        app, Services {clock, dialogs, desktop, power, alertSound, soundPlayer, notifications, suspendInhibitor},
        executablePath());
    // Ticked by hand below: the timer, which the program starts and stops, ticks nothing.
    QObject::disconnect(window.countdown().tickTimer(), &QTimer::timeout, &window.countdown(), nullptr);
    window.runStartUpSequence();
    app.setMainForm(&window);
    window.show();

    // Every end action chosen, as a user would.
    control<QCheckBox>(&window, "soundCheck")->setChecked(true);
    auto* alerts = control<QComboBox>(&window, "alertSoundCombo");
    alerts->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so it is emitted by hand.
    emit alerts->activated(1);
    control<GlyphButton>(&window, "chooseSoundFileButton")->performClick();
    control<QCheckBox>(&window, "pictureCheck")->setChecked(true);
    control<GlyphButton>(&window, "choosePictureButton")->performClick();
    control<QCheckBox>(&window, "textMessageCheck")->setChecked(true);
    control<QCheckBox>(&window, "programCheck")->setChecked(true);
    control<GlyphButton>(&window, "chooseProgramButton")->performClick();
    control<QCheckBox>(&window, "powerActionCheck")->setChecked(true);

    // Memory that showing and closing a picture leaves behind (the first showing also loads the libraries).
    auto* preview = control<GlyphButton>(&window, "previewPictureButton");
    // Starts with the reading before any picture; the loop adds three more, and the report relies
    // on there being exactly four.
    std::vector<long> rss {rssKiB()};
    for (int i = 0; i < 3; ++i) {
        preview->performClick();
        closePictureWindows();
        // Hands free heap pages back to the system, so memory that was freed but is still held by
        // the allocator is not taken for memory left behind.
        malloc_trim(0);
        rss.push_back(rssKiB());
    }

    WindowWatcher watcher;
    // Installed only after the previews above, so their picture windows leave no marks in the
    // timeline.
    qtApp.installEventFilter(&watcher);
    control<UpDown>(&window, "secondsSpin")->step(UpDown::Button::Up);
    control<GlyphButton>(&window, "startStopButton")->performClick();
    // A tick a second, until the one that reaches zero; the timeline starts at each.
    do {
        runEventsFor(1000);
        // Which tick will be the last is not known beforehand, so the clock is restarted before
        // each one and the last start stands.
        timeline.clock.start();
        window.countdown().onTick();
    } while (window.countdown().running());
    // The flashing runs on its timer; the power action comes after it.
    while (window.endOfCountdown().flashing())
        runEventsFor(50);
    const double whole = double(timeline.clock.nsecsElapsed()) / 1e6;

    std::printf("end of a countdown, from the tick that reaches zero (ms):\n");
    for (const auto& [what, ms] : timeline.marks)
        std::printf("  %-14s %9.1f\n", qPrintable(what), ms);
    std::printf("  %-14s %9.1f (the flashing takes about 5 s of it)\n", "whole end", whole);
    std::printf("resident memory (KiB): before any picture %ld; after showing and closing a %dx%d picture: %ld, "
                "%ld, %ld\n",
                rss[0], image.width(), image.height(), rss[1], rss[2], rss[3]);
    // The first showing is left out because it also loads libraries. Readings of 51200 and then
    // 51328 print as +128 KiB; a steady rise in both figures would mean each showing keeps memory.
    std::printf("kept by the second and third showings: %+ld KiB, %+ld KiB\n", rss[2] - rss[1], rss[3] - rss[2]);
    return 0;
}

// Time from the preview click to the painted picture window for a 24-megapixel JPEG made here: once with
// the program's reader (libjpeg, shrinking while decoding), once with Qt's own JPEG reader (QImage, full
// size) feeding the same window, in the same run. Prints the median of several runs and the ratio.
#include "notify/PictureDisplay.h"
#include "notify/PictureWindow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/GlyphButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 5;

class NoDialogs final : public IDialogs {
public:
    Button messageBox(QWidget*, const QString& text, const QString&, Icon, int) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        return Ok;
    }
    void showMessage(QWidget*, const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    std::optional<QString> openFile(QWidget*, const QStringList&, const QString&) override { return {}; }
    std::optional<QString> openPicture(QWidget*, const QStringList&) override { return {}; }
    std::optional<FontChoice> chooseFont(QWidget*, const FontChoice&) override { return {}; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return {}; }
};

// A photograph-like picture: smooth colour with fine noise, so that it compresses as photographs do.
QString makeJpeg(const QString& path)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgb((x / 24 + noise) & 0xFF, (y / 16 + noise) & 0xFF, ((x + y) / 40 + noise) & 0xFF);
        }
    }
    if (!image.save(path, "JPEG", 90))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Handles events until the newest picture window has been painted.
void waitForPaint()
{
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<PictureWindow*>(w) && w->isVisible())
            window = w;
    if (!window)
        qFatal("no picture window");
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            painted |= e->type() == QEvent::Paint;
            return false;
        }
    } watch;
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(&watch);
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The frame the paint went into reaches the screen when the backing store is flushed.
    QApplication::processEvents();
    window->close();
}

double medianMs(const std::function<void()>& showing)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        showing();
        waitForPaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    // Without a display of its own, a full-HD screen without a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile config(dir.filePath("screen.json"));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("cannot write the screen's settings");
        config.write(R"({"screens": [{"name": "hd", "x": 0, "y": 0, "width": 1920, "height": 1080,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    }
    QApplication qtApp(argc, argv);
    NoDialogs dialogs;
    Application app(dialogs);
    const QString path = makeJpeg(dir.filePath("photo.jpg"));

    QWidget page;
    auto* check = new QCheckBox(&page);
    auto* edit = new QLineEdit(&page);
    auto* choose = new GlyphButton(&page);
    auto* preview = new GlyphButton(&page);
    PictureDisplay display({check, edit, choose, preview}, app, dialogs, &page);
    edit->setToolTip(path);
    preview->setEnabled(true);

    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("picture: 6000 x 4000 JPEG, %lld bytes; screen %d x %d (%s); median of %d runs\n",
                static_cast<long long>(QFileInfo(path).size()), screen->geometry().width(), screen->geometry().height(),
                qPrintable(QGuiApplication::platformName()), Runs);

    const double ours = medianMs([&] { preview->performClick(); });
    const double qt = medianMs([&] {
        const QImage image(path); // Qt's own reader, the whole picture
        auto* window = new PictureWindow(Picture {image, image.size(), {}}, nullptr);
        window->showInFront();
    });
    std::printf("preview click to painted window, libjpeg reader: %8.1f ms\n", ours);
    std::printf("preview click to painted window, QImage reader:  %8.1f ms\n", qt);
    std::printf("ratio (target <= 0.3): %.3f\n", ours / qt);
    return 0;
}

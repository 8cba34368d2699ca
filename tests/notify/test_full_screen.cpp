#include "FakeDialogs.h"
#include "TestFiles.h"
#include "notify/FullScreenWindow.h"
#include "notify/PictureDisplay.h"
#include "notify/PictureWindow.h"
#include "notify/TextMessage.h"
#include "platform/Application.h"
#include "platform/GlyphButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Two screens side by side, the primary one first.
const QByteArray Screens = R"({"screens": [
    {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96},
    {"name": "right", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96}]})";

// The windows shown full screen, in the order they were made.
QList<FullScreenWindow*> shownWindows()
{
    QList<FullScreenWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<FullScreenWindow*>(w); window && window->isVisible())
            found.append(window);
    return found;
}

// A main window with the picture's and the text message's rooms, on the given screen. Each room belongs to
// the window and takes its own windows with it.
struct MainWindowStandIn {
    QTemporaryDir files;
    FakeDialogs dialogs;
    Application app {dialogs};
    QWidget window;
    QCheckBox* pictureCheck = new QCheckBox(&window);
    GlyphButton* choosePicture = new GlyphButton(&window);
    PictureDisplay* pictures = new PictureDisplay(
        {pictureCheck, new QLineEdit(&window), choosePicture, new GlyphButton(&window)}, app, dialogs, &window);
    TextMessage* texts = new TextMessage({new QCheckBox(&window), new GlyphButton(&window)}, app, dialogs, &window);

    explicit MainWindowStandIn(QScreen* screen)
    {
        window.setGeometry(QRect(screen->geometry().topLeft() + QPoint(100, 80), QSize(496, 363)));
        window.show();
        const QString picture = files.filePath("koniec.bmp");
        QImage(40, 30, QImage::Format_RGB32).save(picture);
        pictureCheck->setChecked(true);
        dialogs.setNextFile(picture);
        choosePicture->performClick();
        texts->setSettingsFolder(files.path() + u'/');
        writeFile(files.filePath("tekst.ini"), "[Tekst]\r\nTekst=Koniec\r\n");
    }
};
} // namespace

// The picture and the text message cover the screen the main window is on, in the window manager's
// full-screen state, and take the keyboard.
class TestFullScreen : public QObject {
    Q_OBJECT
private slots:
    void coversTheMainWindowsScreen_data();
    void coversTheMainWindowsScreen();
    void pictureStaysInFrontOfALaterMessage();
};

void TestFullScreen::coversTheMainWindowsScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("screen");
    for (const char* window : {"picture", "text message"})
        for (int screen : {0, 1})
            QTest::addRow("%s on screen %d", window, screen) << QString(window) << screen;
}

void TestFullScreen::coversTheMainWindowsScreen()
{
    QFETCH(QString, window);
    QFETCH(int, screen);
    QScreen* target = QGuiApplication::screens().value(screen);
    QVERIFY(target);
    MainWindowStandIn main(target);
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    QCOMPARE(main.window.screen(), target);

    if (window == "picture")
        main.pictures->showPicture();
    else
        main.texts->showTextMessage();

    const QList<FullScreenWindow*> shown = shownWindows();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0]->isFullScreen());
    QCOMPARE(shown[0]->screen(), target);
    QCOMPARE(shown[0]->geometry(), target->geometry());
    QTRY_COMPARE(QApplication::activeWindow(), shown[0]);
}

// A window manager puts the full-screen window that has the keyboard over the others: the picture, kept on
// top, keeps it when the text message comes after it.
void TestFullScreen::pictureStaysInFrontOfALaterMessage()
{
    MainWindowStandIn main(QGuiApplication::primaryScreen());
    main.pictures->showPicture();
    main.texts->showTextMessage();
    QCOMPARE(shownWindows().size(), 2);
    PictureWindow* picture = nullptr;
    for (FullScreenWindow* window : shownWindows())
        if (auto* found = qobject_cast<PictureWindow*>(window))
            picture = found;
    QVERIFY(picture);
    QTRY_COMPARE(QApplication::activeWindow(), picture);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), picture);
}

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(Screens) != Screens.size())
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication application(argc, argv);
    TestFullScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_full_screen.moc"

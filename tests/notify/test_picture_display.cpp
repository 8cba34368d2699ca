#include "JpegFiles.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "notify/PictureDisplay.h"
#include "notify/PictureFormat.h"
#include "notify/PictureImage.h"
#include "notify/PicturePlacement.h"
#include "notify/PictureWindow.h"
#include "platform/GlyphButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QtTest>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

QList<PictureWindow*> pictureWindows()
{
    QList<PictureWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<PictureWindow*>(w); window && window->isVisible())
            found.append(window);
    return found;
}

void destroyClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Controls {
    explicit Controls(MainWindowFixture& f)
        : check(f.control<QCheckBox>("pictureCheck")),
          edit(f.control<QLineEdit>("pictureFileEdit")),
          choose(f.control<GlyphButton>("choosePictureButton")),
          preview(f.control<GlyphButton>("previewPictureButton"))
    {
    }
    QCheckBox* check;
    QLineEdit* edit;
    GlyphButton* choose;
    GlyphButton* preview;
};
} // namespace

class TestPictureDisplay : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        for (PictureWindow* w : pictureWindows())
            w->close();
        destroyClosedWindows();
    }
    void statesOfTheGroup();
    void previewShowsTheWindow();
    void eachShowingIsANewWindowAndAClickClosesIt();
    void errorsReachTheCaller_data();
    void errorsReachTheCaller();
    void openWindowsGoWithTheProgram();

private:
    // A red-and-blue JPEG of `size` in the temporary folder.
    QString jpeg(QSize size, const QString& name = "picture.jpg")
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, encodeJpeg(redBlueImage(size)));
        return path;
    }

    QTemporaryDir m_dir;
};

void TestPictureDisplay::statesOfTheGroup()
{
    MainWindowFixture f(Start);
    Controls c(f);
    PictureDisplay& room = f.window->pictureDisplay();
    // Off: what start-up leaves.
    QVERIFY(!c.check->isChecked());
    QVERIFY(!c.edit->isEnabled());
    QCOMPARE(c.edit->text(), QString("Brak zdjęcia"));
    QVERIFY(!c.choose->isEnabled());
    QVERIFY(!room.pictureArmed());

    // Armed, no picture; a cancelled dialog changes nothing.
    c.check->setChecked(true);
    QVERIFY(c.edit->isEnabled());
    QVERIFY(c.choose->isEnabled());
    QVERIFY(!c.preview->isEnabled());
    QTest::mouseClick(c.choose, Qt::LeftButton);
    QCOMPARE(f.dialogs.fileDialogs.size(), 1);
    QVERIFY(f.dialogs.fileDialogs[0].picture);
    QCOMPARE(f.dialogs.fileDialogs[0].filters, pictureFileFilters());
    QCOMPARE(c.edit->text(), QString("Brak zdjęcia"));
    QVERIFY(!room.pictureArmed());

    // Armed with a picture: the name shown, the path in the tooltip. The file is not read yet.
    f.dialogs.setNextFile(QStringLiteral("/nowhere/Wakacje 2026.JPG"));
    QTest::mouseClick(c.choose, Qt::LeftButton);
    QCOMPARE(c.edit->text(), QString("Wakacje 2026.JPG"));
    QCOMPARE(c.edit->toolTip(), QString("/nowhere/Wakacje 2026.JPG"));
    QVERIFY(c.preview->isEnabled());
    QVERIFY(room.pictureArmed());
    QVERIFY(f.dialogs.shown.isEmpty());

    // Off again: the edit stays enabled.
    c.check->setChecked(false);
    QCOMPARE(c.edit->text(), QString("Brak zdjęcia"));
    QCOMPARE(c.edit->toolTip(), QString());
    QVERIFY(c.edit->isEnabled());
    QVERIFY(!c.choose->isEnabled());
    QVERIFY(!c.preview->isEnabled());
    QVERIFY(!room.pictureArmed());
}

void TestPictureDisplay::previewShowsTheWindow()
{
    MainWindowFixture f(Start);
    Controls c(f);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Twice the screen's width and as high: shrunk to the width, centred in the height.
    const QSize size(screen.width() * 2, screen.height());
    c.check->setChecked(true);
    f.dialogs.setNextFile(jpeg(size));
    QTest::mouseClick(c.choose, Qt::LeftButton);
    QTest::mouseClick(c.preview, Qt::LeftButton);
    QVERIFY(f.dialogs.shown.isEmpty());

    const QList<PictureWindow*> windows = pictureWindows();
    QCOMPARE(windows.size(), 1);
    PictureWindow* window = windows.front();
    QCOMPARE(window->windowTitle(), QString("zdjęcie"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!window->parent());
    QCOMPARE(window->geometry(), screen);
    auto* image = window->findChild<PictureImage*>("pictureImage");
    QVERIFY(image);
    QCOMPARE(image->pictureRect(), fitPictureRect(size, screen.size()));

    const QImage shown = window->grab().toImage();
    QCOMPARE(QColor(shown.pixel(2, 2)), QColor(Qt::black)); // above the picture
    const QRect placed = image->pictureRect();
    const QRgb left = shown.pixel(placed.left() + 4, placed.center().y());
    const QRgb right = shown.pixel(placed.right() - 4, placed.center().y());
    QVERIFY(qRed(left) > 200 && qBlue(left) < 60);
    QVERIFY(qBlue(right) > 200 && qRed(right) < 60);
}

void TestPictureDisplay::eachShowingIsANewWindowAndAClickClosesIt()
{
    MainWindowFixture f(Start);
    Controls c(f);
    c.check->setChecked(true);
    f.dialogs.setNextFile(jpeg(QSize(40, 30)));
    QTest::mouseClick(c.choose, Qt::LeftButton);
    QTest::mouseClick(c.preview, Qt::LeftButton);
    c.preview->performClick(); // as the end of a countdown does
    QList<PictureWindow*> windows = pictureWindows();
    QCOMPARE(windows.size(), 2);

    // On the black border, then on the picture itself.
    QPointer<PictureWindow> first = windows[0];
    QPointer<PictureWindow> second = windows[1];
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(1, 1));
    destroyClosedWindows();
    QVERIFY(!first);
    QVERIFY(second);
    QTest::mouseClick(second->findChild<PictureImage*>("pictureImage"), Qt::LeftButton, {}, second->rect().center());
    destroyClosedWindows();
    QVERIFY(!second);
    QVERIFY(pictureWindows().isEmpty());
}

void TestPictureDisplay::errorsReachTheCaller_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("png") << "picture.png"
                         << "Unknown picture file extension (.png)";
    QTest::newRow("no extension") << "picture"
                                  << "Unknown picture file extension (.)";
    QTest::newRow("moved away") << "gone.jpg"
                                << "Cannot open file";
    QTest::newRow("not a jpeg") << "bad.jpg"
                                << "Not a JPEG file";
}

void TestPictureDisplay::errorsReachTheCaller()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    MainWindowFixture f(Start);
    Controls c(f);
    const QString path = m_dir.filePath(name);
    if (name != "gone.jpg")
        writeFile(path, "not a picture");
    c.check->setChecked(true);
    f.dialogs.setNextFile(path);
    QTest::mouseClick(c.choose, Qt::LeftButton);

    // A click runs inside the guard: the error box, and no window.
    QTest::mouseClick(c.preview, Qt::LeftButton);
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY2(f.dialogs.shown[0].text.startsWith(error), qPrintable(f.dialogs.shown[0].text));
    QCOMPARE(f.dialogs.shown[0].icon, IDialogs::Icon::Error);
    QVERIFY(pictureWindows().isEmpty());
    // Called by the end of a countdown, the error travels to the caller.
    QVERIFY_THROWS_EXCEPTION(Exception, f.window->pictureDisplay().showPicture());
    QVERIFY(pictureWindows().isEmpty());
}

void TestPictureDisplay::openWindowsGoWithTheProgram()
{
    auto f = std::make_unique<MainWindowFixture>(Start);
    Controls c(*f);
    c.check->setChecked(true);
    f->dialogs.setNextFile(jpeg(QSize(40, 30)));
    QTest::mouseClick(c.choose, Qt::LeftButton);
    f->window->pictureDisplay().showPicture();
    QPointer<PictureWindow> window = pictureWindows().value(0);
    QVERIFY(window);
    f.reset();
    QVERIFY(!window);
}

QTEST_MAIN(TestPictureDisplay)
#include "test_picture_display.moc"

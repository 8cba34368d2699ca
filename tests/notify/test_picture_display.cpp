#include "FakeDialogs.h"
#include "JpegFiles.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "notify/PictureDisplay.h"
#include "notify/PictureFormat.h"
#include "notify/PictureImage.h"
#include "notify/PicturePlacement.h"
#include "notify/PictureWindow.h"
#include "platform/Application.h"
#include "platform/GlyphButton.h"
#include "settings/TimerSettings.h"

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

// The picture room alone, on bare controls as the page starts them.
struct PictureRoom {
    QWidget page;
    QCheckBox* check = new QCheckBox(&page);
    QLineEdit* edit = new QLineEdit(QStringLiteral("Brak zdjęcia"), &page);
    GlyphButton* choose = new GlyphButton(&page);
    GlyphButton* preview = new GlyphButton(&page);
    FakeDialogs dialogs;
    Application app {dialogs};
    PictureDisplay room {{check, edit, choose, preview}, app, dialogs, &page};

    PictureRoom()
    {
        for (QWidget* w : QWidgetList {edit, choose, preview})
            w->setEnabled(false);
    }
    void choosePicture(const std::optional<QString>& path)
    {
        dialogs.setNextFile(path);
        QTest::mouseClick(choose, Qt::LeftButton);
    }
    // The path that closing would save.
    QString savedPath() const
    {
        NotificationChoices choices;
        room.collectChoices(choices);
        return choices.picturePath;
    }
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
    void restoredChoiceIsArmed();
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
    PictureRoom r;
    // Off: as the page starts.
    QVERIFY(!r.check->isChecked());
    QVERIFY(!r.edit->isEnabled());
    QCOMPARE(r.edit->text(), QString("Brak zdjęcia"));
    QVERIFY(!r.choose->isEnabled());
    QVERIFY(!r.room.pictureArmed());

    // Armed, no picture; a cancelled dialog changes nothing.
    r.check->setChecked(true);
    QVERIFY(r.edit->isEnabled());
    QVERIFY(r.choose->isEnabled());
    QVERIFY(!r.preview->isEnabled());
    r.choosePicture(std::nullopt);
    QCOMPARE(r.dialogs.fileDialogs.size(), 1);
    QVERIFY(r.dialogs.fileDialogs[0].picture);
    QCOMPARE(r.dialogs.fileDialogs[0].filters, pictureFileFilters());
    QCOMPARE(r.edit->text(), QString("Brak zdjęcia"));
    QVERIFY(!r.room.pictureArmed());

    // Armed with a picture: the name shown, the path in the tooltip. The file is not read yet.
    r.choosePicture(QStringLiteral("/nowhere/Wakacje 2026.JPG"));
    QCOMPARE(r.edit->text(), QString("Wakacje 2026.JPG"));
    QCOMPARE(r.edit->toolTip(), QString("/nowhere/Wakacje 2026.JPG"));
    QCOMPARE(r.savedPath(), QString("/nowhere/Wakacje 2026.JPG"));
    QVERIFY(r.preview->isEnabled());
    QVERIFY(r.room.pictureArmed());
    QVERIFY(r.dialogs.shown.isEmpty());

    // Off again: the edit stays enabled.
    r.check->setChecked(false);
    QCOMPARE(r.edit->text(), QString("Brak zdjęcia"));
    QCOMPARE(r.edit->toolTip(), QString());
    QCOMPARE(r.savedPath(), QString());
    QVERIFY(r.edit->isEnabled());
    QVERIFY(!r.choose->isEnabled());
    QVERIFY(!r.preview->isEnabled());
    QVERIFY(!r.room.pictureArmed());

    // Ticked again: not armed until a file is chosen again.
    r.check->setChecked(true);
    QVERIFY(!r.preview->isEnabled());
    QVERIFY(!r.room.pictureArmed());
}

// The stored choice of a picture that is there comes back as if just chosen: armed, its preview shows it,
// and it is saved again as it is.
void TestPictureDisplay::restoredChoiceIsArmed()
{
    PictureRoom r;
    NotificationChoices stored;
    stored.picture = true;
    stored.picturePath = jpeg(QSize(16, 8), "koniec.JPG");
    r.room.restoreChoices(stored);
    QVERIFY(r.check->isChecked());
    QVERIFY(r.choose->isEnabled());
    QCOMPARE(r.edit->text(), QString("koniec.JPG"));
    QCOMPARE(r.edit->toolTip(), stored.picturePath);
    QCOMPARE(r.savedPath(), stored.picturePath);
    QVERIFY(r.room.pictureArmed());
    QTest::mouseClick(r.preview, Qt::LeftButton);
    QCOMPARE(pictureWindows().size(), 1);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestPictureDisplay::previewShowsTheWindow()
{
    PictureRoom r;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Twice the screen's width and as high: shrunk to the width, centred in the height.
    const QSize size(screen.width() * 2, screen.height());
    r.check->setChecked(true);
    r.choosePicture(jpeg(size));
    QTest::mouseClick(r.preview, Qt::LeftButton);
    QVERIFY(r.dialogs.shown.isEmpty());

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
    PictureRoom r;
    r.check->setChecked(true);
    r.choosePicture(jpeg(QSize(40, 30)));
    QTest::mouseClick(r.preview, Qt::LeftButton);
    r.room.showPicture(); // as the end of a countdown does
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
    PictureRoom r;
    const QString path = m_dir.filePath(name);
    if (name != "gone.jpg")
        writeFile(path, "not a picture");
    r.check->setChecked(true);
    r.choosePicture(path);

    // A click runs inside the guard: the error box, and no window.
    QTest::mouseClick(r.preview, Qt::LeftButton);
    QCOMPARE(r.dialogs.shown.size(), 1);
    QVERIFY2(r.dialogs.shown[0].text.startsWith(error), qPrintable(r.dialogs.shown[0].text));
    QCOMPARE(r.dialogs.shown[0].icon, IDialogs::Icon::Error);
    QVERIFY(pictureWindows().isEmpty());
    // Called by the end of a countdown, the error travels to the caller.
    QVERIFY_THROWS_EXCEPTION(Exception, r.room.showPicture());
    QVERIFY(pictureWindows().isEmpty());
}

// The room is the main window's: a picture window still open goes with the program.
void TestPictureDisplay::openWindowsGoWithTheProgram()
{
    auto f = std::make_unique<MainWindowFixture>(Start);
    f->control<QCheckBox>("pictureCheck")->setChecked(true);
    f->dialogs.setNextFile(jpeg(QSize(40, 30)));
    f->control<GlyphButton>("choosePictureButton")->performClick();
    f->window->pictureDisplay().showPicture();
    QPointer<PictureWindow> window = pictureWindows().value(0);
    QVERIFY(window);
    f.reset();
    QVERIFY(!window);
}

QTEST_MAIN(TestPictureDisplay)
#include "test_picture_display.moc"

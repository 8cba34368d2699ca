/*
 * Tests the text message of a countdown's end from its stored settings to the screen: the
 * full-screen window, the label that draws the text, and the dialog that edits both. Most tests
 * put a tekst.ini into a temporary folder, let a TextMessage room show the window or the dialog,
 * and compare fonts, colours and text with the file, or the file with what the dialog showed. The
 * dialog is modal, so its checks run in a callback queued before the click that opens it. Closed
 * windows are destroyed later through Qt's deferred deletion, which the tests trigger by hand
 * before they check that a window is gone.
 */
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "notify/ColorSwatch.h"
#include "notify/MessageLabel.h"
#include "notify/TextMessage.h"
#include "notify/TextMessageWindow.h"
#include "notify/TextSettingsDialog.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/GlyphButton.h"
#include "settings/IniStore.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// A fixed time for the one test that builds the whole main window, so it does not depend on the
// clock.
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

// The text message room alone, on bare controls as the page starts them, with a settings folder of its own.
struct TextRoom {
    // Declared first and so destroyed last: the folder is removed after the room and its windows
    // are gone.
    QTemporaryDir settingsFolder;
    QWidget page;
    QCheckBox* check = new QCheckBox(&page);
    GlyphButton* settingsButton = new GlyphButton(&page);
    FakeDialogs dialogs;
    Application app {dialogs};
    TextMessage room {{check, settingsButton}, app, dialogs, &page};

    TextRoom()
    {
        settingsButton->setEnabled(false);
        // The slash is needed because QTemporaryDir::path() ends without one and the room is given
        // a folder to which file names are added directly.
        room.setSettingsFolder(settingsFolder.path() + u'/');
    }
    // Built apart from the room's own path, so a test finds the file only if both arrive at the
    // same place.
    QString textFile() const { return settingsFolder.filePath(QStringLiteral("tekst.ini")); }
};

// Hidden windows are left out, because a closed one stays among the top-level widgets until its
// deferred deletion has run. The order of the list means nothing.
QList<TextMessageWindow*> messageWindows()
{
    QList<TextMessageWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TextMessageWindow*>(w); window && window->isVisible())
            found.append(window);
    return found;
}

// Deferred deletions wait for the event loop, which a test body does not return to. Asking for
// this event type by name runs them now, and a QPointer to a closed window then turns null.
void destroyClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Finds a control by object name and type; a right name with the wrong type counts as not found.
// It aborts the whole run, so callers can use the result without a check.
template <typename T> T* part(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Ticks the box and opens the text settings dialog with a click, as the user does, and runs `act` on it
// while it is shown. The dialog is closed afterwards if `act` left it open, so the test never waits on it.
QPointer<TextSettingsDialog> withDialog(TextRoom& r, const std::function<void(TextSettingsDialog*)>& act)
{
    // A guarded pointer, so callers can check that the dialog was destroyed, and so it can be
    // tested after `act` has closed it.
    QPointer<TextSettingsDialog> seen;
    // Queued before the click, because the click does not return until the modal dialog has
    // closed. The callback runs inside the dialog's own event loop, while the locals it refers to
    // are still alive.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<TextSettingsDialog*>(QApplication::activeModalWidget());
        if (!seen) {
            QTest::qFail("the dialog is not shown modally", __FILE__, __LINE__);
            return;
        }
        // A failed QVERIFY or QCOMPARE returns from `act` alone. The lines below then still close
        // the dialog, and the test goes on after withDialog() marked as failed.
        act(seen);
        if (seen && seen->isVisible())
            seen->close();
    });
    // Needed because the settings button is disabled until the box is ticked. On a second call for
    // the same room it changes nothing.
    r.check->setChecked(true);
    QTest::mouseClick(r.settingsButton, Qt::LeftButton);
    return seen;
}

// Colours are stored as one number with red in the lowest byte: 255 is pure red, and 16777215 (255
// in all three bytes) is white. Tekst holds the lines separated by commas, with quotes around the
// one that contains a blank. The doubled ampersand is part of the stored text and is drawn as one.
const QByteArray Example = "[Czcionka]\r\nName=Tahoma\r\nCharSet=238\r\nColor=255\r\nSize=36\r\nBold=1\r\nItalic=0\r\n"
                           "Underline=1\r\nStrikeOut=0\r\n[Tekst]\r\nTekst=\"Zakończono odliczanie\",K&&oniec\r\n"
                           "Tlo=16777215\r\n";
} // namespace

// The order of the slots is the order in which they run. Those that show windows leave them to
// cleanup(), so a test may stop at any failed check.
class TestTextMessage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, also after a failure, so a window left
    // open is not counted by the next one.
    void cleanup()
    {
        for (TextMessageWindow* w : messageWindows())
            w->close();
        destroyClosedWindows();
    }
    void checkArmsAndEnablesSettings();
    void noFileThrowsWithoutABox();
    void windowShowsTheStoredLook_data();
    void windowShowsTheStoredLook();
    void linesAreCentredAsABlock();
    void ampersandUnderlinesTheNextCharacter();
    void clickClosesAndEachShowingIsNew();
    void openWindowsGoWithTheProgram();
    void dialogLayout();
    void dialogLoadsTheFile();
    void okWritesWhatTheDialogShows();
    void colorButtonIsNamedAndPressable();
    void displayedRowsAreTheSavedLines();
    void cancelAndCloseWriteNothing();
    void refusedWriteKeepsTheDialogOpen();
};

void TestTextMessage::checkArmsAndEnablesSettings()
{
    TextRoom r;
    QVERIFY(!r.settingsButton->isEnabled());
    QVERIFY(!r.room.textMessageArmed());
    r.check->setChecked(true);
    QVERIFY(r.settingsButton->isEnabled());
    QVERIFY(r.room.textMessageArmed());
    r.check->setChecked(false);
    QVERIFY(!r.settingsButton->isEnabled());
    QVERIFY(!r.room.textMessageArmed());
}

// The end tells it without waiting for anyone; the room itself shows no box.
void TestTextMessage::noFileThrowsWithoutABox()
{
    TextRoom r;
    QVERIFY(QDir().mkdir(r.textFile())); // a folder is no file
    // The folder in place of the file makes reading fail. The failure has to reach the caller as
    // an exception, with no box and no half-made window left on the screen.
    QVERIFY_THROWS_EXCEPTION(Exception, r.room.showTextMessage());
    QVERIFY(r.dialogs.shown.isEmpty());
    QVERIFY(messageWindows().isEmpty());
}

void TestTextMessage::windowShowsTheStoredLook_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background"); // invalid: the palette's button face
    QTest::addColumn<QColor>("textColor"); // invalid: the palette's window text
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("styles"); // b, i, u, s
    // Each stored line ends with a line break in the label, the last one too, so two lines give
    // two breaks. The doubled ampersand reaches the label unchanged.
    QTest::newRow("the example") << Example << "Zakończono odliczanie\r\nK&&oniec\r\n"
                                 << QColor(Qt::white) << QColor(Qt::red) << 36 << "bu";
    // With no keys at all the message still appears, with no text, size 8 and the palette's own
    // colours.
    QTest::newRow("empty file: the design look") << QByteArray() << "" << QColor() << QColor() << 8 << "";
    // Negative numbers name system colours as -16777216 plus an index: -16777201 is index 15, the
    // button face, and -16777208 is index 8, the window text. StrikeOut=7 shows that a number
    // other than 1 also switches a style on. The two colours in this row are not compared, since
    // the test takes the expected ones from the palette.
    QTest::newRow("system colours the other way round")
        << QByteArray("[Czcionka]\nColor=-16777201\nItalic=1\nStrikeOut=7\n[Tekst]\nTlo=-16777208\nTekst=a\n")
        << "a\r\n"
        << QColor(Qt::black) << QColor(Qt::white) << 8 << "is";
}

void TestTextMessage::windowShowsTheStoredLook()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(QColor, textColor);
    QFETCH(int, pointSize);
    QFETCH(QString, styles);
    TextRoom r;
    // The file is written before the showing, which reads it.
    writeFile(r.textFile(), file);
    r.room.showTextMessage();
    QVERIFY(r.dialogs.shown.isEmpty());
    const QList<TextMessageWindow*> windows = messageWindows();
    QCOMPARE(windows.size(), 1);
    TextMessageWindow* window = windows.front();
    QCOMPARE(window->windowTitle(), QString("Tekst"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    // The full geometry of the screen, not the part left free by panels.
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());

    const QPalette system = QApplication::palette();
    // "system colours the other way round" stores button face as the text and window text as the background.
    const bool swapped = QByteArray(QTest::currentDataTag()).startsWith("system");
    // Three cases in order: the swapped row takes the opposite palette colour, a valid colour in
    // the row is used as it is, and an invalid one falls back to the palette.
    const QColor expectedBackground = swapped                ? system.color(QPalette::WindowText)
                                      : background.isValid() ? background
                                                             : system.color(QPalette::Button);
    const QColor expectedText = swapped               ? system.color(QPalette::Button)
                                : textColor.isValid() ? textColor
                                                      : system.color(QPalette::WindowText);
    QCOMPARE(window->palette().color(QPalette::Window), expectedBackground);
    MessageLabel* label = window->messageLabel();
    QCOMPARE(label->palette().color(QPalette::WindowText), expectedText);
    QCOMPARE(label->text(), caption);
    // family() gives the name that was asked for, while QFontInfo below gives the font really
    // used. The second check therefore depends on the machine's fonts: Liberation Sans must be
    // installed and stand in for Tahoma.
    QCOMPARE(label->font().family(), QString("Tahoma"));
    QCOMPARE(QFontInfo(label->font()).family(), QString("Liberation Sans")); // drawn with the look-alike
    QCOMPARE(label->font().pointSize(), pointSize);
    QCOMPARE(label->font().bold(), styles.contains('b'));
    QCOMPARE(label->font().italic(), styles.contains('i'));
    QCOMPARE(label->font().underline(), styles.contains('u'));
    QCOMPARE(label->font().strikeOut(), styles.contains('s'));

    // The palette alone does not prove that the window paints it, so a pixel near the corner, away
    // from the centred text, is read from a picture of the window.
    const QImage shown = window->grab().toImage();
    QCOMPARE(QColor(shown.pixel(1, 1)), expectedBackground);
}

void TestTextMessage::linesAreCentredAsABlock()
{
    MessageLabel label;
    label.resize(400, 301);
    // "\r\n" counts as one break, not two.
    label.setText("a\r\nb\r\n"); // three lines: the final break starts an empty one
    QCOMPARE(label.lines().size(), 3);
    // With a line height of 16, for example, the block is 48 high and starts at (301 - 48) / 2 =
    // 126.
    QCOMPARE(label.textTop(), (301 - 3 * label.fontMetrics().height()) / 2);
    label.setText(QString(20, '\n')); // taller than the label: moved up, the half truncated towards zero
    // Twenty breaks make 21 lines. With a line height of 16 that is 336, and (301 - 336) / 2 gives
    // -17: C++ integer division drops the half towards zero, where rounding down would give -18.
    QCOMPARE(label.textTop(), (301 - 21 * label.fontMetrics().height()) / 2);
}

void TestTextMessage::ampersandUnderlinesTheNextCharacter()
{
    // What the label draws, against the same text drawn plainly.
    const auto drawn = [](const QString& text) {
        // The label is not shown; grab() renders it all the same. The conversion gives both
        // pictures one format, so that they can be compared pixel by pixel.
        MessageLabel label;
        label.resize(200, 40);
        label.setText(text);
        return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Draws the text with the painter, which shows ampersands as they are unless told to treat
    // them as mnemonics. The line is centred by the same sum as the label's, since one pixel of
    // shift would make the pictures differ.
    const auto plain = [](const QString& text, bool underline) {
        QWidget parent;
        QImage image(200, 40, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it has to be filled before drawing.
        image.fill(parent.palette().color(QPalette::Window));
        QFont font = parent.font();
        font.setUnderline(underline);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(parent.palette().color(QPalette::WindowText));
        const int height = QFontMetrics(font).height();
        painter.drawText(QRect(0, (40 - height) / 2, 200, height), Qt::AlignHCenter | Qt::AlignTop, text);
        return image;
    };
    // Two ampersands come out as one, with nothing underlined.
    QCOMPARE(drawn("a&&b"), plain("a&b", false));
    // Two checks are needed: a label that merely dropped the ampersand would fail this one, and a
    // label that drew it would fail the next.
    QVERIFY(drawn("&ab") != drawn("ab")); // something is underlined
    QVERIFY(drawn("&ab") != plain("&ab", false)); // and the ampersand is not shown
    // A text without ampersands shows that the two ways of drawing agree at all, without which the
    // differences above would prove nothing.
    QCOMPARE(drawn("x"), plain("x", false));
}

void TestTextMessage::clickClosesAndEachShowingIsNew()
{
    TextRoom r;
    writeFile(r.textFile(), Example);
    r.room.showTextMessage();
    r.room.showTextMessage();
    QList<TextMessageWindow*> windows = messageWindows();
    QCOMPARE(windows.size(), 2);
    // Either window may come first in the list. The test needs no more than one to click and one
    // to leave alone.
    QPointer<TextMessageWindow> clicked = windows[0];
    QPointer<TextMessageWindow> left = windows[1];
    // The click goes to the label, not to the window behind it, so it has to close the window from
    // there.
    QTest::mouseClick(clicked->messageLabel(), Qt::LeftButton, {}, clicked->rect().center());
    destroyClosedWindows();
    QVERIFY(!clicked);
    QVERIFY(left);
}

// The main window hands the room the settings folder that start-up prepared, and owns it: a message window
// still open goes with the program.
void TestTextMessage::openWindowsGoWithTheProgram()
{
    // Held by pointer so that the main window can be destroyed in the middle of the test. The
    // callback puts the file into the fixture's settings folder.
    auto f
        = std::make_unique<MainWindowFixture>(Start, [](const QString& dir) { writeFile(dir + "tekst.ini", Example); });
    f->window->textMessage().showTextMessage();
    const QList<TextMessageWindow*> windows = messageWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows[0]->messageLabel()->text(), QString("Zakończono odliczanie\r\nK&&oniec\r\n"));
    const QPointer<TextMessageWindow> window = windows[0];
    f.reset();
    // No deferred deletions are run by hand here: the message window has to go together with its
    // owner.
    QVERIFY(!window);
}

void TestTextMessage::dialogLayout()
{
    TextRoom r;
    withDialog(r, [](TextSettingsDialog* d) {
        QCOMPARE(d->windowTitle(), QString("Ustawienia tekstu"));
        QCOMPARE(d->size(), QSize(482, 242));
        QVERIFY(d->isModal());
        QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(d->windowFlags() & Qt::WindowMinimizeButtonHint));
        struct Expected {
            const char* name;
            QRect geometry;
            QString caption;
        };
        // Positions are relative to each control's own parent, so those inside a group box count
        // from that box and not from the dialog.
        const QList<Expected> layout {
            {"cancelButton", {312, 200, 75, 25}, "Anuluj"},
            {"okButton", {399, 200, 75, 25}, "OK"},
            {"previewGroup", {200, 8, 274, 169}, "Podgląd :"},
            {"textGroup", {8, 8, 177, 217}, "Tekst :"},
            {"messageEdit", {16, 24, 145, 85}, ""},
            {"fontButton", {16, 117, 145, 25}, "Czczionka"},
            {"backgroundColorLabel", {16, 156, 47, 13}, "Kolor tła :"},
            {"backgroundColorButton", {16, 175, 145, 25}, ""},
        };
        for (const Expected& e : layout) {
            // Looked up as a plain QWidget so that one loop can serve all kinds. The casts below
            // compare a caption just for push buttons, group boxes and labels; the message edit is
            // none of these, so its empty caption is not compared.
            QWidget* w = part<QWidget>(d, e.name);
            QCOMPARE(w->geometry(), e.geometry);
            if (auto* b = qobject_cast<QPushButton*>(w))
                QCOMPARE(b->text(), e.caption);
            if (auto* g = qobject_cast<QGroupBox*>(w))
                QCOMPARE(g->title(), e.caption);
            if (auto* l = qobject_cast<QLabel*>(w))
                QCOMPARE(l->text(), e.caption);
        }
        // The panel leaves a margin of 2 inside the 274 by 169 group: 2 + 270 + 2 is the width,
        // and 15 + 152 + 2 the height, with 15 at the top for the title.
        QCOMPARE(part<QWidget>(d, "previewPanel")->geometry(), QRect(2, 15, 270, 152));
        QCOMPARE(part<MessageLabel>(d, "previewLabel")->size(), QSize(270, 152));
        QVERIFY(!part<QPushButton>(d, "okButton")->isDefault());
        QCOMPARE(part<ColorSwatch>(d, "backgroundColorButton")->focusPolicy(), Qt::NoFocus);
        // Tab order: the two buttons, then the edit and the font button of the text group.
        QWidget* w = part<QWidget>(d, "cancelButton");
        QStringList order;
        // The focus chain also holds group boxes, labels and inner widgets that take no focus by
        // themselves, so the loop below steps over them and over hidden ones to the next control
        // that Tab can reach.
        for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
                w = w->nextInFocusChain();
            order.append(w->objectName());
        }
        QCOMPARE(order, QStringList({"cancelButton", "okButton", "messageEdit", "fontButton"}));
    });
}

void TestTextMessage::dialogLoadsTheFile()
{
    TextRoom r;
    writeFile(r.textFile(), Example);
    withDialog(r, [](TextSettingsDialog* d) {
        // The edit joins the lines with "\n" and has no break after the last one, unlike the
        // message window, where each line ends with "\r\n".
        QCOMPARE(part<QPlainTextEdit>(d, "messageEdit")->toPlainText(), QString("Zakończono odliczanie\nK&&oniec"));
        auto* preview = part<MessageLabel>(d, "previewLabel");
        QCOMPARE(preview->text(), QString("Zakończono odliczanie\nK&&oniec"));
        QCOMPARE(preview->font().family(), QString("Tahoma"));
        QCOMPARE(preview->font().pointSize(), 36);
        QVERIFY(preview->font().bold() && preview->font().underline() && !preview->font().italic());
        QCOMPARE(preview->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(part<QWidget>(d, "previewPanel")->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(part<ColorSwatch>(d, "backgroundColorButton")->color(), QColor(Qt::white));
        part<QPlainTextEdit>(d, "messageEdit")->clear();
        QCOMPARE(preview->text(), QString("Brak tekstu"));
    });
}

void TestTextMessage::okWritesWhatTheDialogShows()
{
    TextRoom r; // no tekst.ini: the dialog starts from the design values
    const QString path = r.textFile();
    QFont chosen("Liberation Serif");
    chosen.setPointSize(20);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    // Answers are used up in the order they are queued, one for each click, so every cancelled
    // dialog comes before the accepted one.
    r.dialogs.setNextFont(std::nullopt); // cancelled: changes nothing
    r.dialogs.setNextFont(FontChoice {chosen, QColor(0, 128, 255)});
    r.dialogs.setNextColor(std::nullopt);
    r.dialogs.setNextColor(QColor(10, 20, 30));
    const QPointer<TextSettingsDialog> dialog = withDialog(r, [](TextSettingsDialog* d) {
        auto* preview = part<MessageLabel>(d, "previewLabel");
        QCOMPARE(preview->text(), QString("Brak tekstu"));
        QCOMPARE(preview->font().family(), QString("Tahoma"));
        QCOMPARE(preview->font().pointSize(), 8);
        part<QPlainTextEdit>(d, "messageEdit")->setPlainText("Koniec Odliczania");
        QCOMPARE(preview->text(), QString("Koniec Odliczania"));
        QTest::mouseClick(part<QPushButton>(d, "fontButton"), Qt::LeftButton);
        // The first click met the cancelled font dialog, so the look is still the starting one.
        QCOMPARE(preview->font().family(), QString("Tahoma"));
        QTest::mouseClick(part<QPushButton>(d, "fontButton"), Qt::LeftButton);
        QCOMPARE(preview->font().family(), QString("Liberation Serif"));
        auto* swatch = part<ColorSwatch>(d, "backgroundColorButton");
        QTest::mouseClick(swatch, Qt::LeftButton);
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(swatch->color(), QColor(10, 20, 30));
        QCOMPARE(part<QWidget>(d, "previewPanel")->palette().color(QPalette::Window), QColor(10, 20, 30));
        QTest::mouseClick(part<QPushButton>(d, "okButton"), Qt::LeftButton);
    });
    // OK closed the dialog but its deletion is deferred, so it has to be run before the pointer
    // can be null.
    destroyClosedWindows();
    QVERIFY(!dialog);
    QCOMPARE(r.dialogs.fontDialogs.size(), 2);
    // The first dialogs start from the palette's colours, because there is no file to take others
    // from.
    QCOMPARE(r.dialogs.fontDialogs[0].color, QApplication::palette().color(QPalette::WindowText));
    QCOMPARE(r.dialogs.colorDialogs[0], QApplication::palette().color(QPalette::Button));
    // The whole file is compared, with its order, blank line and "\r\n" breaks. Red is in the
    // lowest byte: (0, 128, 255) gives 128 * 256 + 255 * 65536 = 16744448, and (10, 20, 30) gives
    // 10 + 20 * 256 + 30 * 65536 = 1971210.
    QCOMPARE(QString::fromUtf8(readFile(path)),
             QString("[Czcionka]\r\nName=Liberation Serif\r\nCharSet=1\r\nColor=16744448\r\nSize=20\r\nBold=0\r\n"
                     "Italic=1\r\nUnderline=0\r\nStrikeOut=1\r\n\r\n[Tekst]\r\nTekst=\"Koniec Odliczania\"\r\n"
                     "Tlo=1971210\r\n"));

    // Opened again, OK without a change writes the same.
    withDialog(r, [](TextSettingsDialog* d) {
        // Shows that the quoted text is read back without its quotes, so saving again does not add
        // a second pair.
        QCOMPARE(part<QPlainTextEdit>(d, "messageEdit")->toPlainText(), QString("Koniec Odliczania"));
        QTest::mouseClick(part<QPushButton>(d, "okButton"), Qt::LeftButton);
    });
    QVERIFY(readFile(path).contains("Tekst=\"Koniec Odliczania\"\r\nTlo=1971210"));
}

// To assistive technology the colour panel is a button named by its caption; a press chooses the colour
// as a click does.
void TestTextMessage::colorButtonIsNamedAndPressable()
{
    TextRoom r;
    r.dialogs.setNextColor(QColor(10, 20, 30));
    withDialog(r, [](TextSettingsDialog* d) {
        auto* swatch = part<ColorSwatch>(d, "backgroundColorButton");
        // Asks for the swatch as a screen reader would, through Qt's accessibility interface, so
        // role, name and action are checked without the mouse.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(swatch);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QString("Kolor tła :"));
        QCOMPARE(part<QLabel>(d, "backgroundColorLabel")->text(), QString("Kolor tła :"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(swatch->color(), QColor(10, 20, 30));
    });
    // One press opens one colour dialog.
    QCOMPARE(r.dialogs.colorDialogs.size(), 1);
}

void TestTextMessage::displayedRowsAreTheSavedLines()
{
    TextRoom r;
    const QString path = r.textFile();
    // A system colour alone, -16777216 + 8; the keys that are left out take their defaults.
    writeFile(path, "[Czcionka]\nColor=-16777208\n");
    QStringList rows;
    withDialog(r, [&rows](TextSettingsDialog* d) {
        auto* edit = part<QPlainTextEdit>(d, "messageEdit");
        edit->setPlainText("Zakończono odliczanie o godzinie dwunastej w południe\nKoniec\n");
        // Read before OK is clicked, as the rows depend on the width of the edit while it is
        // shown.
        rows = displayedLines(edit);
        QTest::mouseClick(part<QPushButton>(d, "okButton"), Qt::LeftButton);
    });
    QVERIFY2(rows.size() >= 3, qPrintable(rows.join('|'))); // the long line wraps at the edit's width
    QCOMPARE(rows.back(), QString("Koniec")); // the empty row after the final break is no line
    // Joined without a separator the rows give the sentence back, so the blank at each wrap stays
    // in a row and is saved with it.
    QCOMPARE(rows.mid(0, rows.size() - 1).join(QString()),
             QString("Zakończono odliczanie o godzinie dwunastej w południe"));
    const TextSettings saved = readTextSettings(path, TextSettings {});
    // The wraps become real line breaks in the file: the message is shown with the rows the user
    // saw, not with the two lines that were typed.
    QCOMPARE(saved.lines, rows);
    // Writing the colour as plain red, green and blue would fix it to today's palette and fail
    // here.
    QCOMPARE(saved.fontColor, StoredColor::system(StoredColor::WindowTextIndex)); // a system colour stays one
}

void TestTextMessage::cancelAndCloseWriteNothing()
{
    TextRoom r;
    const QString path = r.textFile();
    writeFile(path, Example);
    // The accepted font makes sure there is a changed look to throw away, not just a changed text.
    r.dialogs.setNextFont(FontChoice {QFont("Liberation Mono"), QColor(Qt::green)});
    const QPointer<TextSettingsDialog> cancelled = withDialog(r, [](TextSettingsDialog* d) {
        part<QPlainTextEdit>(d, "messageEdit")->setPlainText("changed");
        QTest::mouseClick(part<QPushButton>(d, "fontButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    });
    // The second way out, on the same room: the dialog is built anew from the file, which the
    // first one must have left alone.
    const QPointer<TextSettingsDialog> closed = withDialog(r, [](TextSettingsDialog* d) {
        part<QPlainTextEdit>(d, "messageEdit")->setPlainText("changed");
        d->close(); // the title bar's close button
    });
    destroyClosedWindows();
    QVERIFY(!cancelled);
    QVERIFY(!closed);
    // The bytes are compared, not the values. The example has no blank line between its sections,
    // while a saved file has one, so even writing the same settings again would show.
    QCOMPARE(readFile(path), Example);
}

void TestTextMessage::refusedWriteKeepsTheDialogOpen()
{
    TextRoom r;
    const QString path = r.textFile();
    // The folder does not keep the dialog from opening, though it made showTextMessage() throw;
    // the trouble comes with OK.
    QVERIFY(QDir().mkdir(path)); // a folder where the file would go
    bool stayedOpen = false;
    withDialog(r, [&](TextSettingsDialog* d) {
        QTest::mouseClick(part<QPushButton>(d, "okButton"), Qt::LeftButton);
        // Noted inside the callback, because withDialog() closes a dialog that is still open as
        // soon as the callback ends.
        stayedOpen = d->isVisible();
    });
    QVERIFY(stayedOpen);
    // Exactly one box, so opening the dialog over the folder reported nothing and the failed write
    // reported once.
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.dialogs.shown[0].text, "Unable to write to " + path + ".");
    QCOMPARE(r.dialogs.shown[0].icon, IDialogs::Icon::Error);
}

// Creates the QApplication that the widgets, palettes and screen geometry above depend on, then
// runs the tests.
QTEST_MAIN(TestTextMessage)
#include "test_text_message.moc"

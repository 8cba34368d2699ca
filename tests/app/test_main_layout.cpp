/*
 * Builds the main window from its designed form, applies the program's look to it and compares the
 * result with fixed numbers: places, captions, fonts, colours, title bar, first states and focus
 * order. Test functions get a window of their own, so one may change a control without touching
 * the next. The table tests look controls up by object name, since their tables are filled when no
 * window exists; the others use the form's pointers directly. A failed check ends its test
 * function, so later lines can rely on what earlier ones established.
 */
#include "app/MainWindowLook.h"
#include "ui_MainWindow.h"

#include <QTest>

namespace {
// Unscoped on purpose of use: the values turn into the bool that row() takes, 1 to true and 0 to
// false, so the table reads as words.
enum Flag { Enabled = 1, Disabled = 0 };
}

// Qt Test runs the private slots in the order declared here. It treats init() and cleanup() as
// brackets around each test function, and around each row of a table, and a name ending in _data
// as the table of the test it is named after.
class TestMainLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void captionsFit();
    void fonts_data();
    void fonts();
    void titleBar();
    void initialStates();
    void glyphs();
    void resetButtonSitsAtThePageBottom();
    void tabOrder();

private:
    // Owns the whole widget tree. The pointers in m_ui point into that tree and own nothing.
    std::unique_ptr<QWidget> m_window;
    Ui::MainWindow m_ui;
};

// The order matters: setupUi() creates the controls and fills m_ui, which applyMainWindowLook() is
// then given.
void TestMainLayout::init()
{
    m_window = std::make_unique<QWidget>();
    m_ui.setupUi(m_window.get());
    applyMainWindowLook(m_window.get(), m_ui);
}

// Deleting the window deletes its child controls, so the pointers in m_ui dangle from here until
// the next init() fills them again.
void TestMainLayout::cleanup() { m_window.reset(); }

void TestMainLayout::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_window->size(), QSize(496, 363));
    // Smallest and largest size equal to the size itself: the window cannot be resized.
    QCOMPARE(m_window->minimumSize(), QSize(496, 363));
    QCOMPARE(m_window->maximumSize(), QSize(496, 363));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Odliczak"));
    // The four bands fill the height without gap or overlap: 22 + 297 = 319, 319 + 25 = 344 and
    // 344 + 19 = 363, the window's height.
    QCOMPARE(m_ui.titleBar->geometry(), QRect(0, 0, 496, 22));
    QCOMPARE(m_ui.bodyTabs->geometry(), QRect(0, 22, 496, 297));
    QCOMPARE(m_ui.startStopButton->geometry(), QRect(0, 319, 496, 25));
    QCOMPARE(m_ui.statusBar->geometry(), QRect(0, 344, 496, 19));
    QCOMPARE(m_ui.bodyTabs->count(), 2);
    QCOMPARE(m_ui.bodyTabs->currentIndex(), 0);
    QCOMPARE(m_ui.bodyTabs->tabText(0), QStringLiteral("Odliczanie :"));
    QCOMPARE(m_ui.bodyTabs->tabText(1), QStringLiteral("Powiadomienie : "));
}

// Filled before init() makes the window for the first row, so a row carries a control's name and
// never a pointer from m_ui.
void TestMainLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // The name serves twice: as the row's tag in the test report and as the object name that
    // controls() searches for. Captions come as QString because they hold Polish letters, which
    // Latin-1 would not carry.
    auto row = [](const char* name, const char* kind, QRect geometry, const QString& text, bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry << text << enabled;
    };
    // A null string. QString compares null and empty as equal, so it fits both a control with
    // empty text and one whose class controls() reads no text from.
    const QString none;
    // First page.
    row("durationFrame", "Shape", {24, 18, 440, 86}, none, Enabled);
    row("targetFrame", "Shape", {24, 130, 440, 86}, none, Enabled);
    row("hoursLabel", "QLabel", {120, 29, 60, 16}, QStringLiteral("Godziny:"), Enabled);
    row("minutesLabel", "QLabel", {216, 32, 50, 16}, QStringLiteral("Minuty:"), Enabled);
    row("secondsLabel", "QLabel", {309, 29, 62, 16}, QStringLiteral("Sekundy:"), Enabled);
    // Positions are relative to the control's own parent. Each edit touches its spin control: 120
    // + 48 = 168 here, 216 + 48 = 264 for minutes and 309 + 48 = 357 for seconds.
    row("hoursEdit", "FittedLineEdit", {120, 48, 48, 35}, QStringLiteral("0"), Enabled);
    row("hoursSpin", "UpDown", {168, 48, 16, 35}, none, Enabled);
    row("minutesEdit", "FittedLineEdit", {216, 48, 48, 35}, QStringLiteral("0"), Enabled);
    row("minutesSpin", "UpDown", {264, 48, 16, 35}, none, Enabled);
    row("secondsEdit", "FittedLineEdit", {309, 48, 48, 35}, QStringLiteral("0"), Enabled);
    row("secondsSpin", "UpDown", {357, 48, 16, 35}, none, Enabled);
    row("targetLabel", "QLabel", {174, 150, 140, 13}, QStringLiteral("w określonym terminie :"), Enabled);
    row("targetDatePicker", "DateTimePicker", {136, 169, 89, 21}, none, Enabled);
    row("targetTimePicker", "DateTimePicker", {268, 169, 89, 21}, none, Enabled);
    // Second page.
    row("notificationHeadingLabel", "QLabel", {50, 8, 330, 13},
        QStringLiteral("Wybierz co chcesz żeby się wydarzyło po zakończeniu odliczania :"), Enabled);
    row("powerActionCheck", "QCheckBox", {16, 32, 167, 17}, QStringLiteral("Wyłącz komputer :"), Enabled);
    // The choices that belong to a check box start disabled, in keeping with initialStates(),
    // which finds the boxes unticked.
    row("shutdownRadio", "QRadioButton", {24, 56, 156, 17}, QStringLiteral("Zamknij system"), Disabled);
    row("forcedShutdownRadio", "QRadioButton", {24, 72, 156, 17}, QStringLiteral("Zamknij system (force)"), Disabled);
    row("logOffRadio", "QRadioButton", {24, 88, 156, 17}, QStringLiteral("Wyloguj:"), Disabled);
    row("restartRadio", "QRadioButton", {24, 104, 156, 17}, QStringLiteral("Restartuj"), Disabled);
    row("pictureCheck", "QCheckBox", {16, 127, 110, 17}, QStringLiteral("Wyświetl obraz :"), Enabled);
    row("pictureFileEdit", "QLineEdit", {24, 151, 155, 21}, QStringLiteral("Brak zdjęcia"), Disabled);
    row("choosePictureButton", "GlyphButton", {24, 175, 75, 25}, QStringLiteral("Wybierz"), Disabled);
    row("previewPictureButton", "GlyphButton", {104, 175, 75, 25}, QStringLiteral("Podgląd"), Disabled);
    row("textMessageCheck", "QCheckBox", {16, 208, 108, 17}, QStringLiteral("Wyświetl Tekst :"), Enabled);
    row("textSettingsButton", "GlyphButton", {24, 232, 155, 25}, QStringLiteral("Ustawienia tekstu"), Disabled);
    row("soundCheck", "QCheckBox", {224, 32, 251, 17}, QStringLiteral("Odtwórz dźwięk :"), Enabled);
    row("alertSoundCombo", "QComboBox", {240, 56, 142, 20}, QStringLiteral("Bez Dzwieku"), Disabled);
    row("previewAlertButton", "GlyphButton", {400, 56, 75, 25}, QStringLiteral("Podgląd"), Disabled);
    row("soundFileLabel", "QLabel", {240, 80, 42, 13}, QStringLiteral("Z pliku :"), Disabled);
    row("soundFileEdit", "QLineEdit", {240, 96, 235, 20}, QStringLiteral("Brak pliku"), Disabled);
    row("chooseSoundFileButton", "GlyphButton", {240, 120, 75, 25}, QStringLiteral("Wybierz"), Disabled);
    row("previewSoundFileButton", "GlyphButton", {320, 120, 75, 25}, QStringLiteral("Podgląd"), Disabled);
    row("clearSoundFileButton", "GlyphButton", {400, 120, 75, 25}, QStringLiteral("Wyczyść"), Disabled);
    row("programCheck", "QCheckBox", {224, 168, 251, 17}, QStringLiteral("Uruchom program :"), Enabled);
    row("programFileEdit", "QLineEdit", {240, 192, 154, 21}, QStringLiteral("Brak programu"), Disabled);
    row("chooseProgramButton", "GlyphButton", {400, 192, 75, 25}, QStringLiteral("Wybierz"), Disabled);
    row("quitAtEndCheck", "QCheckBox", {224, 240, 152, 17}, QStringLiteral("Wyłącz program odliczak"), Enabled);
    // Bottom band.
    row("startStopButton", "GlyphButton", {0, 319, 496, 25}, QStringLiteral("Rozpocznij odliczanie"), Disabled);
    row("statusBar", "StatusBar", {0, 344, 496, 19}, none, Enabled);
}

void TestMainLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    // The search goes through all levels, so controls on either tab page are found from the
    // window. A misspelt or renamed control gives null and stops at the next line.
    auto* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);
    // An exact match of the class name, unlike qobject_cast, which would also accept a subclass: a
    // plain QLineEdit in place of a FittedLineEdit fails here.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), geometry);
    // isEnabled() is also false when a parent is disabled, so this checks the state the user
    // meets, not just the control's own setting.
    QCOMPARE(control->isEnabled(), enabled);
    QString shown;
    // These casts accept subclasses, so the QAbstractButton branch serves check boxes and radio
    // buttons as well. A control that matches no branch leaves the text null, which the table
    // writes as none.
    if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        shown = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        shown = combo->currentText();
    QCOMPARE(shown, text);
}

// With the substituted fonts every caption fits its control.
void TestMainLayout::captionsFit()
{
    for (QWidget* control : m_window->findChildren<QWidget*>()) {
        // Fonts from the style may be set only when a widget is polished, normally at its first
        // showing. This window is never shown, so without the call the widths could be measured in
        // the wrong font.
        control->ensurePolished();
        const QString name = control->objectName();
        if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)
            || qobject_cast<QRadioButton*>(control)) {
            QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(name));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            // Glyph, its gap and the text, with the style's bevel on both sides.
            const int needed
                = button->fontMetrics().horizontalAdvance(button->text()) + button->iconSize().width() + 4 + 8;
            // With a 16 pixel icon, a button 75 wide leaves 75 - 16 - 12 = 47 pixels for its text.
            // iconSize() gives a width even where no icon is set, so a button without a glyph is
            // measured with room for one.
            QVERIFY2(needed <= button->width(), qPrintable(name));
        }
    }
}

void TestMainLayout::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    const QColor maroon(128, 0, 0);
    // Taken from the application's palette rather than written as a number, so the expectation
    // follows the theme the test runs under.
    const QColor windowText = QPalette().color(QPalette::WindowText);
    QTest::newRow("title") << "titleLabel"
                           << "Liberation Sans" << 16 << true << QColor(Qt::white);
    QTest::newRow("hours label") << "hoursLabel"
                                 << "DejaVu Sans" << 13 << false << maroon;
    QTest::newRow("seconds label") << "secondsLabel"
                                   << "DejaVu Sans" << 13 << false << maroon;
    QTest::newRow("hours edit") << "hoursEdit"
                                << "DejaVu Sans" << 24 << true << maroon;
    QTest::newRow("seconds edit") << "secondsEdit"
                                  << "DejaVu Sans" << 24 << true << maroon;
    QTest::newRow("target label") << "targetLabel"
                                  << "DejaVu Sans" << 11 << false << QColor(Qt::black);
    QTest::newRow("picker") << "targetDatePicker"
                            << "Liberation Sans" << 11 << false << QPalette().color(QPalette::Text);
    QTest::newRow("window font") << "quitAtEndCheck"
                                 << "Liberation Sans" << 11 << false << windowText;
    QTest::newRow("reset button") << "resetButton"
                                  << "Liberation Sans" << 11 << false << QPalette().color(QPalette::ButtonText);
}

void TestMainLayout::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    auto* control = m_window->findChild<QWidget*>(name);
    QVERIFY(control);
    control->ensurePolished();
    QCOMPARE(control->font().family(), family);
    // pixelSize() is -1 for a font sized in points, so this also proves that the size was set in
    // pixels.
    QCOMPARE(control->font().pixelSize(), pixels);
    QCOMPARE(control->font().bold(), bold);
    // The role differs by class, which is why the table expects Text for the picker, ButtonText
    // for the button and WindowText for the check box.
    QCOMPARE(control->palette().color(control->foregroundRole()), colour);
    // The font is really there, not a fallback.
    QCOMPARE(QFontInfo(control->font()).family(), family);
}

void TestMainLayout::titleBar()
{
    // Stacking from bottom to top.
    QStringList order;
    // Qt keeps child widgets in stacking order, the last on top, so the icons lie above the label
    // and the label above the strip. Any extra child object would fail the comparison too.
    for (QObject* child : m_ui.titleBar->children())
        order << child->objectName();
    QCOMPARE(order,
             QStringList({"titleStripImage", "titleLabel", "quitImage", "aboutImage", "hideImage", "settingsImage"}));

    QCOMPARE(m_ui.titleStripImage->geometry(), QRect(0, 0, 496, 22));
    QVERIFY(m_ui.titleStripImage->stretch());
    // One column of pixels, stretched across the 496 of the bar.
    QCOMPARE(m_ui.titleStripImage->pixmap().size(), QSize(1, 22));
    // The strip is drawn whole: its pale bottom row is not a key colour.
    QImage bar(496, 22, QImage::Format_RGB32);
    // Green is neither of the expected colours, so a row left undrawn as transparent would stay
    // green and be noticed. Row 21 is the last of the 22.
    bar.fill(Qt::green);
    m_ui.titleStripImage->render(&bar);
    QCOMPARE(bar.pixelColor(100, 21), QColor(244, 231, 231));
    QCOMPARE(bar.pixelColor(100, 0), QColor(255, 255, 252));
    // The name stays centred on the bar.
    QCOMPARE(m_ui.titleLabel->text(), QStringLiteral("Odliczak"));
    QCOMPARE(m_ui.titleLabel->geometry().top(), 0);
    // Twice the label's centre, which avoids halves: a label 61 wide at 217 gives 434 + 61 = 495.
    // The bar's own value is 496, so the label sits half a pixel left of the middle and its width
    // must be odd.
    QCOMPARE(m_ui.titleLabel->x() * 2 + m_ui.titleLabel->width(), 495);
    QVERIFY(m_ui.titleLabel->alignment().testFlag(Qt::AlignHCenter));

    const struct {
        TitleImage* image;
        QRect geometry;
        const char* tip;
    } icons[] = {{m_ui.settingsImage, {408, 2, 16, 16}, "Ustawienia"},
                 {m_ui.aboutImage, {432, 2, 16, 16}, "o programie"},
                 {m_ui.hideImage, {454, 2, 16, 16}, "ukryj (minimalizuj)"},
                 {m_ui.quitImage, {476, 2, 16, 16}, "Zamknij program"}};
    for (const auto& icon : icons) {
        QCOMPARE(icon.image->geometry(), icon.geometry);
        QCOMPARE(icon.image->toolTip(), QString::fromUtf8(icon.tip));
        QCOMPARE(icon.image->cursor().shape(), Qt::PointingHandCursor);
        // The size after dividing by the pixel ratio: a 32 by 32 picture at ratio 2 also counts as
        // 16 by 16.
        QCOMPARE(icon.image->pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
    }
    QCOMPARE(m_ui.titleStripImage->cursor().shape(), Qt::ArrowCursor);
}

void TestMainLayout::initialStates()
{
    QVERIFY(m_ui.shutdownRadio->isChecked());
    QVERIFY(m_ui.shutdownRadio->autoExclusive());
    // Works although the radio button is disabled, which blocks only the user. Ticking one must
    // untick the other, as both belong to one exclusive group.
    m_ui.restartRadio->setChecked(true);
    QVERIFY(!m_ui.shutdownRadio->isChecked());
    for (QCheckBox* box : {m_ui.powerActionCheck, m_ui.textMessageCheck, m_ui.soundCheck, m_ui.programCheck,
                           m_ui.quitAtEndCheck, m_ui.pictureCheck})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    for (QLineEdit* edit : {m_ui.pictureFileEdit, m_ui.soundFileEdit, m_ui.programFileEdit}) {
        QVERIFY(edit->isReadOnly());
        QVERIFY(edit->toolTip().isEmpty());
    }
    QVERIFY(!m_ui.hoursEdit->isReadOnly());
    QStringList items;
    for (int i = 0; i < m_ui.alertSoundCombo->count(); ++i)
        items << m_ui.alertSoundCombo->itemText(i);
    QCOMPARE(items,
             QStringList({"Bez Dzwieku", "Gwiazdka", "Wykrzyknik", "Zatrzymanie krytyczne", "Pytanie", "Domyslny"}));
    // Entry 0 is "Bez Dzwieku", the text controls_data() expects the combo box to show.
    QCOMPARE(m_ui.alertSoundCombo->currentIndex(), 0);
    QVERIFY(!m_ui.alertSoundCombo->isEditable());
}

void TestMainLayout::glyphs()
{
    for (GlyphButton* stored : {m_ui.resetButton, m_ui.previewAlertButton, m_ui.chooseSoundFileButton,
                                m_ui.clearSoundFileButton, m_ui.previewPictureButton, m_ui.startStopButton}) {
        // Two glyphs in a picture 32 wide: 32 / 2 = 16 pixels for each.
        QCOMPARE(stored->glyph().deviceIndependentSize().toSize(), QSize(32, 16));
        QCOMPARE(stored->glyphCount(), 2);
    }
    // Copied at start-up by the window; none in the layout.
    for (GlyphButton* copied :
         {m_ui.previewSoundFileButton, m_ui.chooseProgramButton, m_ui.choosePictureButton, m_ui.textSettingsButton})
        QVERIFY2(copied->glyph().isNull(), qPrintable(copied->objectName()));
    // Image equality compares the pixels. Two missing pictures cannot pass as equal, since the
    // first loop has already checked the size of both.
    QCOMPARE(m_ui.previewAlertButton->glyph().toImage(), m_ui.previewPictureButton->glyph().toImage());
}

void TestMainLayout::resetButtonSitsAtThePageBottom()
{
    // The page gets its final size from the tab widget's layout, which is settled only once the
    // window is shown, so the window must be up before anything is measured against the page.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QWidget* page = m_ui.countdownPage;
    QCOMPARE(m_ui.resetButton->height(), 25);
    QCOMPARE(m_ui.resetButton->text(), QStringLiteral("Zerowanie"));
    QCOMPARE(m_ui.resetButton->mapTo(page, QPoint(0, 0)).x(), 0);
    // The point one row below the button, at y = height, must be the page's height; the button's
    // top is therefore 25 above the page's end. mapTo() gives page coordinates whatever widgets
    // lie between the two.
    QCOMPARE(m_ui.resetButton->mapTo(page, QPoint(0, m_ui.resetButton->height())).y(), page->height());
    QCOMPARE(m_ui.resetButton->width(), page->width());
    // The group frames keep their places on the page.
    QCOMPARE(m_ui.durationFrame->mapTo(page, QPoint(0, 0)), QPoint(24, 18));
}

void TestMainLayout::tabOrder()
{
    // Within each page the focus moves in the designed order.
    const QList<QWidget*> first {m_ui.hoursEdit, m_ui.minutesEdit, m_ui.secondsEdit, m_ui.resetButton};
    const QList<QWidget*> second {m_ui.alertSoundCombo, m_ui.soundFileEdit, m_ui.pictureFileEdit, m_ui.programFileEdit,
                                  m_ui.powerActionCheck};
    for (const QList<QWidget*>& chain : {first, second}) {
        for (qsizetype i = 1; i < chain.size(); ++i) {
            // Walks the focus chain from one control to the next expected one, passing over
            // widgets that take no focus, such as labels. The first widget that does take focus
            // ends the walk, so a stray one in between shows up by name in the comparison.
            // Disabled controls stay in the chain, which lets the second page be checked though
            // most of its controls start disabled.
            QWidget* next = chain[i - 1]->nextInFocusChain();
            while (next != chain[i] && next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), chain[i]->objectName());
        }
    }
}

// Supplies main() with the application object that widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestMainLayout)
#include "test_main_layout.moc"

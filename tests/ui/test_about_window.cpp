/*
 * Checks AboutWindow through its labels, its pixels and simulated mouse input, with a FakeDesktop
 * that keeps the opened links in a list. QtTest calls init() before each test and each data row,
 * and cleanup() after it, so a test starts with a new main widget and a new window that is still
 * hidden. The free functions for the position and for the shown address are tested from tables,
 * and the last test compares the shown window with the position function. Tests that need the
 * window on screen call show() or exec() themselves.
 */
#include "FakeDialogs.h"
#include "ui/AboutWindow.h"

#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

class TestAboutWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void position_data();
    void position();
    void addressWithoutScheme_data();
    void addressWithoutScheme();
    void look();
    void labelsCentredOnTheMiddle();
    void linksOpenAndKeepTheWindow();
    void hoverUnderlinesTheSenderOnly();
    void clickElsewhereCloses_data();
    void clickElsewhereCloses();
    void clickEndsTheModalRun();
    void shownCentredOverItsOwner();

private:
    // Declared before m_about, which is given it, and so destroyed after it. One object serves the
    // whole run.
    FakeDesktop m_desktop;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<AboutWindow> m_about;
};

void TestAboutWindow::init()
{
    // The list outlives a test: clickElsewhereCloses() runs after the link test and expects it to
    // be empty.
    m_desktop.opened.clear();
    m_main = std::make_unique<QWidget>();
    // The same rectangle as in the "centred" row of position_data(), so shownCentredOverItsOwner()
    // can expect that row's point.
    m_main->setGeometry(200, 150, 496, 363);
    m_about = std::make_unique<AboutWindow>(m_main.get(), m_desktop);
}

void TestAboutWindow::cleanup()
{
    // The window goes before the widget it was given. A QWidget deletes its children, so if the
    // window is a child of m_main, the other order would leave m_about with a dangling pointer.
    m_about.reset();
    m_main.reset();
}

// The expected point is the main window's corner plus half the difference in size, kept inside the
// desktop's left and top edges. For "centred": x = 200 + (496 - 314) / 2 = 291 and y = 150 + (363
// - 224) / 2 = 150 + 69 = 219.
void TestAboutWindow::position_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("expected");
    const QRect desktop(0, 0, 1920, 1080);
    QTest::newRow("centred") << QRect(200, 150, 496, 363) << desktop << QPoint(291, 219);
    // 497 - 314 = 183 halves to 91, and 225 - 224 = 1 halves to 0.
    QTest::newRow("odd difference halves toward zero") << QRect(0, 0, 497, 225) << desktop << QPoint(91, 0);
    // The difference is negative here: 301 - 314 = -13 halves to -6, so x = 94. Rounding down, as
    // a right shift would, gives 93.
    QTest::newRow("narrower main toward zero") << QRect(100, 100, 301, 211) << desktop << QPoint(94, 94);
    // Centring gives (-300 + 91, -200 + 69) = (-209, -131); both are raised to the desktop's
    // corner.
    QTest::newRow("dragged above and left of the screen") << QRect(-300, -200, 496, 363) << desktop << QPoint(0, 0);
    // The main window starts off the screen, but the centred point (-50 + 91, -40 + 69) is on it
    // and stays as it is.
    QTest::newRow("near the top-left corner") << QRect(-50, -40, 496, 363) << desktop << QPoint(41, 29);
    // x = 1800 + 91 = 1891 lies left of this desktop and is raised to 1920, not to 0; y = -20 + 69
    // = 49 needs no change.
    QTest::newRow("desktop not at the origin")
        << QRect(1800, -20, 496, 363) << QRect(1920, 0, 1280, 1024) << QPoint(1920, 49);
}

void TestAboutWindow::position()
{
    QFETCH(QRect, main);
    QFETCH(QRect, desktop);
    QFETCH(QPoint, expected);
    QCOMPARE(aboutWindowPosition(main, QSize(314, 224), desktop), expected);
}

// Both the scheme and a slash at the end are dropped, while a path and a file name stay.
void TestAboutWindow::addressWithoutScheme_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("site root") << QStringLiteral("https://odliczak.example.org/")
                               << QStringLiteral("odliczak.example.org");
    QTest::newRow("plain http with a path")
        << QStringLiteral("http://www.example.pl/odliczak/") << QStringLiteral("www.example.pl/odliczak");
    QTest::newRow("page") << QStringLiteral("https://example.org/a.html") << QStringLiteral("example.org/a.html");
}

void TestAboutWindow::addressWithoutScheme()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    // The leading :: picks the free function; without it the name would mean this test method.
    QCOMPARE(::addressWithoutScheme(address), shown);
}

void TestAboutWindow::look()
{
    QCOMPARE(m_about->size(), QSize(314, 224));
    QCOMPARE(m_about->windowTitle(), QStringLiteral("o programie"));
    QVERIFY(m_about->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The opacity is a fraction, so it is scaled to 0..255 and rounded before the comparison: 190
    // / 255 is about 0.745.
    QCOMPARE(qRound(m_about->windowOpacity() * 255), 190);
    QCOMPARE(m_about->headingLabel->text(), QStringLiteral("Odliczak v" ODLICZAK_VERSION));
    QCOMPARE(m_about->authorCaptionLabel->text(), QStringLiteral("Autor programu :"));
    QCOMPARE(m_about->descriptionCaptionLabel->text(), QStringLiteral("Opis programu :"));
    QCOMPARE(m_about->mailLinkLabel->text(), QStringLiteral(ODLICZAK_AUTHOR_EMAIL));
    QVERIFY(!m_about->webLinkLabel->text().contains(QLatin1String("://")));
    // The label has to be a piece of the configured address, so this holds for whatever address
    // the build sets.
    QVERIFY(QStringLiteral(ODLICZAK_WEBSITE).contains(m_about->webLinkLabel->text()));
    QCOMPARE(m_about->headingLabel->font().pixelSize(), 19);
    QVERIFY(m_about->headingLabel->font().bold());
    QCOMPARE(m_about->mailLinkLabel->font().pixelSize(), 12);
    QCOMPARE(m_about->mailLinkLabel->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(m_about->legalNoticeLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(m_about->legalNoticeLabel->text(), QStringLiteral(ODLICZAK_LEGAL_NOTICE));
    // QRect::right() is left + width - 1, the last column inside, hence "< 314" for a window 314
    // px wide.
    QVERIFY(m_about->legalNoticeLabel->geometry().left() >= 0 && m_about->legalNoticeLabel->geometry().right() < 314);
    QCOMPARE(m_about->mailLinkLabel->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_about->authorNameLabel->cursor().shape(), Qt::ArrowCursor);

    const QImage shot = m_about->grab().toImage();
    QCOMPARE(shot.pixelColor(20, 125), QColor(210, 0, 0));
    // Raised outer bevel: light top-left, dark bottom-right, then the lowered inner one.
    QVERIFY(shot.pixelColor(0, 100).lightness() > shot.pixelColor(313, 100).lightness());
    // The inner bevel is one pixel further in, in columns 1 and 312, with light and dark the other
    // way round.
    QVERIFY(shot.pixelColor(1, 100).lightness() < shot.pixelColor(312, 100).lightness());
}

// The window's middle is 314 / 2 = 157. The text widths depend on the font, so the test allows 3
// px either way, wants no label narrower than its text needs, and keeps the labels off the two
// bevel pixels at either side (columns 0, 1, 312 and 313).
void TestAboutWindow::labelsCentredOnTheMiddle()
{
    for (QLabel* label : m_about->findChildren<QLabel*>()) {
        const double middle = label->x() + label->width() / 2.0;
        QVERIFY2(qAbs(middle - 157) <= 3, qPrintable(label->objectName()));
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        QVERIFY2(label->x() >= 2 && label->x() + label->width() <= 312, qPrintable(label->objectName()));
    }
}

// A click on a link passes one address to the desktop and leaves the window open. The mail link is
// clicked again after the web link to show that a link works more than once.
void TestAboutWindow::linksOpenAndKeepTheWindow()
{
    m_about->show();
    QTest::mouseClick(m_about->mailLinkLabel, Qt::LeftButton);
    QTest::mouseClick(m_about->webLinkLabel, Qt::LeftButton);
    QTest::mouseClick(m_about->mailLinkLabel, Qt::LeftButton);
    QVERIFY(m_about->isVisible());
    const QList<QUrl> expected {QUrl(QStringLiteral("mailto:" ODLICZAK_AUTHOR_EMAIL "?subject=temacik")),
                                QUrl(QStringLiteral(ODLICZAK_WEBSITE)),
                                QUrl(QStringLiteral("mailto:" ODLICZAK_AUTHOR_EMAIL "?subject=temacik"))};
    QCOMPARE(m_desktop.opened, expected);
    // Comparing the text as well shows that the subject survives QUrl's parsing unchanged.
    QCOMPARE(m_desktop.opened[0].toString(), QStringLiteral("mailto:" ODLICZAK_AUTHOR_EMAIL "?subject=temacik"));

    // Nothing opens it: the window stays and nothing is reported.
    m_desktop.result = false;
    QTest::mouseClick(m_about->webLinkLabel, Qt::LeftButton);
    QVERIFY(m_about->isVisible());
    // The failed attempt is still recorded, as the fourth entry after the three above.
    QCOMPARE(m_desktop.opened.size(), 4);
}

// The hover events are sent straight to a label, so the result doesn't depend on where the real
// pointer is or on the window being shown.
void TestAboutWindow::hoverUnderlinesTheSenderOnly()
{
    QLabel* mail = m_about->mailLinkLabel;
    QLabel* web = m_about->webLinkLabel;
    auto enter = [](QLabel* label) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(label, &event);
    };
    auto leave = [](QLabel* label) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(label, &event);
    };
    QVERIFY(!mail->font().underline());
    QVERIFY(!web->font().underline());

    enter(web);
    QVERIFY(web->font().underline());
    QVERIFY(!mail->font().underline());
    // A re-polish (style change) keeps the style the handler set.
    web->style()->unpolish(web);
    // Polishing lets the style set up the widget's look again, which could replace a font set by
    // the handler.
    web->style()->polish(web);
    QVERIFY(web->font().underline());

    // Leaving one link before entering the other is the order a real pointer produces; the first
    // must lose its line as the second gains one.
    leave(web);
    enter(mail);
    QVERIFY(!web->font().underline());
    QVERIFY(mail->font().underline());
    // The handler may change the underline alone: weight, size and colour have to stay as look()
    // found them.
    QVERIFY(!mail->font().bold());
    QCOMPARE(mail->font().pixelSize(), 12);
    QCOMPARE(mail->palette().color(QPalette::WindowText), QColor(255, 255, 0));

    // Hovering over a plain label changes nothing.
    enter(m_about->authorNameLabel);
    QVERIFY(!m_about->authorNameLabel->font().underline());

    // Every showing is a fresh window with both links plain.
    AboutWindow fresh(m_main.get(), m_desktop);
    QVERIFY(!fresh.mailLinkLabel->font().underline());
    QVERIFY(!fresh.webLinkLabel->font().underline());
}

// The rows are object names, which the test looks up with findChild(); a renamed widget fails
// there at QVERIFY(widget).
void TestAboutWindow::clickElsewhereCloses_data()
{
    QTest::addColumn<QString>("target");
    for (const char* name : {"headingLabel", "authorCaptionLabel", "authorNameLabel", "legalNoticeLabel",
                             "descriptionCaptionLabel", "backgroundPanel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAboutWindow::clickElsewhereCloses()
{
    QFETCH(QString, target);
    m_about->show();
    auto* widget = m_about->findChild<QWidget*>(target);
    QVERIFY(widget);
    // Other buttons and a press that leaves the control do nothing.
    QTest::mouseClick(widget, Qt::RightButton);
    // The press is inside the widget and the release 20 px beyond its top-left corner, so together
    // they are no click.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(m_about->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!m_about->isVisible());
    // A click that closes the window must not open a link as well.
    QVERIFY(m_desktop.opened.isEmpty());
}

// exec() blocks in its own event loop, so the click has to be queued before it. The zero timer
// fires once that loop runs, and the click then ends it.
void TestAboutWindow::clickEndsTheModalRun()
{
    bool clicked = false;
    QTimer::singleShot(0, m_about.get(), [&] {
        clicked = true;
        QTest::mouseClick(m_about->headingLabel, Qt::LeftButton);
    });
    // Safety net so that a fault cannot hang the run.
    QTimer::singleShot(5000, m_about.get(), [&] { m_about->done(-1); });
    const int result = m_about->exec();
    QVERIFY(clicked);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_about->isVisible());
}

void TestAboutWindow::shownCentredOverItsOwner()
{
    m_about->show();
    // The virtual geometry spans all screens of the desktop, so the window may follow its owner
    // onto a second screen.
    const QRect desktop = m_main->screen()->virtualGeometry();
    QCOMPARE(m_about->pos(), aboutWindowPosition(m_main->frameGeometry(), QSize(314, 224), desktop));
    QCOMPARE(m_about->pos(), QPoint(291, 219));
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"

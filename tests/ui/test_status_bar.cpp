#include "ui/StatusBar.h"
#include "ui/WindowFrame.h"

#include <QAccessible>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
const QColor Fill(146, 0, 0);

// The bar with the rectangles it was asked to repaint.
class RecordingStatusBar : public StatusBar {
public:
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.append(event->rect());
        StatusBar::paintEvent(event);
    }
};

// Columns in [from, to) holding a pixel other than the panel fill: the text's ink.
QList<int> inkColumns(const QImage& image, int from, int to)
{
    QList<int> columns;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != Fill) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// What the program tells assistive technology while a screen reader listens.
QList<std::pair<QAccessible::Event, QAccessibleInterface*>> g_announced;
void recordAnnouncement(QAccessibleEvent* event) { g_announced.append({event->type(), event->accessibleInterface()}); }

// Stands in for a screen reader: accessibility is on, as when a reader asks for it, and what the program
// tells it is recorded instead of sent.
class ListeningReader {
public:
    ListeningReader() : m_previous(QAccessible::installUpdateHandler(&recordAnnouncement))
    {
        g_announced.clear();
        platform()->setActive(true);
    }
    ~ListeningReader()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }

private:
    static QPlatformAccessibility* platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

    QAccessible::UpdateHandler m_previous;
};
} // namespace

class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void panelRects();
    void panelTexts();
    void drawsPanel_data();
    void drawsPanel();
    void newTextRepaintsOnlyItsPanel();
    void panelsAreNamedChildren();
    void newTextIsAnnouncedOnlyWhileAReaderListens();
    void panelsGoWithTheBar();

private:
    QImage render();
    std::unique_ptr<StatusBar> m_bar;
};

void TestStatusBar::init()
{
    m_bar = std::make_unique<StatusBar>();
    m_bar->resize(496, 19);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    m_bar->setFont(font);
}

QImage TestStatusBar::render()
{
    QImage image(m_bar->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    m_bar->render(&image);
    return image;
}

void TestStatusBar::panelRects()
{
    QCOMPARE(m_bar->panelRect(0), QRect(0, 0, 100, 19));
    QCOMPARE(m_bar->panelRect(1), QRect(100, 0, 100, 19));
    QCOMPARE(m_bar->panelRect(2), QRect(200, 0, 296, 19));
    m_bar->resize(600, 19);
    QCOMPARE(m_bar->panelRect(2), QRect(200, 0, 400, 19));
}

void TestStatusBar::panelTexts()
{
    m_bar->setPanelText(2, QStringLiteral("Do konca pozostalo: 0 h 5 m 0 s"));
    m_bar->setPanelText(3, QStringLiteral("ignored"));
    m_bar->setPanelText(-1, QStringLiteral("ignored"));
    QCOMPARE(m_bar->panelText(2), QStringLiteral("Do konca pozostalo: 0 h 5 m 0 s"));
    QCOMPARE(m_bar->panelText(0), QString());
    QCOMPARE(m_bar->panelText(3), QString());
}

void TestStatusBar::drawsPanel_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("12:34:56");
    QTest::newRow("wider than the panel") << QStringLiteral("Zakończono odliczanie, zakończono odliczanie");
    QTest::newRow("very long") << QString(5000, QLatin1Char('W'));
}

// Panel 0 with the text; panel 1 stays empty and shows whether anything spilled over.
void TestStatusBar::drawsPanel()
{
    QFETCH(QString, text);
    m_bar->setPanelText(0, text);
    const QImage image = render();

    // Every pixel of the bar belongs to a panel: the dark red fill or white text blended into it.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            QVERIFY2(c == Fill || (x < 100 && c.red() >= Fill.red() && c.green() == c.blue()),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(inkColumns(image, 100, 496).isEmpty());

    // Pixel for pixel what drawing the string at the centred place gives, as the panels were always drawn.
    QImage expected(image.size(), image.format());
    expected.fill(Fill);
    {
        QPainter painter(&expected);
        const QRect panel = m_bar->panelRect(0);
        const QFontMetrics metrics(m_bar->font());
        const QPoint at = statusTextPosition(panel, metrics.horizontalAdvance(text));
        painter.setFont(m_bar->font());
        painter.setClipRect(panel);
        painter.setPen(Qt::white);
        painter.drawText(at.x(), at.y() + metrics.ascent(), text);
    }
    QCOMPARE(image, expected);

    const QList<int> ink = inkColumns(image, 0, 100);
    const int textWidth = QFontMetrics(m_bar->font()).horizontalAdvance(text);
    if (text.isEmpty()) {
        QVERIFY(ink.isEmpty());
    } else if (textWidth < 100) {
        // Centred: the ink lies within the text's advance from the computed start.
        const int x = statusTextPosition(m_bar->panelRect(0), textWidth).x();
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.first() >= x);
        QVERIFY(ink.last() < x + textWidth);
        QVERIFY(qAbs(ink.first() - (99 - ink.last())) <= 3);
    } else {
        // Cut at both edges.
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.first() <= 3);
        QVERIFY(ink.last() >= 96);
    }
}

void TestStatusBar::newTextRepaintsOnlyItsPanel()
{
    RecordingStatusBar bar;
    bar.resize(496, 19);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(!bar.painted.isEmpty());
    QTest::qWait(50);
    bar.painted.clear();
    bar.setPanelText(1, QStringLiteral("2025-12-16"));
    QTRY_VERIFY(!bar.painted.isEmpty());
    QTest::qWait(50);
    QCOMPARE(bar.painted, QList<QRect> {bar.panelRect(1)});
    bar.painted.clear();
    bar.setPanelText(1, QStringLiteral("2025-12-16")); // the same text again: nothing to repaint
    QTest::qWait(50);
    QVERIFY(bar.painted.isEmpty());
}

void TestStatusBar::panelsAreNamedChildren()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_bar.get());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->childCount(), 3);
    QVERIFY(!bar->child(-1));
    QVERIFY(!bar->child(3));
    QCOMPARE(bar->indexOfChild(bar), -1);
    m_bar->setPanelText(StatusPanel::Date, QStringLiteral("2026-12-16"));
    const QStringList names {"Godzina", "Data", "Odliczanie"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* panel = bar->child(i);
        QVERIFY(panel && panel->isValid());
        QCOMPARE(bar->child(i), panel); // one interface per panel, kept
        QCOMPARE(panel->parent(), bar);
        QCOMPARE(bar->indexOfChild(panel), i);
        QCOMPARE(panel->text(QAccessible::Name), names[i]);
        QCOMPARE(panel->text(QAccessible::Value), m_bar->panelText(i));
        QVERIFY(!panel->object());
        QCOMPARE(panel->childCount(), 0);
    }
    QCOMPARE(bar->child(StatusPanel::Date)->text(QAccessible::Description), QStringLiteral("2026-12-16"));
    QVERIFY(bar->child(StatusPanel::Time)->text(QAccessible::Value).isEmpty());
    // The last panel reaches the right edge, as it is drawn.
    const QPoint corner = m_bar->mapToGlobal(QPoint(495, 18));
    QCOMPARE(bar->childAt(corner.x(), corner.y()), bar->child(StatusPanel::Countdown));
    QVERIFY(!bar->childAt(corner.x() + 1, corner.y()));
}

void TestStatusBar::newTextIsAnnouncedOnlyWhileAReaderListens()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_bar.get());
    QVERIFY(!QAccessible::isActive());
    m_bar->setPanelText(StatusPanel::Time, QStringLiteral("09:30:00"));
    {
        const ListeningReader reader;
        QVERIFY(QAccessible::isActive());
        m_bar->setPanelText(StatusPanel::Time, QStringLiteral("09:30:01"));
        m_bar->setPanelText(StatusPanel::Date, QString()); // unchanged: nothing to tell
        m_bar->setPanelText(StatusPanel::Countdown, QStringLiteral("Zakończono odliczanie"));
    }
    m_bar->setPanelText(StatusPanel::Time, QStringLiteral("09:30:02")); // nobody listens

    QCOMPARE(g_announced.size(), 2);
    QCOMPARE(g_announced[0].first, QAccessible::DescriptionChanged);
    QCOMPARE(g_announced[0].second, bar->child(StatusPanel::Time));
    QCOMPARE(g_announced[1].first, QAccessible::DescriptionChanged);
    QCOMPARE(g_announced[1].second, bar->child(StatusPanel::Countdown));
}

// The panels' interfaces end with the bar, and nothing of them is left in the cache.
void TestStatusBar::panelsGoWithTheBar()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_bar.get());
    QList<QAccessible::Id> ids;
    for (int i = 0; i < 3; ++i)
        ids.append(QAccessible::uniqueId(bar->child(i)));
    m_bar.reset();
    for (const QAccessible::Id id : ids)
        QVERIFY(!QAccessible::accessibleInterface(id));
}

QTEST_MAIN(TestStatusBar)
#include "test_status_bar.moc"

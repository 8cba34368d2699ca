#include "ui/StatusBar.h"
#include "ui/WindowFrame.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
const QColor Fill(146, 0, 0);

struct Drawn {
    int index;
    QRect rect;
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
} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void panelRects();
    void panelTexts();
    void drawsPanel_data();
    void drawsPanel();
    void ownerDrawsEveryPanel();
    void newTextRepaintsOnlyItsPanel();

private:
    QImage render();
    std::unique_ptr<StatusBar> m_bar;
};

void StatusBarTest::init()
{
    m_bar = std::make_unique<StatusBar>();
    m_bar->resize(496, 19);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    m_bar->setFont(font);
}

QImage StatusBarTest::render()
{
    QImage image(m_bar->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    m_bar->render(&image);
    return image;
}

void StatusBarTest::panelRects()
{
    QCOMPARE(m_bar->panelRect(0), QRect(0, 0, 100, 19));
    QCOMPARE(m_bar->panelRect(1), QRect(100, 0, 100, 19));
    QCOMPARE(m_bar->panelRect(2), QRect(200, 0, 296, 19));
    m_bar->resize(600, 19);
    QCOMPARE(m_bar->panelRect(2), QRect(200, 0, 400, 19));
}

void StatusBarTest::panelTexts()
{
    m_bar->setPanelText(2, QStringLiteral("Do konca pozostalo: 0 h 5 m 0 s"));
    m_bar->setPanelText(3, QStringLiteral("ignored"));
    m_bar->setPanelText(-1, QStringLiteral("ignored"));
    QCOMPARE(m_bar->panelText(2), QStringLiteral("Do konca pozostalo: 0 h 5 m 0 s"));
    QCOMPARE(m_bar->panelText(0), QString());
    QCOMPARE(m_bar->panelText(3), QString());
}

void StatusBarTest::drawsPanel_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("12:34:56");
    QTest::newRow("wider than the panel") << QStringLiteral("Zakończono odliczanie, zakończono odliczanie");
    QTest::newRow("very long") << QString(5000, QLatin1Char('W'));
}

// Panel 0 with the text; panel 1 stays empty and shows whether anything spilled over.
void StatusBarTest::drawsPanel()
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

void StatusBarTest::ownerDrawsEveryPanel()
{
    QList<Drawn> drawn;
    connect(m_bar.get(), &StatusBar::drawPanel, m_bar.get(), [&](QPainter& canvas, int index, const QRect& rect) {
        drawn.append({index, rect});
        canvas.fillRect(rect, Qt::blue);
    });
    const QImage image = render();
    QCOMPARE(drawn.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(drawn[i].index, i);
        QCOMPARE(drawn[i].rect, m_bar->panelRect(i));
    }
    QCOMPARE(image.pixelColor(50, 10), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(495, 18), QColor(Qt::blue));
}

void StatusBarTest::newTextRepaintsOnlyItsPanel()
{
    QList<int> drawn;
    connect(m_bar.get(), &StatusBar::drawPanel, m_bar.get(), [&](QPainter& canvas, int index, const QRect& rect) {
        drawn.append(index);
        drawStatusPanel(canvas, m_bar->panelText(index), rect);
    });
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    QTRY_VERIFY(!drawn.isEmpty());
    QTest::qWait(50);
    drawn.clear();
    m_bar->setPanelText(1, QStringLiteral("2025-12-16"));
    QTRY_VERIFY(!drawn.isEmpty());
    QTest::qWait(50);
    QCOMPARE(drawn, QList<int> {1});
}

QTEST_MAIN(StatusBarTest)
#include "test_status_bar.moc"

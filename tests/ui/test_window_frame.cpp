/*
 * Checks the geometry and mouse logic behind a window with its own frame: the region that shapes
 * it, the arithmetic of dragging by the title, the placing of centred status text, and the relay
 * that reports mouse events from watched widgets. Most of it is tested as plain calculation on
 * points and sizes, without showing a window. Only the relay test builds widgets, and it sends
 * them synthetic events directly.
 */
#include "ui/MouseRelay.h"
#include "ui/WindowFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <QTest>

class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void regionPixels_data();
    void regionPixels();
    void roundRectRows();
    void roundRectFallsBackToRectangle();
    void dragMovesWithLeftButtonOnly();
    void dragKeepsOriginUntilNextLeftPress();
    void statusTextPosition_data();
    void statusTextPosition();
    void noSystemMoveOffscreen();
    void relayReportsOncePerEvent();
};

void TestWindowFrame::regionPixels_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // Top corners are cut, about a 4 px radius.
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-left, second pixel") << QPoint(1, 0) << false;
    QTest::newRow("top-left, below corner") << QPoint(0, 1) << false;
    QTest::newRow("top-left, first on the curve") << QPoint(2, 0) << true;
    QTest::newRow("top-left, diagonal") << QPoint(1, 1) << true;
    QTest::newRow("left edge, row 2") << QPoint(0, 2) << true;
    QTest::newRow("top-right corner") << QPoint(495, 0) << false;
    QTest::newRow("top-right, second pixel") << QPoint(494, 0) << false;
    // The band's last column is 494, not 495, so the same two-pixel cut as on the left ends row 0
    // at 492.
    QTest::newRow("top-right, last on the curve") << QPoint(492, 0) << true;
    QTest::newRow("top-right, diagonal") << QPoint(493, 1) << true;
    // The rounded band leaves out its last column; the body rectangle takes over from row 11.
    QTest::newRow("right column in the title band") << QPoint(495, 10) << false;
    QTest::newRow("right column in the body") << QPoint(495, 11) << true;
    QTest::newRow("right edge, just inside") << QPoint(494, 5) << true;
    // Bottom corners are full; right and bottom limits are exclusive.
    QTest::newRow("bottom-left corner") << QPoint(0, 362) << true;
    QTest::newRow("bottom-right corner") << QPoint(495, 362) << true;
    QTest::newRow("below the window") << QPoint(0, 363) << false;
    QTest::newRow("right of the window") << QPoint(496, 200) << false;
    // The band alone is cut here, since its row 20 starts at column 2; the body rectangle, which
    // starts at row 11, fills the corner.
    QTest::newRow("under the band's lower curve") << QPoint(0, 20) << true;
    QTest::newRow("middle of the title") << QPoint(248, 0) << true;
}

void TestWindowFrame::regionPixels()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    QCOMPARE(windowRegion(QSize(496, 363)).contains(pixel), inside);
}

// Row spans of an 8 x 8 rounded band 496 x 22, as the designed window shape has them.
void TestWindowFrame::roundRectRows()
{
    const QRegion band = roundRectRegion(0, 0, 496, 22, 8, 8);
    // Gives the first and last column inside the region on row y, or (-1, -1) for an empty row.
    // The scan starts at -2 and runs to 499 so that pixels outside the band's 0 to 495 would show
    // up too.
    auto span = [&](int y) {
        int first = -1;
        int last = -1;
        for (int x = -2; x < 500; ++x) {
            if (band.contains(QPoint(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return QPair<int, int>(first, last);
    };
    // The curve takes two pixels off each end of row 0, one off row 1 and none from row 2 on; rows
    // 20, 19 and 18 mirror this at the bottom.
    QCOMPARE(span(0), qMakePair(2, 492));
    QCOMPARE(span(1), qMakePair(1, 493));
    QCOMPARE(span(2), qMakePair(0, 494));
    QCOMPARE(span(10), qMakePair(0, 494));
    QCOMPARE(span(18), qMakePair(0, 494));
    QCOMPARE(span(19), qMakePair(1, 493));
    QCOMPARE(span(20), qMakePair(2, 492));
    // A height of 22 fills rows 0 to 20 only: the bottom limit loses one row, as the right limit
    // loses one column.
    QCOMPARE(span(21), qMakePair(-1, -1));
}

void TestWindowFrame::roundRectFallsBackToRectangle()
{
    // The first four arguments are edges, not a position and size. From 10 to 30 is 20, less the
    // one left out at the far side, gives 19. A corner width of 1 is already too small to round,
    // even with a height of 8.
    QCOMPARE(roundRectRegion(10, 20, 30, 40, 1, 8), QRegion(QRect(10, 20, 19, 19)));
    // Swapped edges are put in order first, so this gives the same rectangle.
    QCOMPARE(roundRectRegion(30, 40, 10, 20, 0, 0), QRegion(QRect(10, 20, 19, 19)));
}

void TestWindowFrame::dragMovesWithLeftButtonOnly()
{
    TitleDrag drag(QPoint(300, 200));
    drag.press(Qt::LeftButton, QPoint(40, 10));
    QCOMPARE(drag.origin(), QPoint(40, 10));
    // The new position is the window's position plus the pointer's offset from the origin: 300 +
    // (45 - 40) = 305 and 200 + (7 - 10) = 197.
    QCOMPARE(drag.move(Qt::LeftButton, QPoint(45, 7), QPoint(300, 200)), std::optional(QPoint(305, 197)));
    // Other buttons held along with the left one do not stop the drag.
    QCOMPARE(drag.move(Qt::LeftButton | Qt::RightButton, QPoint(30, 10), QPoint(300, 200)),
             std::optional(QPoint(290, 200)));
    QCOMPARE(drag.move(Qt::RightButton, QPoint(45, 7), QPoint(300, 200)), std::nullopt);
    QCOMPARE(drag.move(Qt::NoButton, QPoint(45, 7), QPoint(300, 200)), std::nullopt);
}

void TestWindowFrame::dragKeepsOriginUntilNextLeftPress()
{
    TitleDrag drag(QPoint(300, 200));
    // Presses without the left button leave the origin at the point given to the constructor.
    drag.press(Qt::RightButton, QPoint(5, 5));
    drag.press(Qt::MiddleButton, QPoint(6, 6));
    QCOMPARE(drag.origin(), QPoint(300, 200));
    drag.press(Qt::LeftButton | Qt::RightButton, QPoint(7, 8));
    QCOMPARE(drag.origin(), QPoint(7, 8));
    // A move does not shift the origin: the next offset is again measured from it.
    QVERIFY(drag.move(Qt::LeftButton, QPoint(17, 8), QPoint(0, 0)).has_value());
    QCOMPARE(drag.origin(), QPoint(7, 8));
}

void TestWindowFrame::statusTextPosition_data()
{
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("empty text") << QRect(0, 0, 100, 19) << 0 << QPoint(50, 0);
    QTest::newRow("even width") << QRect(100, 0, 100, 19) << 40 << QPoint(130, 0);
    // The panel and the text are halved separately: 100 + 50 - 20 = 130. Halving the difference
    // instead, 59 / 2 = 29, would give 129.
    QTest::newRow("odd width halves toward zero") << QRect(100, 0, 100, 19) << 41 << QPoint(130, 0);
    QTest::newRow("odd panel") << QRect(200, 3, 297, 19) << 10 << QPoint(343, 3);
    // Text that is too wide starts left of the panel, 50 - 75 = -25, so that it stays centred and
    // overhangs both sides.
    QTest::newRow("wider than the panel") << QRect(0, 0, 100, 19) << 151 << QPoint(-25, 0);
}

void TestWindowFrame::statusTextPosition()
{
    QFETCH(QRect, panel);
    QFETCH(int, textWidth);
    QFETCH(QPoint, expected);
    // The leading :: is needed because this slot has the same name as the function under test and
    // would hide it.
    QCOMPARE(::statusTextPosition(panel, textWidth), expected);
}

void TestWindowFrame::noSystemMoveOffscreen()
{
    QVERIFY(!windowSystemMovesWindows());
    // Without system moves the answer is false even for a null window, which tells the caller that
    // no move was started.
    QVERIFY(!startWindowSystemMove(nullptr));
}

// A press on the name reaches the handler once, in the name's own coordinates, and the bar under it does
// not report it again in its coordinates.
void TestWindowFrame::relayReportsOncePerEvent()
{
    QWidget bar;
    bar.resize(496, 22);
    auto* name = new QLabel(QStringLiteral("Odliczak"), &bar);
    name->setGeometry(217, 0, 61, 18);
    MouseRelay relay;
    relay.watch(&bar);
    relay.watch(name);
    QSignalSpy downs(&relay, &MouseRelay::mouseDown);
    QSignalSpy moves(&relay, &MouseRelay::mouseMove);

    auto send = [](QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    // A plain QLabel leaves the press unaccepted, so Qt offers it to the parent next, at (217 + 5,
    // 6) = (222, 6). A relay that reported both would add a third entry to downs.
    send(name, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    // Qt gives a move no button of its own, only the buttons held; the relay has to pass on the
    // held ones, or the left button expected below would be missing.
    send(name, QEvent::MouseMove, {9, 4}, Qt::NoButton, Qt::LeftButton);
    send(name, QEvent::MouseButtonRelease, {9, 4}, Qt::LeftButton, Qt::NoButton);
    // Sent straight to the bar, this shows that the bar's own presses are still reported after one
    // that came through the name.
    send(&bar, QEvent::MouseButtonPress, {300, 10}, Qt::RightButton, Qt::RightButton);

    QCOMPARE(downs.size(), 2);
    QCOMPARE(downs[0], QVariantList({QVariant::fromValue(Qt::MouseButtons(Qt::LeftButton)), QPoint(5, 6)}));
    QCOMPARE(downs[1], QVariantList({QVariant::fromValue(Qt::MouseButtons(Qt::RightButton)), QPoint(300, 10)}));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves[0], QVariantList({QVariant::fromValue(Qt::MouseButtons(Qt::LeftButton)), QPoint(9, 4)}));
}

QTEST_MAIN(TestWindowFrame)
#include "test_window_frame.moc"

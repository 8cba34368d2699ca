/*
 * Tests how picture strips are split, keyed and drawn by GlyphButton and TitleImage, how Shape
 * draws its outline, and whether the program's own artwork and its packed format keep their rules.
 * Most drawing tests build a small strip with known colours in strip() and then look at single
 * pixels. The artwork tests read the packed resources directly through packedResource(), so that
 * each density is checked by itself. Controls are rendered onto a green image, where a pixel that
 * is still green was not painted.
 */
#include "TestFiles.h"
#include "platform/GlyphButton.h"
#include "platform/PackedPicture.h"
#include "ui/Shape.h"
#include "ui/TitleImage.h"

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {
// A colour that no test uses as a fill, so a pixel that has it can come from strip() alone.
const QColor Key(255, 0, 255);

// A strip of `count` square images of `size` px: image i filled with colours[i], the strip's bottom-left
// pixel and one pixel inside every image in the key colour.
QPixmap strip(int count, int size, const QList<QColor>& colours)
{
    QImage image(count * size, size, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixelColor(i * size + x, y, colours[i]);
        // The middle of image i: with a size of 16, (8, 8) for the first image and (24, 8) for the
        // second.
        image.setPixelColor(i * size + size / 2, size / 2, Key);
    }
    // One corner for the whole strip, not one for each image: the bottom-left pixel of the second
    // image keeps its fill colour.
    image.setPixelColor(0, size - 1, Key);
    return QPixmap::fromImage(image);
}

// Brings pixmaps to one format with plain alpha, as QImage's == finds images of different formats
// unequal.
QImage argb(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

// A packed picture of the program's resources, read as it is (no choice of density).
QImage packedResource(const QString& path) { return unpackPicture(readFile(path)); }
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void imageCount_data();
    void imageCount();
    void splitsStripWithKeyColourTransparent();
    void disabledButtonShowsSecondImage();
    void copiedGlyphSplitsTheSameWay();
    void singleImageStrip();
    void performClickRunsEvenWhileDisabled();
    void titleImageDrawsWithoutKeyColour();
    void titleImageClick();
    void shapeOutline();
    void artwork_data();
    void artwork();
    void titleStripShading();
    void packedPictureRoundTrip();
};

// A strip counts as several images when its width is a whole multiple of its height, up to four;
// otherwise it is one image. So 64 / 16 = 4 counts, 80 / 16 = 5 is over the limit, and 33 doesn't
// divide by 16.
void TestPictures::imageCount_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::newRow("two images") << QSize(32, 16) << 2;
    QTest::newRow("one image") << QSize(16, 16) << 1;
    QTest::newRow("four images") << QSize(64, 16) << 4;
    QTest::newRow("five is too many") << QSize(80, 16) << 1;
    QTest::newRow("uneven") << QSize(33, 16) << 1;
    // 16 / 32 is 0 in whole numbers, yet the answer must not fall below 1.
    QTest::newRow("taller than wide") << QSize(16, 32) << 1;
    // A height of 0 must not be used as a divisor.
    QTest::newRow("empty") << QSize(0, 0) << 1;
}

void TestPictures::imageCount()
{
    QFETCH(QSize, size);
    QFETCH(int, count);
    QCOMPARE(glyphImageCount(size), count);
}

void TestPictures::splitsStripWithKeyColourTransparent()
{
    GlyphButton button;
    button.setGlyph(strip(2, 16, {Qt::red, Qt::blue}));
    QCOMPARE(button.glyphCount(), 2);
    const QImage enabled = argb(button.glyphImage(0));
    const QImage disabled = argb(button.glyphImage(1));
    QCOMPARE(enabled.size(), QSize(16, 16));
    QCOMPARE(enabled.pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(disabled.pixelColor(3, 3), QColor(Qt::blue));
    // The strip's corner colour is transparent in both images.
    QCOMPARE(qAlpha(enabled.pixel(0, 15)), 0);
    QCOMPARE(qAlpha(enabled.pixel(8, 8)), 0);
    // This pixel is (24, 8) of the strip. It is clear because the key colour comes from the
    // strip's corner; the second image's own corner is blue.
    QCOMPARE(qAlpha(disabled.pixel(8, 8)), 0);
    // An index past either end gives a null pixmap rather than the nearest image.
    QVERIFY(button.glyphImage(2).isNull());
    QVERIFY(button.glyphImage(-1).isNull());
}

void TestPictures::disabledButtonShowsSecondImage()
{
    GlyphButton button;
    button.setGlyph(strip(2, 16, {Qt::red, Qt::blue}));
    QCOMPARE(button.iconSize(), QSize(16, 16));
    QCOMPARE(argb(button.icon().pixmap(QSize(16, 16), QIcon::Normal)).pixelColor(3, 3), QColor(Qt::red));
    // QIcon would make a greyed version of the first image if no pixmap were given for the
    // disabled mode; blue shows that the second image was given for it.
    QCOMPARE(argb(button.icon().pixmap(QSize(16, 16), QIcon::Disabled)).pixelColor(3, 3), QColor(Qt::blue));
}

// glyph() has to return the whole strip, 32 x 16, and not the first image, or a second button
// could not split it again.
void TestPictures::copiedGlyphSplitsTheSameWay()
{
    GlyphButton source;
    source.setGlyph(strip(2, 16, {Qt::red, Qt::blue}));
    GlyphButton copy;
    copy.setGlyph(source.glyph());
    QCOMPARE(copy.glyph().size(), QSize(32, 16));
    QCOMPARE(copy.glyphCount(), 2);
    QCOMPARE(argb(copy.glyphImage(1)), argb(source.glyphImage(1)));
}

void TestPictures::singleImageStrip()
{
    GlyphButton button;
    // With no glyph set the count is 0, unlike glyphImageCount(), which gives 1 for an empty size.
    QCOMPARE(button.glyphCount(), 0);
    button.setGlyph(strip(1, 16, {Qt::green}));
    QCOMPARE(button.glyphCount(), 1);
    QVERIFY(button.glyphImage(1).isNull());
    QVERIFY(!button.icon().isNull());
}

// performClick() runs the action whether or not the button is enabled, while a mouse click reaches
// it through the clicked signal, which a disabled button doesn't send.
void TestPictures::performClickRunsEvenWhileDisabled()
{
    GlyphButton button;
    button.resize(75, 25);
    int clicked = 0;
    button.setClickAction([&] { ++clicked; });
    // With this connection a performClick() that emitted clicked itself would be called again, and
    // the exact counts below would not hold.
    connect(&button, &QAbstractButton::clicked, &button, &GlyphButton::performClick);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked, 0);
    button.performClick();
    QCOMPARE(clicked, 1);
    button.setEnabled(true);
    button.performClick();
    QCOMPARE(clicked, 2);
    QTest::mouseClick(&button, Qt::LeftButton);
    // One mouse click adds one: the signal calls performClick(), which runs the action once.
    QCOMPARE(clicked, 3);
}

void TestPictures::titleImageDrawsWithoutKeyColour()
{
    TitleImage image;
    image.resize(16, 16);
    image.setPixmap(strip(1, 16, {Qt::red}));
    QImage shot(16, 16, QImage::Format_RGB32);
    shot.fill(Qt::green);
    // DrawChildren without DrawWindowBackground keeps the widget's background off the image, so
    // the green stays wherever the picture is transparent.
    image.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(shot.pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(0, 15), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(8, 8), QColor(Qt::green));

    // Stretched, a 1 px wide strip covers the whole control.
    image.resize(40, 16);
    image.setStretch(true);
    QImage wide(40, 16, QImage::Format_RGB32);
    wide.fill(Qt::green);
    image.render(&wide, QPoint(), QRegion(), QWidget::DrawChildren);
    // The picture is 16 px wide, so column 39 can be red only when it is stretched.
    QCOMPARE(wide.pixelColor(39, 3), QColor(Qt::red));

    // Unkeyed, as the shaded title strip, every pixel is drawn, its bottom row too.
    image.setKeyed(false);
    // Cleared again because the render before left red pixels, which would let the check of (39,
    // 15) pass without any new drawing.
    wide.fill(Qt::green);
    image.render(&wide, QPoint(), QRegion(), QWidget::DrawChildren);
    // The strip's key pixel at its bottom left, which now shows in its own colour instead of being
    // left out.
    QCOMPARE(wide.pixelColor(0, 15), Key);
    QCOMPARE(wide.pixelColor(39, 15), QColor(Qt::red));
}

void TestPictures::titleImageClick()
{
    TitleImage image;
    image.resize(16, 16);
    QSignalSpy clicked(&image, &TitleImage::clicked);
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(clicked.size(), 1);
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(8, 8));
    QCOMPARE(clicked.size(), 1);
    // Released outside: no click.
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(8, 8));
    // The control is 16 px wide, so x = 30 is outside it although the press was inside.
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(30, 8));
    QCOMPARE(clicked.size(), 1);
}

// The last column and row of a 440 x 86 shape are 439 and 85. The points at 220 and 43 are near
// the middle of the edges, well away from the rounded corners.
void TestPictures::shapeOutline()
{
    Shape shape;
    shape.resize(440, 86);
    QImage shot(shape.size(), QImage::Format_RGB32);
    shot.fill(Qt::green);
    shape.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // Straight edges: one black pixel on the outermost row and column.
    QCOMPARE(shot.pixelColor(220, 0), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(220, 85), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(0, 43), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(439, 43), QColor(Qt::black));
    // The next row in is clear, so the line is one pixel thick.
    QCOMPARE(shot.pixelColor(220, 1), QColor(Qt::green));
    // Hollow, with rounded corners of a 21 px ellipse: the corner pixels stay clear.
    QCOMPARE(shot.pixelColor(220, 43), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(439, 85), QColor(Qt::green));
    // The corner's ellipse takes about 21 / 2 = 10.5 px of the edge, so the straight part has
    // begun by column 11.
    QCOMPARE(shot.pixelColor(11, 0), QColor(Qt::black));
    // Clicks have to pass through the outline to whatever lies beneath it.
    QVERIFY(shape.testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestPictures::artwork_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Twice as wide as high, so that GlyphButton splits them into two images, the second for the
    // disabled state.
    for (const char* glyph : {"start", "reset", "preview", "choose", "clear"})
        QTest::newRow(glyph) << QStringLiteral("glyph-%1").arg(QLatin1String(glyph)) << QSize(32, 16);
    for (const char* icon : {"close", "about", "hide", "settings"})
        QTest::newRow(icon) << QStringLiteral("icon-%1").arg(QLatin1String(icon)) << QSize(16, 16);
    QTest::newRow("program") << QStringLiteral("odliczak") << QSize(32, 32);
    // One pixel wide, as its shading runs from top to bottom and TitleImage can stretch it
    // sideways.
    QTest::newRow("title strip") << QStringLiteral("title-strip") << QSize(1, 22);
}

// Every picture has its double-density twin, and the corner rule holds for the transparent ones.
void TestPictures::artwork()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage normal = packedResource(QStringLiteral(":/images/%1.argb").arg(name));
    const QImage dense = packedResource(QStringLiteral(":/images/%1@2x.argb").arg(name));
    QCOMPARE(normal.size(), size);
    QCOMPARE(dense.size(), size * 2);
    QCOMPARE(dense.devicePixelRatio(), 2.0);
    // The program's icon and the title strip have other names and skip the corner rule.
    if (name.startsWith(QLatin1String("glyph")) || name.startsWith(QLatin1String("icon"))) {
        QCOMPARE(qAlpha(normal.pixel(0, size.height() - 1)), 0);
        int opaque = 0;
        // Both loops end at the height, so for a 32 x 16 glyph they cover the first image alone.
        // The count then shows that this image isn't blank, whatever the second one holds.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.height(); ++x)
                opaque += qAlpha(normal.pixel(x, y)) == 255;
        QVERIFY(opaque >= 20);
    }
}

void TestPictures::titleStripShading()
{
    for (const QString& file :
         {QStringLiteral(":/images/title-strip.argb"), QStringLiteral(":/images/title-strip@2x.argb")}) {
        const QImage strip = packedResource(file);
        const int scale = strip.height() / 22;
        auto row = [&](int r) { return strip.pixelColor(0, r * scale); };
        QCOMPARE(row(0), QColor(255, 255, 252));
        QCOMPARE(row(11), QColor(146, 2, 0));
        QCOMPARE(row(21), QColor(244, 231, 231));
        // Darkening down to row 11, lightening after it.
        for (int r = 1; r < 22; ++r) {
            if (r <= 11)
                QVERIFY(row(r).lightness() < row(r - 1).lightness());
            else
                QVERIFY(row(r).lightness() > row(r - 1).lightness());
        }
    }
}

// What the build packs the program shows unchanged; anything else reads as no picture.
void TestPictures::packedPictureRoundTrip()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixelColor(2, 1, Qt::transparent); // the pictures are opaque but for their key colour
    picture.setPixelColor(0, 1, QColor(255, 0, 0));
    picture.setDevicePixelRatio(2.0);
    const QByteArray packed = packPicture(picture);
    const QImage back = unpackPicture(packed);
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), picture);
    // Comparing two QImages leaves out their density, so it needs a check of its own.
    QCOMPARE(back.devicePixelRatio(), 2.0);
    // Input cut short, even by its last byte, or with one byte too many must be refused, so the
    // length has to match exactly. The last case starts with the PNG signature, as an ordinary
    // image file would.
    for (const QByteArray& wrong : {QByteArray(), packed.left(15), packed.left(packed.size() - 1), packed + "x",
                                    QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(40, '\0')})
        QVERIFY(unpackPicture(wrong).isNull());
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"

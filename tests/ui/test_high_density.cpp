/*
 * Runs the picture classes at a scale factor of 2 and checks that they take twice the pixels while
 * their logical sizes stay the same. It has its own main() because the factor must be set before
 * the QApplication exists. The first test confirms that the factor took effect, since the sizes
 * expected after it rest on that.
 */
#include "TestFiles.h"
#include "platform/GlyphButton.h"
#include "platform/PackedPicture.h"
#include "ui/TitleImage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// On a double-density screen the layout's pictures come from their @2x files at the same logical size.
class TestHighDensity : public QObject {
    Q_OBJECT
private slots:
    void screenIsDense();
    void picturesUseTheDenseFiles();
    void glyphKeepsItsLogicalSize();
    void missingDenseFileFallsBack();
};

void TestHighDensity::screenIsDense() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

void TestHighDensity::picturesUseTheDenseFiles()
{
    TitleImage image;
    image.setPixmapFile(QStringLiteral(":/images/icon-close.argb"));
    QCOMPARE(image.pixmap().size(), QSize(32, 32));
    QCOMPARE(image.pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(image.pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
}

// The strip holds two images, each 32 x 32 pixels at density 2, which makes a 16 x 16 icon.
// Counting or sizing by raw pixels alone would give a 32 px icon.
void TestHighDensity::glyphKeepsItsLogicalSize()
{
    GlyphButton button;
    button.setGlyphFile(QStringLiteral(":/images/glyph-start.argb"));
    QCOMPARE(button.glyphCount(), 2);
    QCOMPARE(button.iconSize(), QSize(16, 16));
    QCOMPARE(button.glyphImage(1).size(), QSize(32, 32));
    QCOMPARE(button.glyphImage(1).devicePixelRatio(), 2.0);
    // A copy keeps the density.
    GlyphButton copy;
    copy.setGlyph(button.glyph());
    QCOMPARE(copy.iconSize(), QSize(16, 16));
}

// A file without a dense twin is used as it is, at density 1, so its 4 pixels stay 4 logical ones.
void TestHighDensity::missingDenseFileFallsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alone.argb")); // no "alone@2x.argb" beside it
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    writeFile(path, packPicture(image));
    const QPixmap picture = loadPicture(path);
    QCOMPARE(picture.size(), QSize(4, 4));
    QCOMPARE(picture.devicePixelRatio(), 1.0);
}

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is being built; set later, it would have
    // no effect here.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_density.moc"

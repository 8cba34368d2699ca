/*
 * Checks the rules that decide where a picture goes on the screen, how far a JPEG may be shrunk
 * while decoding, and which files count as pictures. Each table-driven test has a function that
 * adds named rows and one that compares a single call's result with the row. Most of it is plain
 * arithmetic or text; only the header check touches files, either samples from the fixture folder
 * or small ones written to a temporary folder.
 */
#include "TestFiles.h"
#include "notify/PictureFormat.h"
#include "notify/PicturePlacement.h"
#include "platform/Errors.h"

#include <QTemporaryDir>
#include <QTest>

class TestPicturePlacement : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void eighthsScale_data();
    void eighthsScale();
    void kinds_data();
    void kinds();
    void dialogFilters();
    void headerCheck_data();
    void headerCheck();
};

// Divisions drop the remainder. For 3000 x 1000 on 1024 x 768 the height is 1000 * 1024 / 3000 =
// 341, and the top is (768 - 341) / 2 = 213.
void TestPicturePlacement::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("placed");
    const QSize screen(1024, 768);
    QTest::newRow("wide, shrunk to the width") << QSize(3000, 1000) << screen << QRect(0, 213, 1024, 341);
    QTest::newRow("tall, shrunk to the height") << QSize(1000, 2000) << screen << QRect(320, 0, 384, 768);
    QTest::newRow("exactly the screen") << screen << screen << QRect(0, 0, 1024, 768);
    QTest::newRow("small, centred, never enlarged") << QSize(100, 50) << screen << QRect(462, 359, 100, 50);
    QTest::newRow("tiny") << QSize(1, 1) << screen << QRect(511, 383, 1, 1);
    // Fitting this one to the width would give a height of 1900 * 1024 / 2000 = 972, more than
    // 768. The height therefore decides, and the width becomes 2000 * 768 / 1900 = 808.
    QTest::newRow("wider than the screen's shape, height limits")
        << QSize(2000, 1900) << screen << QRect(108, 0, 808, 768);
    QTest::newRow("square, too tall") << QSize(900, 900) << screen << QRect(128, 0, 768, 768);
    QTest::newRow("too wide only") << QSize(1100, 100) << screen << QRect(0, 337, 1024, 93);
    // The space left is 99 by 49 pixels, and its halves 49.5 and 24.5 are cut to 49 and 24, so the
    // odd pixel ends up at the right and the bottom.
    QTest::newRow("odd leftovers truncate") << QSize(101, 51) << QSize(200, 100) << QRect(49, 24, 101, 51);
    // A picture without area must not lead to a division by zero; it gets an empty rectangle at
    // the centre.
    QTest::newRow("empty picture") << QSize(0, 0) << screen << QRect(512, 384, 0, 0);
}

void TestPicturePlacement::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, client);
    QFETCH(QRect, placed);
    QCOMPARE(fitPictureRect(picture, client), placed);
}

// The expected value is the smallest n for which n/8 of the picture, each side rounded up, is at
// least as large as the place on both sides. It stays within 1 to 8, so a picture is never
// enlarged.
void TestPicturePlacement::eighthsScale_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cover");
    QTest::addColumn<int>("eighths");
    QTest::newRow("no shrinking needed") << QSize(800, 600) << QSize(800, 600) << 8;
    QTest::newRow("eight times") << QSize(6400, 4800) << QSize(800, 600) << 1;
    // 6401 / 8 = 800.125 and 4801 / 8 = 600.125 round up to 801 x 601, which just covers the
    // place. The next row asks for 802 and so needs 2/8.
    QTest::newRow("sizes rounded up cover") << QSize(6401, 4801) << QSize(801, 601) << 1;
    QTest::newRow("one pixel more needs the next scale") << QSize(6401, 4801) << QSize(802, 601) << 2;
    QTest::newRow("just over an eighth") << QSize(6400, 4800) << QSize(801, 600) << 2;
    // 2/8 would give 1500 x 1000, too small for 1620 x 1080; 3/8 gives 2250 x 1500.
    QTest::newRow("24 megapixels on a full-HD place") << QSize(6000, 4000) << QSize(1620, 1080) << 3;
    QTest::newRow("place larger than the picture") << QSize(100, 100) << QSize(200, 200) << 8;
}

void TestPicturePlacement::eighthsScale()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, cover);
    QFETCH(int, eighths);
    QCOMPARE(smallestEighthsScale(picture, cover), eighths);
}

// The extension keeps the case it has in the path, while the kind is found regardless of case. The
// kind travels as an int so that -1 can stand for a refusal.
void TestPicturePlacement::kinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("kind"); // -1: refused
    QTest::newRow("jpg") << "/home/a/b.jpg"
                         << "jpg" << int(PictureKind::Jpeg);
    QTest::newRow("JPG in capitals") << "/home/a/B.JPG"
                                     << "JPG" << int(PictureKind::Jpeg);
    QTest::newRow("jpeg") << "/a/b.c.jpeg"
                          << "jpeg" << int(PictureKind::Jpeg);
    QTest::newRow("bmp") << "x.Bmp"
                         << "Bmp" << int(PictureKind::Bitmap);
    QTest::newRow("ico") << "/x/y.ico"
                         << "ico" << int(PictureKind::Icon);
    QTest::newRow("emf") << "/x/y.EMF"
                         << "EMF" << int(PictureKind::EnhancedMetafile);
    QTest::newRow("wmf") << "/x/y.wmf"
                         << "wmf" << int(PictureKind::Metafile);
    QTest::newRow("png") << "/x/y.png"
                         << "png" << -1;
    QTest::newRow("no extension") << "/x/picture"
                                  << "" << -1;
    // A dot in a folder's name must not count as the start of an extension.
    QTest::newRow("dot in the folder only") << "/x.jpg/picture"
                                            << "" << -1;
    QTest::newRow("ends in a dot") << "/x/picture."
                                   << "" << -1;
    // The name is nothing but a dot and an extension, and it still counts as a JPEG.
    QTest::newRow("hidden file") << "/x/.jpg"
                                 << "jpg" << int(PictureKind::Jpeg);
}

void TestPicturePlacement::kinds()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QFETCH(int, kind);
    QCOMPARE(pictureExtension(path), extension);
    // Both outcomes are checked by one comparison each. If a path that should be refused is
    // accepted, its kind differs from -1 and the first comparison fails; if a good path throws,
    // the comparison with -1 in the handler fails.
    try {
        QCOMPARE(int(pictureKindOf(path)), kind);
    } catch (const Exception& e) {
        QCOMPARE(kind, -1);
        QCOMPARE(e.message(), QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    }
}

void TestPicturePlacement::dialogFilters()
{
    // The order matters as well as the text: the filter for all kinds comes first. Within each
    // filter, the last pair of parentheses holds the patterns separated by spaces, the form Qt's
    // file dialogs read.
    const QStringList expected {
        "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf) (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)",
        "JPEG Image File (*.jpg) (*.jpg)",
        "JPEG Image File (*.jpeg) (*.jpeg)",
        "Bitmaps (*.bmp) (*.bmp)",
        "Icons (*.ico) (*.ico)",
        "Enhanced Metafiles (*.emf) (*.emf)",
        "Metafiles (*.wmf) (*.wmf)",
    };
    QCOMPARE(pictureFileFilters(), expected);
}

// A remembered picture is checked by its kind's header before it is armed, without being read further.
void TestPicturePlacement::headerCheck_data()
{
    QTest::addColumn<QString>("file"); // a sample file, or the name `content` is written under
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    // The lengths are given because the data contains zero bytes, at which a plain C string would
    // end.
    const QByteArray jfif("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    const QByteArray metafile("\x01\x00\x09\x00\x00\x03\x2A\x00\x00\x00", 10); // no placeable header
    QTest::newRow("jpeg") << "a.jpeg" << jfif << "";
    QTest::newRow("bitmap") << "colors.bmp" << QByteArray() << "";
    QTest::newRow("icon") << "three.ico" << QByteArray() << "";
    QTest::newRow("enhanced metafile") << "rect.emf" << QByteArray() << "";
    QTest::newRow("placeable metafile") << "rect.wmf" << QByteArray() << "";
    QTest::newRow("metafile") << "a.WMF" << metafile << "";
    // Only the header's form is judged here, not the size it claims, so a file that passes this
    // check can still fail when it is read.
    QTest::newRow("a header claiming too much is still a header") << "lying.bmp" << QByteArray() << "";
    QTest::newRow("jpeg named bmp") << "a.bmp" << jfif << "Not a bitmap: its header does not match";
    QTest::newRow("bitmap named jpg") << "colors.jpg" << QByteArray("BM6\0\0\0", 6)
                                      << "Not a JPEG picture: its header does not match";
    QTest::newRow("icon with no entries") << "empty.ico" << QByteArray() << "Not an icon: its header does not match";
    QTest::newRow("cursor") << "a.ico" << QByteArray("\0\0\2\0\1\0", 6) << "Not an icon: its header does not match";
    QTest::newRow("metafile named emf") << "a.emf" << metafile << "Not an enhanced metafile: its header does not match";
    QTest::newRow("text") << "a.wmf" << QByteArray("Koniec odliczania") << "Not a metafile: its header does not match";
    // QByteArray("") is empty but not null, so headerCheck writes an empty file. QByteArray() is
    // null and would make it look for a sample file instead.
    QTest::newRow("empty") << "a.jpg" << QByteArray("") << "Not a JPEG picture: its header does not match";
    QTest::newRow("png") << "a.png" << QByteArray("\x89PNG") << "Unknown picture file extension (.png)";
    QTest::newRow("missing") << "missing.jpg" << QByteArray() << "No such file or directory";
}

void TestPicturePlacement::headerCheck()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QString path = qEnvironmentVariable("ODLICZAK_TEST_FIXTURES") + QStringLiteral("/pictures/") + file;
    // Null content means the row names a sample in the fixture folder, so ODLICZAK_TEST_FIXTURES
    // must be set when the tests run. The "missing" row uses the same path to reach a file that is
    // not there.
    if (!content.isNull()) {
        path = dir.filePath(file);
        writeFile(path, content);
    }
    QCOMPARE(pictureFileProblem(path), problem);
}

// No application object is created, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(TestPicturePlacement)
#include "test_picture_placement.moc"

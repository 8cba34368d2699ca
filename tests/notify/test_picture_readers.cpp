/*
 * Reads pictures of every supported kind through readPicture, or readJpeg directly, and checks the
 * size, the colours and the error texts. Good input comes from the JPEG encoder, from icon files
 * assembled byte by byte and from sample files; bad input is made by damaging these, by claiming
 * huge sizes, or from random bytes. Most tests go through readError, which turns a thrown
 * Exception into its message, so that an empty string means the file was read. The temporary
 * folder is shared by all the tests of the class.
 */
#include "JpegFiles.h"
#include "PeakMemory.h"
#include "TestFiles.h"
#include "notify/JpegReader.h"
#include "notify/PictureReader.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The usual target: a screen of 800 x 600 pixels at 96 dots an inch. The small test pictures fit
// on it and are therefore expected at full size.
const PictureTarget Screen {QSize(800, 600), 96};

// ODLICZAK_TEST_FIXTURES must name the folder that holds "pictures"; when it is unset, the path
// starts at the root and the samples are not found.
QString fixture(const QString& name)
{
    return qEnvironmentVariable("ODLICZAK_TEST_FIXTURES") + QStringLiteral("/pictures/") + name;
}

// The tolerance applies to each channel by itself. It leaves room for the loss in JPEG compression
// and, in the inked forms, for the conversion back to RGB.
bool near(QRgb actual, QColor expected, int tolerance = 24)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
           && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// An icon's picture: a bitmap of one colour without its file header, twice as high for the mask after it.
QByteArray iconBitmap(int side, QRgb color, int bits)
{
    // Handles 24 and 32 bits only, because the loop below writes whole bytes for blue, green and
    // red, plus alpha at 32 bits.
    const int bytes = bits / 8;
    // Bitmap rows are padded to a multiple of 4 bytes. The mask has one bit a pixel and the same
    // padding: a side of 16 needs (16 + 31) / 32 * 4 = 4 bytes a row, a side of 48 needs 8.
    const int row = (side * bytes + 3) / 4 * 4;
    const int maskRow = (side + 31) / 32 * 4;
    QByteArray pixels;
    for (int y = 0; y < side; ++y) {
        QByteArray line;
        for (int x = 0; x < side; ++x) {
            line += char(qBlue(color));
            line += char(qGreen(color));
            line += char(qRed(color));
            if (bits == 32)
                line += char(0xFF);
        }
        pixels += line + QByteArray(row - line.size(), 0);
    }
    // The fields written here take 16 bytes, and the 24 zeros complete the 40 that the header
    // gives as its own size. The mask is all zeros, which leaves every pixel opaque.
    return le32(40) + le32(side) + le32(2 * side) + le16(1) + le16(bits) + QByteArray(24, 0) + pixels
           + QByteArray(maskRow * side, 0);
}

struct IconPicture {
    int side;
    QRgb color;
    int bits;
};

// An icon file of the pictures in their order; a side of 256 is written as 0.
QByteArray iconFile(const QList<IconPicture>& pictures)
{
    // The file starts with 6 bytes: a reserved zero, type 1 for icons, and the number of pictures.
    // Some rows below patch the type at offset 2 or the count at offset 4.
    QByteArray directory = le16(0) + le16(1) + le16(quint16(pictures.size()));
    QByteArray data;
    for (const IconPicture& picture : pictures) {
        const QByteArray bitmap = iconBitmap(picture.side, picture.color, picture.bits);
        const auto side = char(picture.side == 256 ? 0 : picture.side);
        // An entry takes 16 bytes and ends with the length and the offset of its picture. With two
        // pictures the first lies at 6 + 2 * 16 = 38; if it is 16 pixels wide at 32 bits it takes
        // 1128 bytes, so the second lies at 1166. The offset uses the size of the data so far, so
        // the bitmap may be appended only afterwards.
        directory += QByteArray(2, side) + QByteArray(2, 0) + le16(1) + le16(quint16(picture.bits))
                     + le32(quint32(bitmap.size())) + le32(quint32(6 + 16 * pictures.size() + data.size()));
        data += bitmap;
    }
    return directory + data;
}

// An icon file whose directory lists `count` pictures, all of them the one picture after it.
QByteArray iconOfOnePicture(int count, int side)
{
    // Since all entries share one bitmap, a small file can list a great many pictures: 65535
    // entries of side 256 make about 1.3 MB, while decoding each of them would produce some 16 GiB
    // of pixels.
    const QByteArray bitmap = iconBitmap(side, qRgb(0, 0, 255), 32);
    // A side of 256 does not fit in the entry's single byte, and 256 % 256 gives the 0 that stands
    // for it.
    const QByteArray entry = QByteArray(2, char(side % 256)) + QByteArray(2, 0) + le16(1) + le16(32)
                             + le32(quint32(bitmap.size())) + le32(quint32(6 + 16 * count));
    return le16(0) + le16(1) + le16(quint16(count)) + entry.repeated(count) + bitmap;
}

QString colorText(QRgb c) { return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

// Skips the file checks and the choice by extension that readPicture makes. The content is taken
// by value, so the buffer works on a copy that lives until the read is over.
Picture readJpegContent(QByteArray content, const PictureTarget& target)
{
    QBuffer file(&content);
    file.open(QIODevice::ReadOnly);
    return readJpeg(file, target);
}

// The error a read throws, or "" when it reads.
QString readError(const QString& path, const PictureTarget& target = Screen)
{
    // Only Exception is turned into text; anything else thrown leaves this function and fails the
    // test.
    try {
        readPicture(path, target);
        return QString();
    } catch (const Exception& e) {
        return e.message();
    }
}
} // namespace

class TestPictureReaders : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void jpegInks_data();
    void jpegInks();
    void jpegShrinksWhileDecodingToCoverItsPlace_data();
    void jpegShrinksWhileDecodingToCoverItsPlace();
    void truncatedJpegDecodesWithWarnings();
    void bitmap();
    void iconTakesTheLargestEntry();
    void iconDirectories_data();
    void iconDirectories();
    void metafiles_data();
    void metafiles();
    void metafileTextIsDrawn();
    void badFiles_data();
    void badFiles();
    void largeFilesAreRefusedUnread_data();
    void largeFilesAreRefusedUnread();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void randomBytesNeverCrash_data();
    void randomBytesNeverCrash();

private:
    // The folder for the file must already exist, so a name with a folder in it needs that folder
    // made first, as badFiles does.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        return path;
    }

    // Lives as long as the test object, not a single test, so files made while rows are being
    // added are still there when the rows run.
    QTemporaryDir m_dir;
};

// The extensions vary along with the inks, so these rows also show that capitals in an extension
// make no difference to reading.
void TestPictureReaders::jpegInks_data()
{
    QTest::addColumn<int>("ink");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QString>("extension");
    QTest::newRow("rgb") << int(JpegInk::Rgb) << false << "jpg";
    QTest::newRow("rgb progressive, .JPEG") << int(JpegInk::Rgb) << true << "JPEG";
    QTest::newRow("gray") << int(JpegInk::Gray) << false << "jpeg";
    QTest::newRow("cmyk") << int(JpegInk::Cmyk) << false << "jpg";
    QTest::newRow("cmyk inverted (Adobe)") << int(JpegInk::InvertedCmyk) << false << "Jpg";
}

void TestPictureReaders::jpegInks()
{
    QFETCH(int, ink);
    QFETCH(bool, progressive);
    QFETCH(QString, extension);
    const QString path
        = write("picture." + extension, encodeJpeg(redBlueImage(QSize(64, 48)), JpegInk(ink), progressive));
    const Picture picture = readPicture(path, Screen);
    QCOMPARE(picture.size, QSize(64, 48));
    QCOMPARE(picture.image.size(), QSize(64, 48));
    QCOMPARE(picture.image.format(), QImage::Format_RGB32);
    QVERIFY(picture.warnings.isEmpty());
    // A gray file keeps only brightness: qGray weighs the channels by 11, 16 and 5 out of 32, so
    // red becomes 2805 / 32 = 87 and blue 1275 / 32 = 39.
    const QColor left = JpegInk(ink) == JpegInk::Gray ? QColor(qGray(255, 0, 0), qGray(255, 0, 0), qGray(255, 0, 0))
                                                      : QColor(Qt::red);
    const QColor right = JpegInk(ink) == JpegInk::Gray ? QColor(qGray(0, 0, 255), qGray(0, 0, 255), qGray(0, 0, 255))
                                                       : QColor(Qt::blue);
    // The colours change at x = 32. Both samples lie 24 pixels from that edge, where the blurring
    // of JPEG blocks does not reach.
    QVERIFY2(near(picture.image.pixel(8, 24), left), qPrintable(colorText(picture.image.pixel(8, 24))));
    QVERIFY2(near(picture.image.pixel(56, 24), right), qPrintable(colorText(picture.image.pixel(56, 24))));
}

void TestPictureReaders::jpegShrinksWhileDecodingToCoverItsPlace_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("smaller than the screen: full size") << QSize(320, 240) << QSize(400, 300) << QSize(320, 240);
    QTest::newRow("four times the screen: a quarter") << QSize(1600, 1200) << QSize(400, 300) << QSize(400, 300);
    // 7/8 of 440 is 385, less than the 400 pixels the picture will take up, so it is decoded whole
    // and shrunk later.
    QTest::newRow("a little larger: 7/8 would fall short") << QSize(440, 330) << QSize(400, 300) << QSize(440, 330);
    // Fitted to 400 x 600 the picture is 600 high and about 230 wide. 3/8 gives a height of 488,
    // too little; 4/8 gives 250 x 650, which covers it.
    QTest::newRow("tall, twice and a bit: 4/8") << QSize(500, 1300) << QSize(400, 600) << QSize(250, 650);
    // The width decides the place, 400 x 80, and an eighth gives 500 x 100. The image may thus
    // stay larger than the screen after decoding.
    QTest::newRow("very large: an eighth") << QSize(4000, 800) << QSize(400, 300) << QSize(500, 100);
}

void TestPictureReaders::jpegShrinksWhileDecodingToCoverItsPlace()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, screen);
    QFETCH(QSize, decoded);
    const Picture read = readJpegContent(encodeJpeg(redBlueImage(picture)), PictureTarget {screen, 96});
    // The size reported is that of the picture in the file, even when the decoded image is
    // smaller, so placement can still tell how large the picture really is.
    QCOMPARE(read.size, picture);
    QCOMPARE(read.image.size(), decoded);
    QVERIFY(near(read.image.pixel(2, decoded.height() / 2), Qt::red));
    QVERIFY(near(read.image.pixel(decoded.width() - 3, decoded.height() / 2), Qt::blue));
}

void TestPictureReaders::truncatedJpegDecodesWithWarnings()
{
    const QByteArray whole = encodeJpeg(redBlueImage(QSize(256, 256)));
    // A third of the bytes is cut off the end. libjpeg treats this as a warning and not as an
    // error, and the reader must pass the warning on with the picture instead of throwing.
    const Picture picture = readJpegContent(whole.left(whole.size() * 2 / 3), Screen);
    QCOMPARE(picture.size, QSize(256, 256));
    QVERIFY(!picture.warnings.isEmpty());
    QVERIFY2(picture.warnings.front().contains("Premature end"), qPrintable(picture.warnings.front()));
    QVERIFY(near(picture.image.pixel(4, 4), Qt::red)); // the part that was there
}

void TestPictureReaders::bitmap()
{
    // The colours are compared exactly, since nothing is lost in a bitmap.
    const Picture picture = readPicture(fixture("colors.bmp"), Screen);
    QCOMPARE(picture.size, QSize(4, 2));
    const QList<QColor> top {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int x = 0; x < 4; ++x)
        QCOMPARE(QColor(picture.image.pixel(x, 0)), top[x]);
    QCOMPARE(QColor(picture.image.pixel(0, 1)), QColor(Qt::black));
}

void TestPictureReaders::iconTakesTheLargestEntry()
{
    // The largest picture is in the middle, so taking simply the first or the last entry would
    // fail.
    const Picture picture = readPicture(fixture("three.ico"), Screen); // 16, 48 and 32 pixels
    QCOMPARE(picture.size, QSize(48, 48));
    QCOMPARE(QColor(picture.image.pixel(24, 24)), QColor(Qt::green));
}

// The directory is read first; only the picture that suits the screen is decoded.
void TestPictureReaders::iconDirectories_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("error"); // empty: read
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // A reader that took the 0 for a side of no pixels would choose the green picture of 48.
    QTest::newRow("256 written as 0, listed first")
        << iconFile({{256, red, 32}, {48, green, 32}}) << QSize(256, 256) << QColor(red) << "";
    // The better entry comes second and the smallest last, so neither the order nor the number of
    // colours alone gives the right answer.
    QTest::newRow("same size: the one of more colours")
        << iconFile({{32, red, 24}, {32, green, 32}, {16, blue, 32}}) << QSize(32, 32) << QColor(green) << "";
    QTest::newRow("same size and colours: the first")
        << iconFile({{32, red, 32}, {32, blue, 32}}) << QSize(32, 32) << QColor(red) << "";
    // This row and the next mark the limit: 256 listed pictures are accepted, 257 are refused,
    // however small the file is.
    QTest::newRow("256 entries of one picture") << iconOfOnePicture(256, 16) << QSize(16, 16) << QColor(blue) << "";
    QTest::newRow("257 entries of one picture")
        << iconOfOnePicture(257, 16) << QSize() << QColor() << "Invalid icon file (257 pictures listed)";
    QTest::newRow("65535 entries of one picture of 256")
        << iconOfOnePicture(65535, 256) << QSize() << QColor() << "Invalid icon file (65535 pictures listed)";
    QTest::newRow("no pictures") << iconFile({}) << QSize() << QColor() << "Invalid icon file (no pictures)";
    // The count is patched to 200, which is below the limit on entries, but the directory would
    // then need 6 + 200 * 16 = 3206 bytes and the file has 1150.
    QTest::newRow("directory longer than the file") << iconFile({{16, red, 32}}).replace(4, 2, le16(200)) << QSize()
                                                    << QColor() << "Invalid icon file (directory cut short)";
    // The picture of 32 is both the largest and the last in the file, so one missing byte is
    // enough to make it end past the file.
    QTest::newRow("largest picture past the end of the file")
        << iconFile({{16, red, 32}, {32, blue, 32}}).chopped(1) << QSize() << QColor()
        << "Invalid icon file (picture past the end of the file)";
    QTest::newRow("a type other than icon or cursor")
        << iconFile({{16, red, 32}}).replace(2, 2, le16(3)) << QSize() << QColor() << "Not an icon file";
}

void TestPictureReaders::iconDirectories()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QColor, color);
    QFETCH(QString, error);
    const QString path = write("directory.ico", file);
    // Comparing the message first means that an unexpected failure shows its text here, and the
    // second read below runs only for files known to read.
    QCOMPARE(readError(path), error);
    if (!error.isEmpty())
        return;
    const Picture picture = readPicture(path, Screen);
    QCOMPARE(picture.size, size);
    QCOMPARE(QColor(picture.image.pixel(size.width() / 2, size.height() / 2)), color);
}

void TestPictureReaders::metafiles_data()
{
    // Metafiles have a size in inches, not pixels, so the same file gives 2 * 96 = 192 pixels of
    // width at 96 dots an inch and 2 * 144 = 288 at 144.
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("rendered");
    // Both are two inches by one, red on the left half, blue on the right.
    QTest::newRow("wmf at 96 dpi") << "rect.wmf" << 96.0 << QSize(800, 600) << QSize(192, 96) << QSize(192, 96);
    QTest::newRow("wmf at 144 dpi") << "rect.wmf" << 144.0 << QSize(800, 600) << QSize(288, 144) << QSize(288, 144);
    // On a screen of 96 x 96 the picture keeps its natural size of 192 x 96 but is drawn at 96 x
    // 48, the size at which it fits.
    QTest::newRow("wmf larger than the screen")
        << "rect.wmf" << 96.0 << QSize(96, 96) << QSize(192, 96) << QSize(96, 48);
    QTest::newRow("emf at 96 dpi") << "rect.emf" << 96.0 << QSize(800, 600) << QSize(192, 96) << QSize(192, 96);
    QTest::newRow("emf at 144 dpi") << "rect.emf" << 144.0 << QSize(800, 600) << QSize(288, 144) << QSize(288, 144);
    QTest::newRow("emf larger than the screen")
        << "rect.emf" << 96.0 << QSize(96, 96) << QSize(192, 96) << QSize(96, 48);
}

void TestPictureReaders::metafiles()
{
    QFETCH(QString, file);
    QFETCH(qreal, dpi);
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    QFETCH(QSize, rendered);
    const PictureTarget target {screen, dpi};
    // A library or Qt plugin that is missing is named here, rather than ending the test.
    QCOMPARE(readError(fixture(file), target), QString());
    const Picture picture = readPicture(fixture(file), target);
    // One pixel either way is allowed, as converting the file's units to pixels may round
    // differently.
    QVERIFY2(qAbs(picture.size.width() - size.width()) <= 1 && qAbs(picture.size.height() - size.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.size.width()).arg(picture.size.height())));
    QVERIFY(qAbs(picture.image.width() - rendered.width()) <= 1
            && qAbs(picture.image.height() - rendered.height()) <= 1);
    const int w = picture.image.width();
    const int h = picture.image.height();
    // A quarter and three quarters of the width are the middles of the red and the blue half. The
    // tolerance is small because drawn areas have no compression loss.
    QVERIFY2(near(picture.image.pixel(w / 4, h / 2), Qt::red, 8),
             qPrintable(colorText(picture.image.pixel(w / 4, h / 2))));
    QVERIFY2(near(picture.image.pixel(w * 3 / 4, h / 2), Qt::blue, 8),
             qPrintable(colorText(picture.image.pixel(w * 3 / 4, h / 2))));
    // The drawn picture must be opaque, not only of the right colour.
    QCOMPARE(qAlpha(picture.image.pixel(w / 4, h / 2)), 255);
}

void TestPictureReaders::metafileTextIsDrawn()
{
    // A white inch by half an inch with a line of black text on it: the text needs libwmf's fonts.
    const Picture picture = readPicture(fixture("text.wmf"), Screen);
    QCOMPARE(picture.size, QSize(96, 48));
    // Dark pixels are counted instead of comparing shapes, because the letters look different with
    // each font. Without a usable font the count would stay at or near zero.
    int dark = 0;
    for (int y = 0; y < picture.image.height(); ++y)
        for (int x = 0; x < picture.image.width(); ++x)
            dark += qGray(picture.image.pixel(x, y)) < 128 ? 1 : 0;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    QVERIFY(near(picture.image.pixel(2, 2), Qt::white, 8));
}

void TestPictureReaders::badFiles_data()
{
    // An empty error means that some message is required but its text is left open, as it comes
    // from a library; otherwise the message must start with the given text.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    const QByteArray jpeg = encodeJpeg(redBlueImage(QSize(32, 32)));
    QByteArray corrupt = jpeg;
    // Overwrites every third byte with FF, from 80 bytes before the start-of-scan marker, where
    // libjpeg has written the Huffman tables, up to the last two bytes. Those hold the end marker,
    // so the file is damaged but not cut short.
    for (qsizetype i = corrupt.indexOf(QByteArray("\xFF\xDA", 2)) - 80; i < corrupt.size() - 2; i += 3)
        corrupt[i] = char(0xFF);
    QTest::newRow("png") << "x.png" << QByteArray("\x89PNG") << "Unknown picture file extension (.png)";
    QTest::newRow("no extension") << "picture" << jpeg << "Unknown picture file extension (.)";
    QTest::newRow("dot in a folder name only") << "folder.jpg/picture" << jpeg << "Unknown picture file extension (.)";
    QTest::newRow("empty jpeg") << "empty.jpg" << QByteArray() << "Empty input file";
    QTest::newRow("png named jpg") << "png.jpg" << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << "Not a JPEG file";
    QTest::newRow("corrupt tables") << "corrupt.jpg" << corrupt << "";
    // The first 20 bytes hold only the start marker and the JFIF segment, so there is no frame
    // header to give a size.
    QTest::newRow("header only") << "head.jpg" << jpeg.left(20) << "";
    QTest::newRow("jpeg claiming 60000 x 60000")
        << "huge.jpg" << jpegClaiming(QSize(60000, 60000)) << "JPEG picture too large to show (60000 x 60000 pixels)";
    QTest::newRow("bmp claiming 100000 x 100000") << "lying.bmp" << QByteArray() << "";
    QTest::newRow("bmp of random bytes") << "random.bmp" << QByteArray(300, '\x5A') << "";
    QTest::newRow("icon with no entries") << "empty.ico" << QByteArray() << "";
    QTest::newRow("wmf of words") << "words.wmf" << QByteArray(400, 'w') << "";
    QTest::newRow("emf of words") << "words.emf" << QByteArray(400, 'e') << "Not an enhanced metafile";
    QFile emfFile(fixture("rect.emf"));
    QVERIFY(emfFile.open(QIODevice::ReadOnly));
    const QByteArray emf = emfFile.readAll();
    QByteArray longDescription = emf;
    // Offsets 60 and 64 hold the length and the place of the description. 1000 characters of two
    // bytes each, from offset 88, would end at 2088, far beyond the header's 108 bytes.
    qToLittleEndian<quint32>(1000, longDescription.data() + 60); // 1000 characters of description
    qToLittleEndian<quint32>(88, longDescription.data() + 64);
    QTest::newRow("emf description beyond its header")
        << "description.emf" << longDescription << "Invalid enhanced metafile";
    QByteArray longRecord = emf;
    // The header takes 108 bytes, and each record starts with a 4-byte type followed by its 4-byte
    // size, which is the field changed here.
    qToLittleEndian<quint32>(4096, longRecord.data() + 108 + 4); // the first record after the header
    QTest::newRow("emf record beyond the file") << "record.emf" << longRecord << "Invalid enhanced metafile";
    QTest::newRow("emf cut short") << "short.emf" << emf.left(emf.size() - 20) << "Invalid enhanced metafile";
    QTest::newRow("missing file") << "missing.bmp" << QByteArray() << "Cannot open file";
}

void TestPictureReaders::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QString path = m_dir.filePath(name);
    // A sample file of the same name takes precedence over the row's content, so a new row must
    // not reuse a sample's name by accident. Names starting with "missing" are never written.
    if (QFile::exists(fixture(name))) {
        path = fixture(name);
    } else if (!name.startsWith("missing")) {
        // The name may contain a folder, as in "folder.jpg/picture", and that folder has to exist
        // before the file is written.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        path = write(name, content);
    }
    const QString message = readError(path);
    QVERIFY2(!message.isEmpty(), "the file was read");
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

// Files of hundreds of megabytes (sparse: no disk space used) are refused by their size, or by the size
// their header gives, without being read into memory.
void TestPictureReaders::largeFilesAreRefusedUnread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("header"); // the rest of the file is zeros
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    constexpr qint64 MB = 1 << 20;
    for (const char* extension : {"jpg", "bmp", "ico", "wmf", "emf"})
        QTest::newRow(qPrintable(QStringLiteral("600 MB .%1").arg(extension)))
            << QStringLiteral("large.%1").arg(extension) << QByteArray() << 600 * MB
            << "Picture file too large (600 MB)";
    // A single byte over the limit is refused. The message gives whole megabytes, so a change to
    // PictureFileLimit means changing this text too.
    QTest::newRow("just over the limit") << "over.bmp" << QByteArray() << PictureFileLimit + 1
                                         << "Picture file too large (513 MB)";
    // At 500 MB the file passes the check on its size, so the refusal has to come from the size
    // claimed in the JPEG header.
    QTest::newRow("JPEG claiming 60000 x 60000") << "huge.jpg" << jpegClaiming(QSize(60000, 60000)) << 500 * MB
                                                 << "JPEG picture too large to show (60000 x 60000 pixels)";
    // 24 bits a pixel, 10000 x 10000: a header that Qt reads, of a picture larger than it decodes.
    const QByteArray bitmap = "BM" + le32(54 + 3 * 10000 * 10000) + le32(0) + le32(54) + le32(40) + le32(10000)
                              + le32(10000) + le32(1 | 24 << 16) + QByteArray(24, 0);
    QTest::newRow("bitmap of 10000 x 10000")
        << "huge.bmp" << bitmap << 500 * MB << "Picture too large to show (10000 x 10000 pixels)";
}

void TestPictureReaders::largeFilesAreRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, header);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    const QString path = write(name, header);
    {
        // Growing the file leaves a hole that reads as zeros. The block closes it before the
        // reader opens it.
        QFile file(path);
        QVERIFY(file.resize(size));
    }
    // The peak is reset first, so what earlier tests used does not hide a large read. Memory that
    // is taken and freed again during the read still shows in it.
    resetPeakMemory();
    const long before = peakMemoryKiB();
    QCOMPARE(readError(path), error);
    // The bound is 100 MiB, well below the smallest file here, so reading one whole could not go
    // unnoticed.
    QVERIFY2(peakMemoryKiB() - before < 100 * 1024, "the file was read into memory");
    QFile::remove(path);
}

void TestPictureReaders::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("path");
    // All three names end in a known extension, so the refusal must come from the kind of file and
    // not from its name.
    const QString fifo = m_dir.filePath("fifo.jpg"); // its open would wait for a writer for ever
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTest::newRow("FIFO") << fifo;
    const QString zeros = m_dir.filePath("zeros.bmp"); // endless
    QVERIFY(QFile::link("/dev/zero", zeros));
    QTest::newRow("link to a device") << zeros;
    const QString folder = m_dir.filePath("folder.wmf");
    QVERIFY(QDir().mkdir(folder));
    QTest::newRow("folder") << folder;
}

void TestPictureReaders::onlyRegularFilesAreOpened()
{
    QFETCH(QString, path);
    // The whole message is compared, path included. For the link, the path shown is that of the
    // link, not of the device.
    QCOMPARE(readError(path), "Cannot open file \"" + path + "\". Not a regular file");
}

void TestPictureReaders::randomBytesNeverCrash_data()
{
    QTest::addColumn<QString>("extension");
    for (const char* extension : {"jpg", "bmp", "ico", "wmf", "emf"})
        QTest::newRow(extension) << extension;
}

void TestPictureReaders::randomBytesNeverCrash()
{
    QFETCH(QString, extension);
    // The seed is fixed, so a failure comes back on the next run. Each extension starts from it
    // again and gets the same 50 files.
    QRandomGenerator random(1234);
    for (int i = 0; i < 50; ++i) {
        // The length is from 1 to 1999 bytes, so the file is never empty, a case that badFiles
        // covers.
        QByteArray bytes(int(random.bounded(1, 2000)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        const QString message = readError(write("random." + extension, bytes));
        // Surviving is not enough: each file must also be refused with a message.
        QVERIFY2(!message.isEmpty(), "random bytes read as a picture");
    }
}

QTEST_MAIN(TestPictureReaders)
#include "test_picture_readers.moc"

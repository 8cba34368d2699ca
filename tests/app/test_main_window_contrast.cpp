#include "MainWindowFixture.h"
#include "ui/StatusBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <cmath>

namespace {
const DateTimeValue Start = DateTimeUtil::fromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));

// The relative luminance and the contrast ratio of two colours, as the web's accessibility guidelines
// define them.
double luminance(QRgb color)
{
    const auto channel = [](int value) {
        const double s = value / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) + 0.0722 * channel(qBlue(color));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in an area against what is behind it: the area's most common colour is
// the background, the text's colour is the pixel that stands out most from it.
double textContrast(const QImage& area)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(background, most) = std::pair(it.key(), it.value());
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(background, it.key()));
    return best;
}

// Whether a widget shows text of its own.
bool showsText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return !button->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QDateTimeEdit*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const StatusBar*>(w);
}

// Large text needs less contrast: 24 pixels, or bold from 18.7 pixels on.
bool isLarge(const QFont& font)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    return pixels >= 24 || (font.bold() && pixels >= 18.7);
}

// A desktop's palette from its main colours.
QPalette desktopPalette(QColor text, QColor window, QColor base, QColor button)
{
    QPalette palette(text, button, button.lighter(150), button.darker(150), button.darker(120), text, Qt::white, base,
                     window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}
} // namespace

// Every text of the main window stays readable whatever palette the desktop hands the program: 4.5 to 1
// against what is behind it, 3 to 1 for large text. Controls that cannot be used are left out, as the
// guidelines leave them out.
class TestMainWindowContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_original = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_original); }
    void textsAreReadable_data();
    void textsAreReadable();

private:
    QPalette m_original;
};

void TestMainWindowContrast::textsAreReadable_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::newRow("light (Qt's own)") << m_original;
    // As Qt's GTK platform theme hands GNOME's dark style over, and Plasma's Breeze Dark.
    QTest::newRow("dark (GNOME's Adwaita)")
        << desktopPalette(QColor(0xf0f0f0), QColor(0x323232), QColor(0x242424), QColor(0x323232));
    QTest::newRow("dark (Plasma's Breeze Dark)")
        << desktopPalette(QColor(0xfcfcfc), QColor(0x2a2e32), QColor(0x1b1e20), QColor(0x31363b));
}

void TestMainWindowContrast::textsAreReadable()
{
    QFETCH(QPalette, desktop);
    QApplication::setPalette(desktop);
    MainWindowFixture f(Start);
    f.window->show();
    auto* tabs = f.control<QTabWidget>("bodyTabs");
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        const QImage shot = f.window->grab().toImage();
        for (QWidget* w : f.window->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !showsText(w))
                continue;
            // The frame of an edit is not its text.
            const int inset = qobject_cast<QLineEdit*>(w) ? 3 : 0;
            const QRect area
                = QRect(w->mapTo(f.window.get(), QPoint(0, 0)), w->size()).adjusted(inset, inset, -inset, -inset);
            const double ratio = textContrast(shot.copy(area));
            const double needed = isLarge(w->font()) ? 3 : 4.5;
            QVERIFY2(ratio >= needed, qPrintable(QStringLiteral("%1 on page %2: contrast %3 to 1, %4 needed")
                                                     .arg(w->objectName())
                                                     .arg(page)
                                                     .arg(ratio, 0, 'f', 2)
                                                     .arg(needed)));
        }
    }
}

QTEST_MAIN(TestMainWindowContrast)
#include "test_main_window_contrast.moc"

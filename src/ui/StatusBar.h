#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QPainter;

// The three panels: the clock's time, its date, and the countdown's text.
namespace StatusPanel {
enum : int { Time, Date, Countdown };
}

// Owner-drawn status bar: black, no size grip, three panels (x 0-99, 100-199, 200 to the right edge).
// Each panel is drawn through drawPanel(); while nothing is connected to it, drawStatusPanel() draws.
// Qt paints widgets into a back buffer, so the once-a-second redraw does not flicker. Assistive technology
// sees the panels as named children (AccessibleStatusBar).
class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelCount = 3;

    explicit StatusBar(QWidget* parent = nullptr);

    QString panelText(int index) const;
    // Stores the text and repaints that panel only; an index outside the panels is ignored.
    void setPanelText(int index, const QString& text);
    // The panel's rectangle in the bar; the last one always reaches the right edge.
    QRect panelRect(int index) const;

signals:
    // Emitted while the bar paints, once for each panel that needs it, with the bar's painter.
    void drawPanel(QPainter& canvas, int index, const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, PanelCount> m_texts;
};

// The program's panel look: dark red fill (146, 0, 0) and white text centred by statusTextPosition(),
// on an opaque background of the fill colour, clipped to the panel, in the painter's font.
void drawStatusPanel(QPainter& canvas, const QString& text, const QRect& rect);

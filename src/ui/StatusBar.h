#pragma once

#include <QString>
#include <QWidget>

#include <array>

// The three panels: the clock's time, its date, and the countdown's text.
namespace StatusPanel {
enum : int { Time, Date, Countdown };
}

// The program's own status bar: black, no size grip, three panels (x 0-99, 100-199, 200 to the right edge),
// each a dark red fill (146, 0, 0) with its text in white, centred by statusTextPosition() and clipped to the
// panel. Qt paints widgets into a back buffer, so the once-a-second redraw does not flicker. Assistive
// technology sees the panels as named children (AccessibleStatusBar).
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, PanelCount> m_texts;
};

#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Spin button with a buddy edit. The program sets the position without running the click handler;
// a step by the user (arrow click, Up/Down key in the buddy) runs it only when the new position differs
// from the last one the program set or read, or the previous step reported.
class UpDown : public QWidget {
    Q_OBJECT
public:
    enum class Button { Up, Down };

    explicit UpDown(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* edit);
    QLineEdit* buddy() const { return m_buddy; }

    void setRange(int min, int max);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setIncrement(int increment) { m_increment = increment; }
    void setArrowKeys(bool on) { m_arrowKeys = on; }
    void setThousands(bool on) { m_thousands = on; }

    // The held position. Reading it takes a valid number from the buddy first, as a step would.
    int position();
    // Program-set position: low 16 bits as a signed value, clamped into the range; runs no handler.
    void setPosition(int value);

    // What a user's step does; public so that tests and key handling share one path.
    void step(Button button);

signals:
    void clicked(UpDown::Button button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int clamp(int v) const;
    // The number the buddy shows, digit grouping allowed; false when it shows none.
    bool buddyNumber(int& value) const;
    // A valid number in the buddy (taken into the range), else the held position.
    int currentPosition() const;
    void writeBuddy(int value);

    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
    int m_lastReported = 0;
    bool m_arrowKeys = true;
    bool m_thousands = true;
};

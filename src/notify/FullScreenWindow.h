#pragma once

#include <QWidget>

// A borderless window that covers the primary screen, destroys itself when closed and closes at a click
// anywhere on it (a left press and release inside it).
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenWindow(Qt::WindowFlags extraFlags);

    // Brings the window to the front and shows it.
    void showInFront();
    void onWindowClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

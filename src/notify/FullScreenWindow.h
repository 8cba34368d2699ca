#pragma once

#include <QWidget>

class QScreen;

// A borderless window in the window manager's full-screen state on one screen, so that it covers every
// panel there (a window merely given the screen's size is kept inside the area the panels leave). It
// destroys itself when closed and closes at a click anywhere on it (a left press and release inside it). A
// window kept on top stays in front of one that is not, whichever came first.
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    // `screen` is the screen to cover: the main window's. Without one, the primary screen.
    FullScreenWindow(QScreen* screen, Qt::WindowFlags extraFlags);

    // Shows the window full screen, brings it to the front and gives it the keyboard, where the desktop
    // lets a program do that.
    void showInFront();
    void onWindowClicked();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void bringToFront();

    bool m_pressed = false;
    bool m_wasActive = false;
};

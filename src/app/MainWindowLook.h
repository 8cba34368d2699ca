#pragma once

#include <QWidget>

namespace Ui {
class MainWindow;
}

// The main window's fonts and text colours, at their designed pixel sizes (so that the text keeps its size
// in the fixed layout whatever the screen's resolution setting). Set in code rather than by a style sheet,
// which would cost the start of the program a style pass over every control.
void applyMainWindowLook(QWidget* window, Ui::MainWindow& ui);

// A page of the window's tabs. The pages are made before the tab widget adopts them, so each takes the
// window's font from the start: their controls then lay out their text once, in it, rather than first in
// the toolkit's default font and again when the page is adopted.
class MainWindowPage : public QWidget {
public:
    explicit MainWindowPage(QWidget* parent = nullptr);
};

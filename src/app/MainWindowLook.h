#pragma once

class QWidget;

namespace Ui {
class MainWindow;
}

// The main window's fonts and text colours, at their designed pixel sizes (so that the text keeps its size
// in the fixed layout whatever the screen's resolution setting). Set in code rather than by a style sheet,
// which would cost the start of the program a style pass over every control.
void applyMainWindowLook(QWidget* window, Ui::MainWindow& ui);

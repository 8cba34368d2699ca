#pragma once

#include <QWidget>

// Hollow rounded rectangle drawn with a black 1 px pen just inside the control; corner ellipse 21 x 21.
// It only frames a group of controls and lets mouse events through to whatever lies below.
class Shape : public QWidget {
    Q_OBJECT
public:
    static constexpr int CornerEllipse = 21;

    explicit Shape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QColor>
#include <QWidget>

// A panel that shows one colour and acts as a button: a left press and release on it is a click. It
// takes no keyboard focus.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

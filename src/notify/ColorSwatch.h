#pragma once

#include <QColor>
#include <QWidget>

class QAccessibleInterface;

// A panel that shows one colour and acts as a button: a left press and release on it is a click. It
// takes no keyboard focus. To assistive technology it is a button that can be pressed.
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
    static QAccessibleInterface* accessibleInterface(const QString& className, QObject* object);

    bool m_pressed = false;
};

#pragma once

#include <QPixmap>
#include <QWidget>

class QAccessibleInterface;

// Picture of the title bar. Pixels of the bottom-left pixel's colour are not drawn (unless keying is off,
// as for the shaded strip); the picture is drawn at its own size, or stretched over the whole control. A left press and
// release on it emits clicked(). To assistive technology a picture whose click is connected is a button that
// can be pressed; the others are plain pictures.
class TitleImage : public QWidget {
    Q_OBJECT
public:
    explicit TitleImage(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_pixmap; }
    // Loads the picture from a file (resource path); used by the window layout.
    void setPixmapFile(const QString& path);

    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    // Whether the bottom-left pixel's colour is transparent (on by default).
    void setKeyed(bool keyed);
    bool keyed() const { return m_keyed; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QAccessibleInterface* accessibleInterface(const QString& className, QObject* object);
    void updatePixmap();

    QPixmap m_source;
    QPixmap m_pixmap; // m_source as drawn: keyed or not
    bool m_stretch = false;
    bool m_keyed = true;
    bool m_pressed = false;
};

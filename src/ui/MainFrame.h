#pragma once

#include "ui/WindowFrame.h"

#include <QObject>
#include <QPoint>

class Application;
class QAction;
class QLabel;
class QMenu;
class StatusBar;
class TitleImage;
class TrayIcon;

// The main window's frame: the own title bar (dragging, the four icons and their keys), the status bar and
// the tray icon with its menu. What the icons and menu items do to the window is the main
// window's business.
class MainFrame : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QWidget* titleBar;
        TitleImage* titleStripImage;
        QLabel* titleLabel;
        TitleImage* settingsImage;
        TitleImage* aboutImage;
        TitleImage* hideImage;
        TitleImage* quitImage;
        StatusBar* statusBar;
    };

    // `window` is the main window: the one the title bar drags and the tray icon stands for.
    MainFrame(const Controls& controls, Application& app, QWidget* window);

    // Hidden until the main window has run its start-up steps.
    TrayIcon* trayIcon() const { return m_trayIcon; }
    QMenu* trayMenu() const { return m_trayMenu; }
    // "Ukryj": ticked while the program is hidden. Its tick toggles itself when it is triggered.
    QAction* hideAction() const { return m_hideAction; }
    QAction* quitAction() const { return m_quitAction; }

    QPoint dragOrigin() const { return m_drag.origin(); }
    void setDragOrigin(QPoint origin) { m_drag.setOrigin(origin); }

    void onTitleBarPressed(Qt::MouseButtons buttons, QPoint pos);
    void onTitleBarDragged(Qt::MouseButtons buttons, QPoint pos);

signals:
    // "Ukryj" was triggered (from the menu, the tray icon or the hide icon); its tick is already toggled.
    void hideTriggered();
    // "Zamknij" or the close icon.
    void quitTriggered();
    void aboutImageClicked();
    void settingsImageClicked();

private:
    void addIconKeys();
    void onTrayIconClicked();
    void onHideImageClicked();

    Controls m_controls;
    Application& m_app;
    QWidget* m_window;
    TrayIcon* m_trayIcon;
    QMenu* m_trayMenu;
    QAction* m_hideAction;
    QAction* m_quitAction;
    TitleDrag m_drag;
};

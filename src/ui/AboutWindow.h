#pragma once

#include "ui_AboutWindow.h"

#include <QDialog>
#include <QUrl>

class IDesktop;

// Top-left corner of the about window: centred over the main window (halvings toward zero), but never
// left of or above the desktop.
QPoint aboutWindowPosition(const QRect& mainWindow, QSize about, const QRect& desktop);
// A web address as shown to the user: without its scheme and trailing slash.
QString addressWithoutScheme(const QString& address);
// The mail link that opens a new message to the author with the subject "temacik".
QUrl mailLink(const QString& address);

// About window: borderless, red, three quarters opaque; any click closes it except one on the two links.
class AboutWindow : public QDialog, public Ui::AboutWindow {
    Q_OBJECT
public:
    AboutWindow(QWidget* owner, IDesktop& desktop);

    void onWindowClicked();
    void onMailLinkClicked();
    void onWebLinkClicked();
    // Shared by both links; they work on the label that raised the event.
    void onLinkEntered(QObject* sender);
    void onLinkLeft(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void click(QObject* target);

    IDesktop& m_desktop;
    QObject* m_pressed = nullptr;
};

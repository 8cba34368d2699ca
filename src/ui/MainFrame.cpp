#include "ui/MainFrame.h"

#include "platform/Application.h"
#include "ui/MouseRelay.h"
#include "ui/StatusBar.h"
#include "ui/TitleImage.h"
#include "ui/TrayIcon.h"
#include "ui/WindowFrame.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

MainFrame::MainFrame(const Controls& controls, Application& app, QWidget* window)
    : QObject(window), m_controls(controls), m_app(app), m_window(window)
{
    // The panels repaint every second: drawn opaque, they need no background first.
    controls.statusBar->setAttribute(Qt::WA_OpaquePaintEvent);

    m_trayMenu = new QMenu(window);
    m_hideAction = m_trayMenu->addAction(QStringLiteral("Ukryj"));
    m_hideAction->setCheckable(true);
    m_trayMenu->addSeparator();
    m_quitAction = m_trayMenu->addAction(QStringLiteral("Zamknij"));

    m_trayIcon = new TrayIcon(this);
    m_trayIcon->setMenu(m_trayMenu);
    m_trayIcon->setIcon(window->windowIcon());

    connect(m_hideAction, &QAction::triggered, this, &MainFrame::hideTriggered);
    connect(m_quitAction, &QAction::triggered, this, &MainFrame::quitTriggered);
    connect(controls.quitImage, &TitleImage::clicked, this, &MainFrame::quitTriggered);
    connect(controls.aboutImage, &TitleImage::clicked, this, &MainFrame::aboutImageClicked);
    connect(controls.settingsImage, &TitleImage::clicked, this, &MainFrame::settingsImageClicked);
    app.bind(m_trayIcon, &TrayIcon::clicked, this, &MainFrame::onTrayIconClicked);
    app.bind(controls.hideImage, &TitleImage::clicked, this, &MainFrame::onHideImageClicked);
    addIconKeys();

    auto* relay = new MouseRelay(this);
    for (QWidget* part : {controls.titleBar, static_cast<QWidget*>(controls.titleStripImage),
                          static_cast<QWidget*>(controls.titleLabel)})
        relay->watch(part);
    connect(relay, &MouseRelay::mouseDown, this,
            [this](Qt::MouseButtons held, QPoint pos) { m_app.guard([&] { onTitleBarPressed(held, pos); }); });
    connect(relay, &MouseRelay::mouseMove, this,
            [this](Qt::MouseButtons held, QPoint pos) { m_app.guard([&] { onTitleBarDragged(held, pos); }); });
}

// Keys of the whole window for the icons whose action has no key (closing has the window system's
// Alt+F4): Ctrl+H hides, as in many programs; Ctrl+, is the usual key of a program's settings; F1, the
// help key, opens the about window, the program's only help. A key clicks its icon, so it runs just what
// the icon runs, and the icon's tooltip names the key.
void MainFrame::addIconKeys()
{
    const std::pair<TitleImage*, QKeySequence> keys[] = {
        {m_controls.hideImage, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {m_controls.settingsImage, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {m_controls.aboutImage, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [icon, key] : keys) {
        auto* shortcut = new QShortcut(key, m_window); // a window shortcut: wherever the focus is in the window
        connect(shortcut, &QShortcut::activated, icon, &TitleImage::clicked);
        icon->setToolTip(QStringLiteral("%1 (%2)").arg(icon->toolTip(), key.toString(QKeySequence::NativeText)));
    }
}

void MainFrame::onTrayIconClicked() { m_hideAction->trigger(); }

void MainFrame::onHideImageClicked() { m_hideAction->trigger(); }

void MainFrame::onTitleBarPressed(Qt::MouseButtons buttons, QPoint pos)
{
    m_drag.press(buttons, pos);
    // Where only the window system may place windows, it takes the drag over from the press.
    if (buttons & Qt::LeftButton && windowSystemMovesWindows())
        startWindowSystemMove(m_window);
}

void MainFrame::onTitleBarDragged(Qt::MouseButtons buttons, QPoint pos)
{
    if (const auto to = m_drag.move(buttons, pos, m_window->pos()))
        m_window->move(*to);
}

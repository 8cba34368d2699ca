/*
 * Shows a frameless, slightly transparent about dialog centred over the main window; a click
 * closes it, except on the mail and web labels, which open their link through IDesktop. The
 * constructor makes the dialog the event filter of its labels, its background panel and itself, so
 * all hovering and clicking is handled in eventFilter. That method pairs a press with its release
 * through m_pressed and hands a completed click to click(), which picks the action.
 */
#include "ui/AboutWindow.h"

#include "platform/Desktop.h"

#include <QMouseEvent>
#include <QScreen>

namespace {
constexpr int Middle = 157;
// The ".0" forces a floating-point division, about 0.745; in whole numbers the result would be 0,
// an invisible window.
constexpr qreal Opacity = 190 / 255.0;

// Replaces the label's whole font style: underline only, or plain.
void setFontStyle(QObject* sender, bool underline)
{
    auto* label = qobject_cast<QLabel*>(sender);
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(false);
    font.setItalic(false);
    font.setStrikeOut(false);
    font.setUnderline(underline);
    label->setFont(font);
}
} // namespace

QPoint aboutWindowPosition(const QRect& mainWindow, QSize about, const QRect& desktop)
{
    // A main window at 0 and 200 wide with a 314 wide dialog gives 0 + (-114) / 2 = -57, which the
    // limit below raises to the desktop's left edge. Only the left and top edges are limited.
    const int left = mainWindow.left() + (mainWindow.width() - about.width()) / 2;
    const int top = mainWindow.top() + (mainWindow.height() - about.height()) / 2;
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

QString addressWithoutScheme(const QString& address)
{
    QString shown = address;
    const QString prefix = QUrl(address).scheme() + QStringLiteral("://");
    if (prefix.size() > 3 && shown.startsWith(prefix, Qt::CaseInsensitive))
        shown.remove(0, prefix.size());
    if (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

QUrl mailLink(const QString& address)
{
    return QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=temacik"));
}

AboutWindow::AboutWindow(QWidget* owner, IDesktop& desktop) : QDialog(owner), m_desktop(desktop)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(Opacity);

    headingLabel->setText(QStringLiteral("Odliczak v" ODLICZAK_VERSION));
    authorNameLabel->setText(QStringLiteral(ODLICZAK_AUTHOR_NAME));
    mailLinkLabel->setText(QStringLiteral(ODLICZAK_AUTHOR_EMAIL));
    webLinkLabel->setText(addressWithoutScheme(QStringLiteral(ODLICZAK_WEBSITE)));
    legalNoticeLabel->setText(QStringLiteral(ODLICZAK_LEGAL_NOTICE));

    // Labels take the size of their text and sit centred on the window's middle.
    for (QLabel* label : {headingLabel, authorCaptionLabel, authorNameLabel, mailLinkLabel, webLinkLabel,
                          legalNoticeLabel, descriptionCaptionLabel}) {
        // The style and font must be applied before sizeHint() is asked, or the width used for
        // centring could be wrong. A label 101 wide is placed at 157 - 50 = 107.
        label->ensurePolished();
        label->resize(label->sizeHint());
        label->move(Middle - label->width() / 2, label->y());
        label->installEventFilter(this);
    }
    backgroundPanel->installEventFilter(this);
    installEventFilter(this);
}

void AboutWindow::onWindowClicked() { close(); }

void AboutWindow::onMailLinkClicked() { m_desktop.openUrl(mailLink(QStringLiteral(ODLICZAK_AUTHOR_EMAIL))); }

void AboutWindow::onWebLinkClicked() { m_desktop.openUrl(QUrl(QStringLiteral(ODLICZAK_WEBSITE))); }

void AboutWindow::onLinkEntered(QObject* sender) { setFontStyle(sender, true); }

void AboutWindow::onLinkLeft(QObject* sender) { setFontStyle(sender, false); }

void AboutWindow::showEvent(QShowEvent* event)
{
    // The owner may be a widget inside the main window, so its top-level window is taken; without
    // an owner the dialog is centred on its screen's free area.
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* where = main ? main->screen() : screen();
    const QRect mainRect = main ? main->frameGeometry() : where->availableGeometry();
    // The limit is the virtual desktop across all screens, so a main window on a second screen
    // keeps the dialog there.
    move(aboutWindowPosition(mainRect, size(), where->virtualGeometry()));
    QDialog::showEvent(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool link = watched == mailLinkLabel || watched == webLinkLabel;
    switch (event->type()) {
    case QEvent::Enter:
        if (link)
            onLinkEntered(watched);
        return false;
    case QEvent::Leave:
        if (link)
            onLinkLeft(watched);
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_pressed = watched;
        // Consuming the press stops it from travelling on to the parent widgets, whose filter call
        // would overwrite m_pressed with the parent, and the release on the label would no longer
        // match.
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // A click is a left press and release on the same control, released over it.
        const bool clicked = mouse->button() == Qt::LeftButton && m_pressed == watched && widget
                             && widget->rect().contains(mouse->position().toPoint());
        // Cleared after `clicked` is worked out and also when the release falls outside the
        // control, so an abandoned press cannot pair with a later release.
        if (mouse->button() == Qt::LeftButton)
            m_pressed = nullptr;
        if (clicked)
            click(watched);
        return clicked;
    }
    default:
        return false;
    }
}

void AboutWindow::click(QObject* target)
{
    if (target == mailLinkLabel)
        onMailLinkClicked();
    else if (target == webLinkLabel)
        onWebLinkClicked();
    else
        onWindowClicked();
}

/*
 * Presents the painted panels of a StatusBar to Qt's accessibility layer as child objects. The
 * factory wraps a bar in an AccessibleStatusBar, whose child() makes a panel interface on first
 * request and remembers its id in m_panels. Panels store no text or geometry: each query goes back
 * to the bar, so answers follow setPanelText() and resizing at once. The ids stay registered until
 * the bar's interface is destroyed.
 */
#include "ui/AccessibleStatusBar.h"

#include <QPointer>
#include <QWindow>

namespace {
// One panel: it has no object of its own, so it reads everything from the bar.
class AccessibleStatusPanel : public QAccessibleInterface {
public:
    AccessibleStatusPanel(StatusBar* bar, int index) : m_bar(bar), m_index(index) { }

    // The QPointer turns null when the bar is destroyed, so a panel interface that outlives it
    // reports itself invalid.
    bool isValid() const override { return m_bar; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_bar)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return statusPanelName(m_index);
        case QAccessible::Value:
        case QAccessible::Description:
            return m_bar->panelText(m_index);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!m_bar)
            return {};
        const QRect panel = m_bar->panelRect(m_index);
        // panelRect() is in bar coordinates, while accessibility wants screen ones: with the bar
        // at (300, 500), panel 1 starts at (400, 500).
        return {m_bar->mapToGlobal(panel.topLeft()), panel.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_bar || !m_bar->isVisible();
        return state;
    }

private:
    QPointer<StatusBar> m_bar;
    int m_index;
};
} // namespace

QString statusPanelName(int index)
{
    switch (index) {
    case StatusPanel::Time:
        return QStringLiteral("Godzina");
    case StatusPanel::Date:
        return QStringLiteral("Data");
    case StatusPanel::Countdown:
        return QStringLiteral("Odliczanie");
    default:
        return {};
    }
}

AccessibleStatusBar::AccessibleStatusBar(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) { }

AccessibleStatusBar::~AccessibleStatusBar()
{
    // Id 0 marks a panel that was never asked for, so there is nothing to delete.
    for (const QAccessible::Id id : m_panels) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* AccessibleStatusBar::create(const QString& className, QObject* object)
{
    // Null for other objects lets Qt go on to its other factories.
    auto* bar = className == QLatin1String("StatusBar") ? qobject_cast<StatusBar*>(object) : nullptr;
    return bar ? new AccessibleStatusBar(bar) : nullptr;
}

StatusBar* AccessibleStatusBar::bar() const { return static_cast<StatusBar*>(widget()); }

int AccessibleStatusBar::childCount() const { return StatusBar::PanelCount; }

QAccessibleInterface* AccessibleStatusBar::child(int index) const
{
    if (index < 0 || index >= StatusBar::PanelCount)
        return nullptr;
    // A reference, so the id registered below is kept and later calls return the same interface
    // instead of registering another.
    QAccessible::Id& id = m_panels[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new AccessibleStatusPanel(bar(), index));
    return QAccessible::accessibleInterface(id);
}

int AccessibleStatusBar::indexOfChild(const QAccessibleInterface* child) const
{
    // Looks only at panels already made; a search creates none.
    for (int i = 0; i < StatusBar::PanelCount; ++i) {
        const QAccessible::Id id = m_panels[static_cast<std::size_t>(i)];
        if (id && QAccessible::accessibleInterface(id) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* AccessibleStatusBar::childAt(int x, int y) const
{
    // The point arrives in screen coordinates. In a bar 250 wide, local x 230 falls in panel 2,
    // which spans 200 to 249; a point outside the bar gives null.
    const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < StatusBar::PanelCount; ++i) {
        if (bar()->panelRect(i).contains(at))
            return child(i);
    }
    return nullptr;
}

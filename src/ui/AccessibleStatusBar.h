#pragma once

#include "ui/StatusBar.h"

#include <QAccessibleWidget>

#include <array>

// The panels' names for assistive technology: "Godzina", "Data", "Odliczanie"; empty outside the panels.
QString statusPanelName(int index);

// What assistive technology sees of the owner-drawn status bar: a status bar with one child per panel,
// each named by statusPanelName() with the panel's text as its value and description.
class AccessibleStatusBar : public QAccessibleWidget {
public:
    explicit AccessibleStatusBar(StatusBar* bar);
    ~AccessibleStatusBar() override;

    // The factory that QAccessible asks for every object.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    StatusBar* bar() const;

    // The panels' interfaces, made when first asked for; the accessibility cache holds them.
    mutable std::array<QAccessible::Id, StatusBar::PanelCount> m_panels {};
};

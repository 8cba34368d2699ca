#pragma once

#include <QString>

#include <optional>

// What start-up knows about the window systems before Qt is asked to open one.
struct DisplayCandidates {
    QString requested; // QT_QPA_PLATFORM as set: one platform name or several joined by ";"
    QString sessionType; // XDG_SESSION_TYPE
    bool x11Answers = false;
    bool waylandAnswers = false;
};

// The platform to start Qt with, or nothing when no display answers (Qt itself would abort then).
// Requested names are tried in their order; X11 ("xcb") and Wayland ("wayland...") only when they answer,
// any other kind (such as "offscreen") as it is. Without a request, Wayland comes first in a Wayland
// session and X11 first elsewhere.
std::optional<QString> displayPlatform(const DisplayCandidates& candidates);

// The candidates of the running process: its environment, and whether its displays answer a connection.
DisplayCandidates currentDisplayCandidates();

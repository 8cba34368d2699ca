#pragma once

#include <QString>

// What the update offer asks of the desktop and of the program it runs in.
class IUpdateDesktop {
public:
    virtual ~IUpdateDesktop() = default;
    // Whether an application (a software centre) takes appstream: links here.
    virtual bool hasSoftwareCentre() = 0;
    // Asks the software centre to show the application of this id; false when nothing could be started.
    virtual bool openSoftwareCentre(const QString& applicationId) = 0;
    // Ends the program the way its user would: each of its windows is asked to close.
    virtual void closeProgram() = 0;
};

// The desktop's software centre, by the XDG rules of which application opens appstream: links, opened through
// the desktop's opener (xdg-open), and the closing of the application's windows.
class SystemUpdateDesktop final : public IUpdateDesktop {
public:
    bool hasSoftwareCentre() override;
    bool openSoftwareCentre(const QString& applicationId) override;
    // Every top-level window, also a hidden one (the program may be in the notification area), gets the close
    // that the window system's close button would give it, so the program closes through its own close path:
    // what it saves at closing is saved.
    void closeProgram() override;
};

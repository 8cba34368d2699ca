#pragma once

class IClock;
class IDialogs;
class IDesktop;

// The services a window needs, handed to it when it is created. Not owned.
struct Services {
    IClock& clock;
    IDialogs& dialogs;
    IDesktop& desktop;
};

#pragma once

class IClock;
class IDialogs;
class IDesktop;
class IPowerService;
class IAlertSound;
class INotifications;
class ISoundPlayer;
class ISuspendInhibitor;

// The services a window needs, handed to it when it is created. Not owned.
struct Services {
    IClock& clock;
    IDialogs& dialogs;
    IDesktop& desktop;
    IPowerService& power;
    IAlertSound& alertSound;
    ISoundPlayer& soundPlayer;
    INotifications& notifications;
    ISuspendInhibitor& suspendInhibitor;
};

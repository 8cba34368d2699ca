#pragma once

#include <QString>

// The file of the program's switches and remembered choices, in the settings folder.
inline constexpr const char* TimerSettingsFile = "timer.ini";

// What start-up reads from timer.ini.
struct StartUpSettings {
    // "Ustawienia"/"Wersja": check for a new version at start-up (on when missing).
    bool checkForUpdate = true;
    // The section "Powiadomienie" has keys: the notification choices are remembered at closing.
    bool rememberNotifications = false;
};

StartUpSettings loadStartUpSettings(const QString& settingsDir);

// Writes the update-check switch ("Ustawienia"/"Wersja"); throws IniStoreError when refused.
void saveUpdateCheck(const QString& settingsDir, bool on);

// Erases the section "Powiadomienie", which turns the remembering of the choices off; throws
// IniStoreError when refused.
void forgetNotificationChoices(const QString& settingsDir);

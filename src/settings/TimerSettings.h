#pragma once

#include <QString>

#include <optional>

// The file of the program's switches and remembered choices, in the settings folder.
inline constexpr const char* TimerSettingsFile = "timer.ini";

// The choices of the notification page as the section "Powiadomienie" holds them.
struct NotificationChoices {
    bool powerAction = false; // "Zamykanie"
    int powerKind = 0; // "Typ zamykania": 1 shut down, 2 forced, 3 log off, 4 restart; else none
    bool picture = false; // "Zdjecie"
    QString picturePath; // "Plik zdjecia"
    bool textMessage = false; // "Tekst"
    bool sound = false; // "Dzwiek"
    int alertSound = 0; // "Dzwiek systemowy": the alert's index, -1 for none chosen
    QString soundFilePath; // "Dzwiek z pliku"
    bool program = false; // "Program"
    QString programPath; // "Plik programu"
    bool quitAtEnd = false; // "Wylacz program"

    bool operator==(const NotificationChoices&) const = default;
};

// What start-up reads from timer.ini.
struct StartUpSettings {
    // "Ustawienia"/"Wersja": check for a new version at start-up (on when missing).
    bool checkForUpdate = true;
    // The remembered choices, when the section "Powiadomienie" has keys: they are then saved again at
    // closing. A value that matters only with its box ticked is read only then (its default otherwise).
    std::optional<NotificationChoices> notifications;
};

StartUpSettings loadStartUpSettings(const QString& settingsDir);

// Writes the eleven keys of "Powiadomienie" in their order; "Typ zamykania" only for a kind of 1 to 4. The
// keys are written together, in one replacement of the file (IniStoreBatch): a refused write throws the
// store's error and leaves the file as it was.
void saveNotificationChoices(const QString& settingsDir, const NotificationChoices& choices);

// Writes the update-check switch ("Ustawienia"/"Wersja") and, when the choices are no longer to be
// remembered, erases the section "Powiadomienie", together in one replacement of the file; throws
// IniStoreError when refused, the file then as it was.
void saveProgramSettings(const QString& settingsDir, bool checkForUpdate, bool rememberChoices);

/*
 * Loads and saves the update-check switch and the remembered notification choices in timer.ini.
 * The section "Powiadomienie" doubles as the "remember" state: loading fills the optional choices
 * only when the section is there, saveNotificationChoices writes it, and saveProgramSettings
 * erases it once remembering is off. Both save functions gather their changes in a batch and end
 * with a commit.
 */
#include "settings/TimerSettings.h"

#include "settings/IniStore.h"

namespace {
const QString SettingsSection = QStringLiteral("Ustawienia");
const QString UpdateCheckKey = QStringLiteral("Wersja");
const QString Notifications = QStringLiteral("Powiadomienie");

// The two parts are simply joined, so settingsDir must end in "/", as prepareSettingsFolder
// returns it.
QString timerIni(const QString& settingsDir) { return settingsDir + QLatin1String(TimerSettingsFile); }

// Reads each dependent value only when its switch is on. With "Zdjecie" off, a path still stored
// under "Plik zdjecia" is ignored and picturePath stays empty.
NotificationChoices readChoices(const IniStore& ini)
{
    auto flag = [&](const char* key) { return ini.readBool(Notifications, QLatin1String(key), false); };
    auto number = [&](const char* key) { return ini.readInteger(Notifications, QLatin1String(key), 0); };
    auto text = [&](const char* key) { return ini.readString(Notifications, QLatin1String(key), QString()); };
    NotificationChoices c;
    // An assignment, not a comparison: the flag is stored and then tested, which the doubled
    // parentheses make plain.
    if ((c.powerAction = flag("Zamykanie")))
        c.powerKind = number("Typ zamykania");
    if ((c.picture = flag("Zdjecie")))
        c.picturePath = text("Plik zdjecia");
    c.textMessage = flag("Tekst");
    if ((c.sound = flag("Dzwiek"))) {
        c.alertSound = number("Dzwiek systemowy");
        c.soundFilePath = text("Dzwiek z pliku");
    }
    if ((c.program = flag("Program")))
        c.programPath = text("Plik programu");
    c.quitAtEnd = flag("Wylacz program");
    return c;
}
} // namespace

StartUpSettings loadStartUpSettings(const QString& settingsDir)
{
    const IniStore ini(timerIni(settingsDir));
    StartUpSettings settings;
    settings.checkForUpdate = ini.readBool(SettingsSection, UpdateCheckKey, true);
    if (ini.sectionExists(Notifications))
        settings.notifications = readChoices(ini);
    return settings;
}

void saveNotificationChoices(const QString& settingsDir, const NotificationChoices& c)
{
    IniStoreBatch ini(timerIni(settingsDir));
    ini.writeBool(Notifications, QStringLiteral("Zamykanie"), c.powerAction);
    // A kind outside 1 to 4 leaves the key as the file has it: with 3 stored and 0 given, 3 stays,
    // and the next load ignores it while "Zamykanie" is off.
    if (c.powerKind >= 1 && c.powerKind <= 4)
        ini.writeInteger(Notifications, QStringLiteral("Typ zamykania"), c.powerKind);
    ini.writeBool(Notifications, QStringLiteral("Zdjecie"), c.picture);
    ini.writeString(Notifications, QStringLiteral("Plik zdjecia"), c.picturePath);
    ini.writeBool(Notifications, QStringLiteral("Tekst"), c.textMessage);
    ini.writeBool(Notifications, QStringLiteral("Dzwiek"), c.sound);
    ini.writeInteger(Notifications, QStringLiteral("Dzwiek systemowy"), c.alertSound);
    ini.writeString(Notifications, QStringLiteral("Dzwiek z pliku"), c.soundFilePath);
    ini.writeBool(Notifications, QStringLiteral("Program"), c.program);
    ini.writeString(Notifications, QStringLiteral("Plik programu"), c.programPath);
    ini.writeBool(Notifications, QStringLiteral("Wylacz program"), c.quitAtEnd);
    ini.commit();
}

void saveProgramSettings(const QString& settingsDir, bool checkForUpdate, bool rememberChoices)
{
    IniStoreBatch ini(timerIni(settingsDir));
    ini.writeBool(SettingsSection, UpdateCheckKey, checkForUpdate);
    // With rememberChoices true the section is left alone; the choices themselves are written by
    // saveNotificationChoices.
    if (!rememberChoices)
        ini.eraseSection(Notifications);
    ini.commit();
}

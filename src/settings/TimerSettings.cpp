#include "settings/TimerSettings.h"

#include "settings/IniStore.h"

namespace {
const QString SettingsSection = QStringLiteral("Ustawienia");
const QString UpdateCheckKey = QStringLiteral("Wersja");
const QString Notifications = QStringLiteral("Powiadomienie");

QString timerIni(const QString& settingsDir) { return settingsDir + QLatin1String(TimerSettingsFile); }

NotificationChoices readChoices(const IniStore& ini)
{
    auto flag = [&](const char* key) { return ini.ReadBool(Notifications, QLatin1String(key), false); };
    auto number = [&](const char* key) { return ini.ReadInteger(Notifications, QLatin1String(key), 0); };
    auto text = [&](const char* key) { return ini.ReadString(Notifications, QLatin1String(key), QString()); };
    NotificationChoices c;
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
    settings.checkForUpdate = ini.ReadBool(SettingsSection, UpdateCheckKey, true);
    if (ini.SectionExists(Notifications))
        settings.notifications = readChoices(ini);
    return settings;
}

void saveNotificationChoices(const QString& settingsDir, const NotificationChoices& c)
{
    IniStoreBatch ini(timerIni(settingsDir));
    ini.WriteBool(Notifications, QStringLiteral("Zamykanie"), c.powerAction);
    if (c.powerKind >= 1 && c.powerKind <= 4)
        ini.WriteInteger(Notifications, QStringLiteral("Typ zamykania"), c.powerKind);
    ini.WriteBool(Notifications, QStringLiteral("Zdjecie"), c.picture);
    ini.WriteString(Notifications, QStringLiteral("Plik zdjecia"), c.picturePath);
    ini.WriteBool(Notifications, QStringLiteral("Tekst"), c.textMessage);
    ini.WriteBool(Notifications, QStringLiteral("Dzwiek"), c.sound);
    ini.WriteInteger(Notifications, QStringLiteral("Dzwiek systemowy"), c.alertSound);
    ini.WriteString(Notifications, QStringLiteral("Dzwiek z pliku"), c.soundFilePath);
    ini.WriteBool(Notifications, QStringLiteral("Program"), c.program);
    ini.WriteString(Notifications, QStringLiteral("Plik programu"), c.programPath);
    ini.WriteBool(Notifications, QStringLiteral("Wylacz program"), c.quitAtEnd);
    ini.Commit();
}

void saveProgramSettings(const QString& settingsDir, bool checkForUpdate, bool rememberChoices)
{
    IniStoreBatch ini(timerIni(settingsDir));
    ini.WriteBool(SettingsSection, UpdateCheckKey, checkForUpdate);
    if (!rememberChoices)
        ini.EraseSection(Notifications);
    ini.Commit();
}

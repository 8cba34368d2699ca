#include "settings/TimerSettings.h"

#include "settings/IniStore.h"

namespace {
const QString SettingsSection = QStringLiteral("Ustawienia");
const QString UpdateCheckKey = QStringLiteral("Wersja");
const QString NotificationSection = QStringLiteral("Powiadomienie");

QString timerIni(const QString& settingsDir) { return settingsDir + QLatin1String(TimerSettingsFile); }
} // namespace

StartUpSettings loadStartUpSettings(const QString& settingsDir)
{
    const IniStore ini(timerIni(settingsDir));
    StartUpSettings settings;
    settings.checkForUpdate = ini.ReadBool(SettingsSection, UpdateCheckKey, true);
    settings.rememberNotifications = ini.SectionExists(NotificationSection);
    return settings;
}

void saveUpdateCheck(const QString& settingsDir, bool on)
{
    IniStore(timerIni(settingsDir)).WriteBool(SettingsSection, UpdateCheckKey, on);
}

void forgetNotificationChoices(const QString& settingsDir)
{
    IniStore(timerIni(settingsDir)).EraseSection(NotificationSection);
}

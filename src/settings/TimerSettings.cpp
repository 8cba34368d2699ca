#include "settings/TimerSettings.h"

#include "settings/IniStore.h"

StartUpSettings loadStartUpSettings(const QString& settingsDir)
{
    const IniStore ini(settingsDir + QLatin1String(TimerSettingsFile));
    StartUpSettings settings;
    settings.checkForUpdate = ini.ReadBool(QStringLiteral("Ustawienia"), QStringLiteral("Wersja"), true);
    settings.rememberNotifications = ini.SectionExists(QStringLiteral("Powiadomienie"));
    return settings;
}

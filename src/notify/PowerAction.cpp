/*
 * Turns the check box and radio buttons into at most one power request and carries it through a
 * countdown: checkPossible asks ahead whether the system would allow it, warnAhead announces it,
 * performPowerAction sends it. Each of these reads the controls afresh through chosenRequest, so a
 * change made in between takes effect. Answers from the power service come through handlers that
 * hold the notifications service but not this object, while the warning's handlers check that it
 * still exists. The chosen kind travels to and from the settings as a number, with 0 for none.
 */
#include "notify/PowerAction.h"

#include "platform/Application.h"
#include "platform/Notifications.h"
#include "platform/PowerService.h"
#include "platform/UserName.h"
#include "settings/TimerSettings.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <array>

PowerAction::PowerAction(const Controls& controls, Application& app, IPowerService& power,
                         INotifications& notifications, QObject* parent)
    : QObject(parent), m_controls(controls), m_app(app), m_power(power), m_notifications(notifications)
{
    app.bind(controls.powerActionCheck, &QCheckBox::toggled, this, &PowerAction::onPowerActionToggled);
}

void PowerAction::setLogOffCaption() { m_controls.logOffRadio->setText(QStringLiteral("Wyloguj: ") + loginName()); }

// Runs from the check box's toggled signal, which Qt emits only when the state changes. The
// selection among the disabled radio buttons stays, so ticking the box again brings it back.
void PowerAction::onPowerActionToggled()
{
    const bool armed = m_controls.powerActionCheck->isChecked();
    for (QRadioButton* radio :
         {m_controls.shutdownRadio, m_controls.forcedShutdownRadio, m_controls.logOffRadio, m_controls.restartRadio})
        radio->setEnabled(armed);
}

bool PowerAction::powerActionArmed() const { return m_controls.powerActionCheck->isChecked(); }

void PowerAction::performPowerAction()
{
    if (const std::optional<PowerRequest> kind = chosenRequest())
        request(*kind);
}

// Ignores whether the action is armed. Plain and forced shutdown share the last text, which also
// serves when no radio button is selected.
QString PowerAction::leftUndoneText() const
{
    if (m_controls.logOffRadio->isChecked())
        return QStringLiteral("nie wylogowano użytkownika");
    if (m_controls.restartRadio->isChecked())
        return QStringLiteral("nie uruchomiono ponownie komputera");
    return QStringLiteral("nie wyłączono komputera");
}

namespace {
// How the notifications name a request: what will happen ("Wyłączenie komputera"), and what it does after "Nie
// udało się", "Nie będzie można" ("wyłączyć komputera").
struct RequestTexts {
    QString coming;
    QString deed;
};

RequestTexts textsOf(PowerRequest kind)
{
    switch (kind) {
    case PowerRequest::LogOff:
        return {QStringLiteral("Wylogowanie"), QStringLiteral("wylogować")};
    case PowerRequest::Reboot:
        return {QStringLiteral("Ponowne uruchomienie komputera"), QStringLiteral("uruchomić ponownie komputera")};
    case PowerRequest::ForcedPowerOff:
        return {QStringLiteral("Wymuszone wyłączenie komputera"), QStringLiteral("wyłączyć komputera")};
    case PowerRequest::PowerOff:
        // Shares the return after the switch, which also gives a value to a kind outside the
        // cases.
        break;
    }
    return {QStringLiteral("Wyłączenie komputera"), QStringLiteral("wyłączyć komputera")};
}
} // namespace

// A refusal may come after the program has closed its windows: the handler keeps only the notifications
// service, which outlives them.
void PowerAction::request(PowerRequest kind)
{
    m_power.request(kind, [&notifications = m_notifications, summary = "Nie udało się " + textsOf(kind).deed](
                              const QString& message) { notifications.notify(summary, message); });
}

// Empty when unarmed or when no radio button is selected; callers then do nothing.
std::optional<PowerRequest> PowerAction::chosenRequest() const
{
    if (!powerActionArmed())
        return std::nullopt;
    if (m_controls.forcedShutdownRadio->isChecked())
        return PowerRequest::ForcedPowerOff;
    if (m_controls.restartRadio->isChecked())
        return PowerRequest::Reboot;
    if (m_controls.logOffRadio->isChecked())
        return PowerRequest::LogOff;
    if (m_controls.shutdownRadio->isChecked())
        return PowerRequest::PowerOff;
    return std::nullopt;
}

// Told at the start, while whoever started the countdown is still there: a request the system will refuse, or
// one it will carry out only once somebody gives a password.
void PowerAction::checkPossible()
{
    const std::optional<PowerRequest> kind = chosenRequest();
    if (!kind)
        return;
    // The deed is built now and kept by value, because the answer may come after this call has
    // returned.
    m_power.askPossible(*kind, [&notifications = m_notifications, deed = textsOf(*kind).deed](
                                   IPowerService::Possibility possibility, const QString& answer) {
        QString summary;
        QString body;
        if (possibility == IPowerService::Possibility::No) {
            summary = "Nie będzie można " + deed;
            body = QStringLiteral("System na to nie pozwala (logind: %1). Pozostałe działania nastąpią na koniec "
                                  "odliczania.")
                       .arg(answer);
        } else if (possibility == IPowerService::Possibility::Challenge) {
            summary = "Aby " + deed + QStringLiteral(", trzeba będzie podać hasło");
            body = QStringLiteral("System zapyta o nie na koniec odliczania (logind: %1).").arg(answer);
        } else {
            // Any other answer is passed over without a notification.
            return;
        }
        qWarning("odliczak: %s: %s", qUtf8Printable(summary), qUtf8Printable(body));
        notifications.notify(summary, body);
    });
}

namespace {
// The radio buttons in the order of the kinds they stand for, 1 to 4.
std::array<QRadioButton*, 4> kinds(const PowerAction::Controls& c)
{
    // The position plus one is the number kept in powerKind, so reordering this list would change
    // what saved choices mean.
    return {c.shutdownRadio, c.forcedShutdownRadio, c.logOffRadio, c.restartRadio};
}
} // namespace

void PowerAction::restoreChoices(const NotificationChoices& choices)
{
    // When this changes the state, onPowerActionToggled enables or disables the radio buttons. An
    // unticked choice goes no further and leaves their selection alone.
    m_controls.powerActionCheck->setChecked(choices.powerAction);
    if (!choices.powerAction)
        return;
    // Any other kind leaves the radio button selected before, so one is always selected.
    if (choices.powerKind >= 1 && choices.powerKind <= 4)
        kinds(m_controls)[size_t(choices.powerKind - 1)]->setChecked(true);
}

void PowerAction::collectChoices(NotificationChoices& choices) const
{
    choices.powerAction = m_controls.powerActionCheck->isChecked();
    const auto radios = kinds(m_controls);
    const auto selected = std::find_if(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); });
    // Log off, at index 2, is stored as 3; no selection is stored as 0, which restoreChoices
    // passes over.
    choices.powerKind = selected == radios.end() ? 0 : int(selected - radios.begin()) + 1;
}

void PowerAction::warnAhead(DateTimeValue end)
{
    const std::optional<PowerRequest> kind = chosenRequest();
    if (!kind)
        return;
    // Makes a button callback from a signal's member pointer. The notification may outlive this
    // object, and the QPointer turns null when the object is destroyed, so a late click does
    // nothing.
    const auto guarded = [this](void (PowerAction::*picked)()) {
        return [self = QPointer(this), picked] {
            if (self)
                self->m_app.guard([&] { emit(self->*picked)(); });
        };
    };
    m_notifications.notify(
        textsOf(*kind).coming + QStringLiteral(" o ") + DateTimeUtil::timeToStr(end),
        QStringLiteral("Za niecałą minutę. „Anuluj” zatrzymuje odliczanie, „+10 min” przesuwa jego koniec."),
        [self = QPointer(this)] {
            if (self)
                self->m_app.guard([&] {
                    self->m_app.restore();
                    self->m_app.bringToFront();
                });
        },
        {{QStringLiteral("Anuluj"), guarded(&PowerAction::cancelPicked)},
         {QStringLiteral("+10 min"), guarded(&PowerAction::laterPicked)}});
}

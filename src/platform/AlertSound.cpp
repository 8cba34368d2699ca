#include "platform/AlertSound.h"

#include "platform/RuntimeLibrary.h"

#include <canberra.h>

namespace {
struct CanberraContext {
    RuntimeLibrary library {QStringLiteral("canberra"), 0};
    decltype(&::ca_context_play) play = ODLICZAK_RESOLVE(library, ca_context_play);
    ca_context* context = nullptr;

    CanberraContext()
    {
        auto create = ODLICZAK_RESOLVE(library, ca_context_create);
        auto changeProps = ODLICZAK_RESOLVE(library, ca_context_change_props);
        if (create(&context) != CA_SUCCESS)
            throw Exception(QStringLiteral("No sound context"));
        changeProps(context, CA_PROP_APPLICATION_NAME, "Odliczak", CA_PROP_APPLICATION_ID, "odliczak",
                    static_cast<char*>(nullptr));
    }
};

// One context for the whole run, never destroyed: destroying it unloads the sound driver while the
// driver's detached player threads still run their last instructions, which crashes the program.
CanberraContext* sharedContext()
{
    static CanberraContext* const context = []() -> CanberraContext* {
        try {
            return new CanberraContext;
        } catch (const Exception& e) {
            qWarning("odliczak: no alert sounds: %s", e.what());
            return nullptr;
        }
    }();
    return context;
}
} // namespace

bool CanberraAlertSound::play(AlertKind kind)
{
    switch (kind) {
    case AlertKind::Information:
        return playEvent("dialog-information");
    case AlertKind::Warning:
        return playEvent("dialog-warning");
    case AlertKind::Error:
        return playEvent("dialog-error");
    case AlertKind::Question:
        // The freedesktop theme has no question sound of its own.
        return playEvent("dialog-question") || playEvent("window-question");
    case AlertKind::Default:
        break;
    }
    return playEvent("bell");
}

bool CanberraAlertSound::playEvent(const char* eventId)
{
    CanberraContext* const context = sharedContext();
    return context
           && context->play(context->context, 0, CA_PROP_EVENT_ID, eventId, static_cast<char*>(nullptr)) == CA_SUCCESS;
}

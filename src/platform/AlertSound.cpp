#include "platform/AlertSound.h"

#include "platform/RuntimeLibrary.h"

#include <canberra.h>

struct CanberraAlertSound::Context {
    RuntimeLibrary library {QStringLiteral("canberra"), 0};
    decltype(&::ca_context_play) play = ODLICZAK_RESOLVE(library, ca_context_play);
    decltype(&::ca_context_destroy) destroy = ODLICZAK_RESOLVE(library, ca_context_destroy);
    ca_context* context = nullptr;

    Context()
    {
        auto create = ODLICZAK_RESOLVE(library, ca_context_create);
        auto changeProps = ODLICZAK_RESOLVE(library, ca_context_change_props);
        if (create(&context) != CA_SUCCESS)
            throw Exception(QStringLiteral("No sound context"));
        changeProps(context, CA_PROP_APPLICATION_NAME, "Odliczak", CA_PROP_APPLICATION_ID, "odliczak",
                    static_cast<char*>(nullptr));
    }
    ~Context() { destroy(context); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

CanberraAlertSound::CanberraAlertSound() = default;

CanberraAlertSound::~CanberraAlertSound() = default;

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
    if (!m_context && !m_unavailable) {
        try {
            m_context = std::make_unique<Context>();
        } catch (const Exception& e) {
            qWarning("odliczak: no alert sounds: %s", e.what());
            m_unavailable = true;
        }
    }
    if (!m_context)
        return false;
    return m_context->play(m_context->context, 0, CA_PROP_EVENT_ID, eventId, static_cast<char*>(nullptr)) == CA_SUCCESS;
}

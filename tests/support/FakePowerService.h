#pragma once

#include "Journal.h"
#include "platform/PowerService.h"

#include <QList>

// Records the power requests instead of making them; with `refusal` set, refuses each with that message.
class FakePowerService final : public IPowerService {
public:
    void request(PowerRequest request, FailureHandler onFailure) override
    {
        requests.append(request);
        Journal::note(journal, QStringLiteral("power %1").arg(int(request)));
        if (!refusal.isEmpty() && onFailure)
            onFailure(refusal);
    }
    QList<PowerRequest> requests;
    QString refusal;
    Journal* journal = nullptr;
};

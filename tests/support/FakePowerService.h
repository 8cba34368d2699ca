#pragma once

#include "Journal.h"
#include "platform/PowerService.h"

#include <QList>

// Records the power requests instead of making them.
class FakePowerService final : public IPowerService {
public:
    void request(PowerRequest request) override
    {
        requests.append(request);
        Journal::note(journal, QStringLiteral("power %1").arg(int(request)));
    }
    QList<PowerRequest> requests;
    Journal* journal = nullptr;
};

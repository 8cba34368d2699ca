#pragma once

#include "platform/PowerService.h"

#include <QList>

// Records the power requests instead of making them.
class FakePowerService final : public IPowerService {
public:
    void request(PowerRequest request) override { requests.append(request); }
    QList<PowerRequest> requests;
};

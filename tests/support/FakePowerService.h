#pragma once

#include "Journal.h"
#include "platform/PowerService.h"

#include <QList>

#include <optional>
#include <utility>

// Records the power requests instead of making them; with `refusal` set, refuses each with that message. Asked
// whether a request is possible, it records the question and answers at once with `possibility`, if set.
class FakePowerService final : public IPowerService {
public:
    void askPossible(PowerRequest request, PossibilityHandler onAnswer) override
    {
        asked.append(request);
        if (possibility)
            onAnswer(possibility->first, possibility->second);
    }
    void request(PowerRequest request, FailureHandler onFailure) override
    {
        requests.append(request);
        Journal::note(journal, QStringLiteral("power %1").arg(int(request)));
        if (!refusal.isEmpty() && onFailure)
            onFailure(refusal);
    }
    QList<PowerRequest> requests;
    QList<PowerRequest> asked;
    std::optional<std::pair<Possibility, QString>> possibility;
    QString refusal;
    Journal* journal = nullptr;
};

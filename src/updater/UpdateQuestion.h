#pragma once

#include <QString>

// Asks the user whether to close the program and get its update in the software centre.
class IUpdateQuestion {
public:
    virtual ~IUpdateQuestion() = default;
    // True when the user answers yes. `productName` is the program's name as the user knows it.
    virtual bool wantsUpdate(const QString& productName) = 0;
};

// The question in a message box, in Polish: "Tak" (the default) or "Nie" (also Escape and the close box).
class UpdateQuestionBox final : public IUpdateQuestion {
public:
    bool wantsUpdate(const QString& productName) override;
};

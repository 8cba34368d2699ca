#pragma once

#include <QString>

#include <functional>

// What the user is shown of an update. Neither waits for the user: the program goes on meanwhile.
class IUpdateQuestion {
public:
    virtual ~IUpdateQuestion() = default;
    // Asks whether to close the program and get its update in the software centre; `answered` is called once
    // the user has answered, with true for yes. `productName` is the program's name as the user knows it.
    virtual void askToUpdate(const QString& productName, std::function<void(bool)> answered) = 0;
    // Says that a new version of the program is available and names the package to update.
    virtual void tellUpdateAvailable(const QString& productName, const QString& packageName) = 0;
};

// Both in message boxes of their own, in Polish, beside the program's windows: the question with "Tak" (the
// default) and "Nie" (also Escape and the close box), the news with "OK". Each box stays until the user
// closes it or the program's event loop ends, also when this object has gone before.
class UpdateQuestionBox final : public IUpdateQuestion {
public:
    void askToUpdate(const QString& productName, std::function<void(bool)> answered) override;
    void tellUpdateAvailable(const QString& productName, const QString& packageName) override;
};

#pragma once

// The desktop's standard alert sounds.
enum class AlertKind { Information, Warning, Error, Question, Default };

// Plays an alert sound of the desktop's sound theme and returns at once; the sound plays on its own.
class IAlertSound {
public:
    virtual ~IAlertSound() = default;
    // False when the sound could not be started (no sound card, no such sound); callers may ignore it.
    virtual bool play(AlertKind kind) = 0;
};

// The freedesktop event sounds through libcanberra, loaded on the first alert.
class CanberraAlertSound final : public IAlertSound {
public:
    bool play(AlertKind kind) override;

private:
    static bool playEvent(const char* eventId);
};

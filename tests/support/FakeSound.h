#pragma once

#include "Journal.h"
#include "platform/AlertSound.h"
#include "platform/Errors.h"
#include "platform/SoundPlayer.h"

#include <QList>
#include <QStringList>

// Records the alert sounds instead of playing them.
class FakeAlertSound final : public IAlertSound {
public:
    bool play(AlertKind kind) override
    {
        played.append(kind);
        Journal::note(journal, QStringLiteral("alert %1").arg(int(kind)));
        return result;
    }
    QList<AlertKind> played;
    Journal* journal = nullptr;
    bool result = true;
};

// A player that records its commands ("open <file>", "play", "stop", "close") and behaves like the real
// one: a file is open from a successful open() until close() or a failed open(); play() and stop() throw
// without an open file. The test decides whether an open fails and when a playing file ends.
class FakeSoundPlayer final : public ISoundPlayer {
public:
    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void open() override
    {
        commands.append("open " + m_fileName);
        m_open = false;
        m_playing = false;
        m_error = Error::OpenFailed;
        if (failingFiles.contains(m_fileName))
            throw Exception("Cannot open " + m_fileName);
        m_open = true;
        m_error = errorAfterOpen;
    }
    void play() override
    {
        commands.append("play");
        requireOpen();
        Journal::note(journal, "play " + m_fileName);
        m_playing = true;
        m_error = Error::None;
    }
    void stop() override
    {
        commands.append("stop");
        requireOpen();
        m_playing = false;
        m_error = Error::None;
    }
    void close() override
    {
        commands.append("close");
        m_open = false;
        m_playing = false;
        m_error = Error::None;
    }
    bool isPlaying() const override { return m_playing; }
    Error error() const override { return m_error; }

    bool isOpen() const { return m_open; }
    // The playing file reaches its end.
    void finishPlaying() { m_playing = false; }

    QStringList commands;
    QStringList failingFiles;
    Journal* journal = nullptr;
    Error errorAfterOpen = Error::None;

private:
    void requireOpen()
    {
        if (!m_open) {
            m_error = Error::NotOpen;
            throw Exception(QStringLiteral("No sound file is open"));
        }
    }

    QString m_fileName;
    bool m_open = false;
    bool m_playing = false;
    Error m_error = Error::None;
};

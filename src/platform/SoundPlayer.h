#pragma once

#include <QString>

#include <memory>

// Plays one sound file (WAV or MP3): opened before it is played, played in the background.
class ISoundPlayer {
public:
    // How the last command ended.
    enum class Error { None, NotOpen, OpenFailed, PlayFailed };

    virtual ~ISoundPlayer() = default;
    // The file the next open() opens; it stays until it is set again.
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;
    // Closes what is open, then opens the file and waits until it is ready to play. On failure it throws
    // Exception with the reason (the sound library's own text where it has one) and leaves nothing open.
    virtual void open() = 0;
    // Starts the open file from its beginning and returns at once. Throws Exception when nothing is open; a
    // failure of the playing itself is only recorded in error().
    virtual void play() = 0;
    // Stops the playing. Throws Exception when nothing is open.
    virtual void stop() = 0;
    // Closes what is open; does nothing when nothing is.
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    virtual Error error() const = 0;
};

// Why a sound file, open at `fd` and `size` bytes long, is refused before the sound library sees it: neither WAV
// nor MP3 by its first bytes, a WAV file that fails wavFileProblem, or an ID3 tag that fails id3TagProblem. Empty
// when the library may open it.
QString soundFileProblem(int fd, qint64 size);

// SDL2_mixer, loaded when the first file is opened; the format is told by the file's content. The audio
// device is open from a successful open() until close(). A driver named by SDL_AUDIODRIVER is used as
// given; when no audio device opens at all, files play on SDL's silent "dummy" device.
class SdlSoundPlayer final : public ISoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void open() override;
    void play() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override;
    Error error() const override { return m_error; }

private:
    struct Mixer;
    Mixer& mixer();
    [[noreturn]] void failOpen(const QString& reason);
    QString openFailure(int error) const;
    void requireOpenFile();

    std::unique_ptr<Mixer> m_mixer;
    QString m_fileName;
    Error m_error = Error::None;
};

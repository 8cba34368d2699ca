#include "platform/SoundPlayer.h"

#include "platform/FileDescriptor.h"
#include "platform/RuntimeLibrary.h"
#include "platform/WavFileCheck.h"

#include <QFile>

#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// WAV and MP3 by their first bytes: a RIFF/WAVE header; an ID3 tag or an MPEG layer III frame header.
// Anything else is refused before the library sees it: the library would take it for a tracker module and
// read the whole file into memory.
Mix_MusicType soundFileType(const QByteArray& head)
{
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WAVE")
        return MUS_WAV;
    if (head.startsWith("ID3") || (head.size() >= 2 && quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE6) == 0xE2))
        return MUS_MP3;
    return MUS_NONE;
}

} // namespace

QString soundFileProblem(int fd, qint64 size)
{
    const Mix_MusicType type = soundFileType(readAt(fd, 0, 12));
    if (type == MUS_NONE)
        return QStringLiteral("Not a WAV or MP3 sound file");
    if (type == MUS_WAV)
        return wavFileProblem(size, [fd](qint64 offset, qsizetype length) { return readAt(fd, offset, length); });
    return QString();
}

struct SdlSoundPlayer::Mixer {
    RuntimeLibrary sdl {QStringLiteral("SDL2-2.0"), 0};
    RuntimeLibrary mix {QStringLiteral("SDL2_mixer-2.0"), 0};
    decltype(&::SDL_GetError) getError = ODLICZAK_RESOLVE(sdl, SDL_GetError);
    decltype(&::SDL_InitSubSystem) initSubSystem = ODLICZAK_RESOLVE(sdl, SDL_InitSubSystem);
    decltype(&::SDL_QuitSubSystem) quitSubSystem = ODLICZAK_RESOLVE(sdl, SDL_QuitSubSystem);
    decltype(&::SDL_SetHintWithPriority) setHint = ODLICZAK_RESOLVE(sdl, SDL_SetHintWithPriority);
    decltype(&::SDL_ResetHint) resetHint = ODLICZAK_RESOLVE(sdl, SDL_ResetHint);
    decltype(&::SDL_RWFromFP) rwFromStream = ODLICZAK_RESOLVE(sdl, SDL_RWFromFP);
    decltype(&::Mix_OpenAudio) openAudio = ODLICZAK_RESOLVE(mix, Mix_OpenAudio);
    decltype(&::Mix_CloseAudio) closeAudio = ODLICZAK_RESOLVE(mix, Mix_CloseAudio);
    decltype(&::Mix_LoadMUSType_RW) loadMusic = ODLICZAK_RESOLVE(mix, Mix_LoadMUSType_RW);
    decltype(&::Mix_FreeMusic) freeMusic = ODLICZAK_RESOLVE(mix, Mix_FreeMusic);
    decltype(&::Mix_PlayMusic) playMusic = ODLICZAK_RESOLVE(mix, Mix_PlayMusic);
    decltype(&::Mix_HaltMusic) haltMusic = ODLICZAK_RESOLVE(mix, Mix_HaltMusic);
    decltype(&::Mix_PlayingMusic) playingMusic = ODLICZAK_RESOLVE(mix, Mix_PlayingMusic);

    bool audioReady = false;
    bool deviceOpen = false;
    bool silentDevice = false;
    Mix_Music* music = nullptr;

    QString error() const { return QString::fromUtf8(getError()); }

    void releaseMusic()
    {
        if (!music)
            return;
        haltMusic();
        freeMusic(music);
        music = nullptr;
    }

    // Opens the audio device; after the first device that fails to open, the run goes on with the silent one.
    bool openDevice()
    {
        if (!audioReady) {
            // The program handles its own signals; SDL would swallow SIGINT and SIGTERM.
            setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
            audioReady = initSubSystem(SDL_INIT_AUDIO) == 0;
        }
        deviceOpen = audioReady && openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
        if (deviceOpen || silentDevice)
            return deviceOpen;
        qWarning("odliczak: no audio device (%s); sound files play on no device", getError());
        if (audioReady)
            quitSubSystem(SDL_INIT_AUDIO);
        silentDevice = true;
        setHint(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audioReady = initSubSystem(SDL_INIT_AUDIO) == 0;
        deviceOpen = audioReady && openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
        return deviceOpen;
    }

    void closeDevice()
    {
        if (deviceOpen)
            closeAudio();
        deviceOpen = false;
    }

    ~Mixer()
    {
        releaseMusic();
        closeDevice();
        if (audioReady)
            quitSubSystem(SDL_INIT_AUDIO);
        if (silentDevice)
            resetHint(SDL_HINT_AUDIODRIVER);
    }
};

SdlSoundPlayer::SdlSoundPlayer() = default;

SdlSoundPlayer::~SdlSoundPlayer() = default;

SdlSoundPlayer::Mixer& SdlSoundPlayer::mixer()
{
    if (!m_mixer)
        m_mixer = std::make_unique<Mixer>();
    return *m_mixer;
}

void SdlSoundPlayer::failOpen(const QString& reason)
{
    m_mixer->closeDevice();
    throw Exception(reason);
}

void SdlSoundPlayer::open()
{
    m_error = Error::OpenFailed;
    Mixer& m = mixer();
    m.releaseMusic();
    if (!m.deviceOpen && !m.openDevice())
        failOpen(m.error());
    // Only a regular file is opened: a FIFO's or a device's open could hold the window for ever.
    struct stat st;
    FileDescriptor fd(openRegularFile(QFile::encodeName(m_fileName).constData(), st));
    if (!fd.valid())
        failOpen(QStringLiteral("Couldn't open %1").arg(m_fileName));
    const QString problem = soundFileProblem(fd.get(), st.st_size);
    if (!problem.isEmpty())
        failOpen(problem);
    const Mix_MusicType type = soundFileType(readAt(fd.get(), 0, 12));
    std::FILE* stream = ::fdopen(fd.get(), "rb");
    if (!stream)
        failOpen(QStringLiteral("Couldn't open %1").arg(m_fileName));
    fd.release(); // the stream's now, and the library closes the stream
    SDL_RWops* file = m.rwFromStream(stream, SDL_TRUE);
    if (!file) {
        std::fclose(stream);
        failOpen(m.error());
    }
    m.music = m.loadMusic(file, type, 1);
    if (!m.music)
        failOpen(m.error());
    m_error = Error::None;
}

void SdlSoundPlayer::requireOpenFile()
{
    if (!m_mixer || !m_mixer->music) {
        m_error = Error::NotOpen;
        throw Exception(QStringLiteral("No sound file is open"));
    }
}

void SdlSoundPlayer::play()
{
    requireOpenFile();
    m_error = m_mixer->playMusic(m_mixer->music, 0) == 0 ? Error::None : Error::PlayFailed;
}

void SdlSoundPlayer::stop()
{
    requireOpenFile();
    m_mixer->haltMusic();
    m_error = Error::None;
}

void SdlSoundPlayer::close()
{
    m_error = Error::None;
    if (!m_mixer)
        return;
    m_mixer->releaseMusic();
    m_mixer->closeDevice();
}

bool SdlSoundPlayer::isPlaying() const { return m_mixer && m_mixer->music && m_mixer->playingMusic() != 0; }

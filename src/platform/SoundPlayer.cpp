#include "platform/SoundPlayer.h"

#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"
#include "platform/Id3TagCheck.h"
#include "platform/RuntimeLibrary.h"
#include "platform/WavFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// What the library may read of a file. A read of more than Id3TagLimit bytes at once is refused, as at the
// file's end: only an ID3 tag is read in one piece that large, into memory, and one between an MP3's frames
// is read while the sound plays. While the file is opened, the library may read OpenReadLimit times: it
// walks tags of many small parts (ID3 frames, APE items) a read or two each, which a crafted tag makes
// millions, and the MP3 decoder looks for the first frame a byte a read; real files need a few thousand.
constexpr int OpenReadLimit = 1 << 20;

struct ReadAllowance {
    int openReadsLeft = -1; // -1: no limit
    bool refused = false;
};

// The file as the library reads it, from its descriptor through a buffer of its own (the library reads
// tags a few bytes at a time, and jumps about); the library's close closes it.
class LibraryFile {
public:
    // The library's reader of the open file; null when SDL cannot make one.
    static SDL_RWops* make(FileDescriptor& fd, qint64 size, ReadAllowance& allowance, decltype(&::SDL_AllocRW) allocRW,
                           decltype(&::SDL_FreeRW) freeRW)
    {
        SDL_RWops* rw = allocRW();
        if (!rw)
            return nullptr;
        rw->size = [](SDL_RWops* rw) -> Sint64 { return of(rw).m_size; };
        rw->seek = [](SDL_RWops* rw, Sint64 offset, int whence) { return of(rw).seek(offset, whence); };
        rw->read = [](SDL_RWops* rw, void* data, size_t size, size_t count) {
            return of(rw).read(static_cast<char*>(data), size, count);
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        rw->close = [](SDL_RWops* rw) {
            LibraryFile* file = &of(rw);
            file->m_freeRW(rw);
            delete file;
            return 0;
        };
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = new LibraryFile(fd.release(), size, allowance, freeRW);
        return rw;
    }

private:
    static constexpr qsizetype BufferSize = 64 * 1024;

    LibraryFile(int fd, qint64 size, ReadAllowance& allowance, decltype(&::SDL_FreeRW) freeRW)
        : m_fd(fd), m_size(size), m_allowance(allowance), m_freeRW(freeRW)
    {
    }

    static LibraryFile& of(SDL_RWops* rw) { return *static_cast<LibraryFile*>(rw->hidden.unknown.data1); }

    Sint64 seek(Sint64 offset, int whence)
    {
        const qint64 base = whence == RW_SEEK_CUR ? m_position : whence == RW_SEEK_END ? m_size : 0;
        if (offset < -base)
            return -1;
        m_position = base + offset;
        return m_position;
    }

    // Objects of `size` bytes, as many whole ones as there are up to `count`.
    size_t read(char* data, size_t size, size_t count)
    {
        if (size == 0 || count == 0)
            return 0;
        if (count > size_t(Id3TagLimit) / size || m_allowance.openReadsLeft == 0) {
            m_allowance.refused = true;
            return 0;
        }
        if (m_allowance.openReadsLeft > 0)
            --m_allowance.openReadsLeft;
        const auto wanted = qsizetype(size * count);
        qsizetype got = 0;
        if (wanted >= BufferSize) {
            got = std::max<qsizetype>(readAt(m_fd.get(), m_position, data, wanted), 0);
        } else {
            if (m_position < m_bufferStart || m_position + wanted > m_bufferStart + m_buffer.size()) {
                m_buffer.resize(BufferSize);
                m_buffer.resize(std::max<qsizetype>(readAt(m_fd.get(), m_position, m_buffer.data(), BufferSize), 0));
                m_bufferStart = m_position;
            }
            got = std::clamp<qsizetype>(m_bufferStart + m_buffer.size() - m_position, 0, wanted);
            std::memcpy(data, m_buffer.constData() + (m_position - m_bufferStart), size_t(got));
        }
        m_position += got;
        return size_t(got) / size;
    }

    FileDescriptor m_fd;
    qint64 m_size;
    ReadAllowance& m_allowance;
    decltype(&::SDL_FreeRW) m_freeRW;
    qint64 m_position = 0;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
};

} // namespace

QString soundFileProblem(int fd, qint64 size)
{
    const Mix_MusicType type = soundFileType(readAt(fd, 0, 12));
    if (type == MUS_NONE)
        return QStringLiteral("Not a WAV or MP3 sound file");
    const ReadFileAt read = [fd](qint64 offset, qsizetype length) { return readAt(fd, offset, length); };
    if (type == MUS_WAV)
        return wavFileProblem(size, read);
    const QString tag = id3TagProblem(read, 0, size);
    return tag.isEmpty() ? tag : QStringLiteral("Bad MP3 file (%1)").arg(tag);
}

struct SdlSoundPlayer::Mixer {
    RuntimeLibrary sdl {QStringLiteral("SDL2-2.0"), 0};
    RuntimeLibrary mix {QStringLiteral("SDL2_mixer-2.0"), 0};
    decltype(&::SDL_GetError) getError = ODLICZAK_RESOLVE(sdl, SDL_GetError);
    decltype(&::SDL_InitSubSystem) initSubSystem = ODLICZAK_RESOLVE(sdl, SDL_InitSubSystem);
    decltype(&::SDL_QuitSubSystem) quitSubSystem = ODLICZAK_RESOLVE(sdl, SDL_QuitSubSystem);
    decltype(&::SDL_SetHintWithPriority) setHint = ODLICZAK_RESOLVE(sdl, SDL_SetHintWithPriority);
    decltype(&::SDL_ResetHint) resetHint = ODLICZAK_RESOLVE(sdl, SDL_ResetHint);
    decltype(&::SDL_AllocRW) allocRW = ODLICZAK_RESOLVE(sdl, SDL_AllocRW);
    decltype(&::SDL_FreeRW) freeRW = ODLICZAK_RESOLVE(sdl, SDL_FreeRW);
    decltype(&::Mix_OpenAudioDevice) openAudioDevice = ODLICZAK_RESOLVE(mix, Mix_OpenAudioDevice);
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
    ReadAllowance allowance;

    QString error() const { return QString::fromUtf8(getError()); }

    // The mix is made at one rate and in stereo whatever the device takes (SDL converts it on the way): a
    // piece of a file then becomes a piece of the mix that the file check bounds, on any device.
    bool openAudio() { return openAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048, nullptr, 0) == 0; }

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
        deviceOpen = audioReady && openAudio();
        if (deviceOpen || silentDevice)
            return deviceOpen;
        qWarning("odliczak: no audio device (%s); sound files play on no device", getError());
        if (audioReady)
            quitSubSystem(SDL_INIT_AUDIO);
        silentDevice = true;
        setHint(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audioReady = initSubSystem(SDL_INIT_AUDIO) == 0;
        deviceOpen = audioReady && openAudio();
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

QString SdlSoundPlayer::openFailure(int error) const
{
    return QStringLiteral("Couldn't open %1: %2").arg(m_fileName, openFailureText(error));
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
    FileDescriptor fd(openRegularFile(encodedName(m_fileName).constData(), st));
    if (!fd.valid())
        failOpen(openFailure(errno));
    const QString problem = soundFileProblem(fd.get(), st.st_size);
    if (!problem.isEmpty())
        failOpen(problem);
    const Mix_MusicType type = soundFileType(readAt(fd.get(), 0, 12));
    SDL_RWops* file = LibraryFile::make(fd, st.st_size, m.allowance, m.allocRW, m.freeRW);
    if (!file)
        failOpen(m.error());
    m.allowance = {OpenReadLimit, false};
    m.music = m.loadMusic(file, type, 1);
    const bool refused = m.allowance.refused;
    m.allowance = {};
    if (refused) {
        m.releaseMusic();
        failOpen(QStringLiteral("Bad %1 file (tags too large to read)").arg(type == MUS_WAV ? "WAV" : "MP3"));
    }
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

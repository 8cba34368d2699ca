#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

// Real files have a handful of chunks and one or two loop points.
inline constexpr int WavChunkLimit = 1024;
inline constexpr quint32 WavLoopPointLimit = 1024;
// The library keeps the channel count in 8 bits.
inline constexpr quint16 WavChannelLimit = 255;
// The library converts 4096 frames at a time to the output rate, in one go while it holds the audio
// device: at 1 Hz that is over an hour of sound, gigabytes and seconds of work. Above the ceiling its
// resampler drops the sound or overflows its own arithmetic. Real files lie well inside.
inline constexpr quint32 WavRateFloor = 1000;
inline constexpr quint32 WavRateCeiling = 768000;
// The chunks the library reads whole into memory when it opens the file (text, tags, loop points), together;
// and of them the text, which it searches byte by byte for its fields. Real files hold a few hundred bytes.
inline constexpr qint64 WavWholeChunkLimit = qint64(4) << 20;
inline constexpr qint64 WavTextLimit = qint64(256) << 10;

// The checks a WAV file passes before the sound library opens it. The library walks the file's chunks
// itself and trusts what they say: a format of 0 channels (also 256, 512, ... once cut to 8 bits) ends the
// process with a division by zero, a sample rate far below the output's makes it convert minutes of
// sound at once, loop points counted beyond their chunk make it read past its buffer, and every loop
// point is looked at for each piece it plays. So, as the library walks them: every chunk lies inside the
// file (the data chunk among them); a format the library decodes (PCM, float, A-law, mu-law) has 1 to
// WavChannelLimit channels, a rate from WavRateFloor to WavRateCeiling, and bits and a block size that
// agree; the loop points fit their chunk and are at most WavLoopPointLimit; an ID3 tag passes its own
// check (Id3TagCheck.h); the chunks read whole hold at most WavWholeChunkLimit bytes, WavTextLimit of them
// text; and there are at most WavChunkLimit chunks.
// Returns why the file is refused ("Bad WAV file (...)"), or an empty text when it may be opened.
QString wavFileProblem(qint64 fileSize, const ReadFileAt& read);

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Reads up to `size` bytes of a file from `offset` on: fewer at its end, none after an error.
using ReadFileAt = std::function<QByteArray(qint64 offset, qsizetype size)>;

inline constexpr int WavChunkLimit = 1024;

// The checks a WAV file passes before the sound library opens it. The library walks the file's chunks
// itself and trusts what they say: a format of 0 channels ends the process with a division by zero, and
// loop points counted beyond their chunk make it read past its buffer. So, as the library walks them:
// every chunk lies inside the file (the data chunk among them), a format the library decodes (PCM, float,
// A-law, mu-law) has channels, a sample rate, bits and a block size that agree, the loop points fit their
// chunk, and there are at most WavChunkLimit chunks (real files have a handful).
// Returns why the file is refused ("Bad WAV file (...)"), or an empty text when it may be opened.
QString wavFileProblem(qint64 fileSize, const ReadFileAt& read);

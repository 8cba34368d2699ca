#pragma once

#include "TestFiles.h"

#include <QFile>

// Sound files made by the tests and benchmarks of the sound player.

inline QByteArray riffChunk(const char* name, const QByteArray& body)
{
    return name + le32(quint32(body.size())) + body;
}

// A format chunk's body: encoding, channels, rate, bytes a second, block size, bits.
inline QByteArray wavFormat(quint16 encoding, quint16 channels, quint32 rate, quint16 bits, quint16 blockSize)
{
    return le16(encoding) + le16(channels) + le32(rate) + le32(rate * blockSize) + le16(blockSize) + le16(bits);
}

inline QByteArray riffWave(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A sampler chunk of `count` loop points (number, forward, first and last frame, fraction, endless): the
// last one repeats frame 100 for ever; the others span no frame, but the library looks at each of them for
// every piece it plays.
inline QByteArray endlessLoopPoints(quint32 count)
{
    QByteArray points;
    for (quint32 i = 0; i + 1 < count; ++i)
        points += le32(i) + le32(0) + le32(200) + le32(0) + le32(0) + le32(0);
    points += le32(count) + le32(0) + le32(100) + le32(100) + le32(0) + le32(0);
    return riffChunk("smpl", QByteArray(28, 0) + le32(count) + le32(0) + points);
}

// Writes a WAV file of silence: the chunks `before`, the format, then a data chunk of `milliseconds` of
// zeros that takes no disk space. False when it cannot be written.
inline bool writeSilentWav(const QString& path, const QByteArray& formatBody, qint64 milliseconds,
                           const QByteArray& before = {})
{
    const quint32 bytesPerSecond = qFromLittleEndian<quint32>(formatBody.constData() + 8);
    const auto dataSize = quint32(bytesPerSecond * milliseconds / 1000);
    const QByteArray head = before + riffChunk("fmt ", formatBody) + "data" + le32(dataSize);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write("RIFF" + le32(quint32(4 + head.size() + dataSize)) + "WAVE" + head) == 12 + head.size()
           && file.resize(12 + head.size() + dataSize);
}

// A length in an ID3 tag's header (and a version 2.4 frame's): seven bits a byte, high bits first.
inline QByteArray synchsafe(quint32 value)
{
    QByteArray bytes;
    for (int shift = 21; shift >= 0; shift -= 7)
        bytes += char((value >> shift) & 0x7F);
    return bytes;
}

// An ID3 tag (version 2.`version`) of the frames.
inline QByteArray id3Tag(int version, const QByteArray& frames, char flags = 0)
{
    return QByteArray("ID3") + char(version) + char(0) + flags + synchsafe(quint32(frames.size())) + frames;
}

// A frame of an ID3 tag of version 2.3 or 2.4 that says it is `size` bytes long, with `body` after it.
inline QByteArray id3Frame(int version, const char* name, quint32 size, const QByteArray& body)
{
    QByteArray length(4, 0);
    qToBigEndian(size, length.data());
    return name + (version == 4 ? synchsafe(size) : length) + QByteArray(2, 0) + body;
}

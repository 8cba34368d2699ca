/*
 * Walks the chunks of a WAV file through a read callback and returns the first reason to refuse
 * it, or an empty string. Every chunk must fit in the file; format, sampler and ID3 chunks are
 * also examined inside, while others, such as the sound data, are skipped unread. Running totals
 * of tag bytes, text bytes and loop points span the whole file, so many small chunks meet the same
 * limits as one large chunk.
 */
#include "platform/WavFileCheck.h"

#include "platform/Id3TagCheck.h"

#include <QtEndian>

namespace {

constexpr quint16 Pcm = 1;
constexpr quint16 Float = 3;
constexpr quint16 ALaw = 6;
constexpr quint16 MuLaw = 7;
constexpr quint16 Extensible = 0xFFFE;
// The format chunk's fields (encoding to bits), and of an extensible format up to its sub-format's code.
constexpr quint32 FormatSize = 16;
constexpr quint32 ExtensibleFormatSize = 40;
// A sampler chunk: nine fields (the eighth the count of loop points), then the loop points.
constexpr quint32 SamplerHeaderSize = 36;
constexpr quint32 LoopPointSize = 24;

QString bad(const QString& why) { return QStringLiteral("Bad WAV file (%1)").arg(why); }

// Neither reader checks bounds: callers first make sure that the bytes are there.
quint16 word(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 doubleWord(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

QString formatProblem(quint32 length, const QByteArray& format)
{
    // Both sizes matter: the caller asks for 40 bytes whatever the chunk's length, so after a
    // 16-byte chunk `format` may run on into the next one, while a failed read may return less
    // than the chunk declares.
    if (length < FormatSize || format.size() < FormatSize)
        return bad(QStringLiteral("format chunk too small"));
    quint16 encoding = word(format, 0);
    if (encoding == Extensible) {
        if (length < ExtensibleFormatSize || format.size() < ExtensibleFormatSize)
            return bad(QStringLiteral("format chunk too small"));
        // The sub-format's code is in the low 16 bits of this field; it replaces the outer
        // encoding, so an extensible file passes the same checks as a plain one.
        encoding = quint16(doubleWord(format, 24));
    }
    if (encoding != Pcm && encoding != Float && encoding != ALaw && encoding != MuLaw)
        return QString(); // the library refuses it itself
    const quint16 channels = word(format, 2);
    const quint32 rate = doubleWord(format, 4);
    const quint16 blockSize = word(format, 12);
    const quint16 bits = word(format, 14);
    // A block holds one sample per channel, each rounded up to whole bytes: stereo at 16 bits
    // needs 2 * ((16 + 7) / 8) = 4, and 12 bits also take 2 bytes per sample.
    if (channels == 0 || channels > WavChannelLimit || rate < WavRateFloor || rate > WavRateCeiling || bits == 0
        || blockSize != channels * ((bits + 7) / 8))
        return bad(QStringLiteral("format of %1 channels, %2 Hz, %3 bits, blocks of %4 bytes")
                       .arg(channels)
                       .arg(rate)
                       .arg(bits)
                       .arg(blockSize));
    return QString();
}

// Adds the chunk's loop points to `loopPoints`.
QString samplerProblem(quint32 length, const QByteArray& header, quint32& loopPoints)
{
    // The length test comes first so that the subtraction cannot wrap below zero. Dividing avoids
    // the overflow that count * 24 could have: a chunk of 84 bytes has room for (84 - 36) / 24 = 2
    // loop points.
    if (length < SamplerHeaderSize || header.size() < SamplerHeaderSize
        || doubleWord(header, 28) > (length - SamplerHeaderSize) / LoopPointSize)
        return bad(QStringLiteral("loop points past the end of their chunk"));
    loopPoints += doubleWord(header, 28); // at most a chunk's length: no overflow before the limit
    if (loopPoints > WavLoopPointLimit)
        return bad(QStringLiteral("more than %1 loop points").arg(WavLoopPointLimit));
    return QString();
}

QString tagProblem(const ReadFileAt& read, qint64 start, quint32 length)
{
    const QString problem = id3TagProblem(read, start, length);
    return problem.isEmpty() ? problem : bad(problem);
}

} // namespace

QString wavFileProblem(qint64 fileSize, const ReadFileAt& read)
{
    const QByteArray head = read(0, 12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.sliced(8) != "WAVE")
        return bad(QStringLiteral("no RIFF header"));
    // The library reads a chunk's name and length while 8 bytes are left, and stops at a length of 0.
    qint64 offset = 12;
    qint64 wholeChunkBytes = 0;
    qint64 textBytes = 0;
    quint32 loopPoints = 0;
    for (int chunks = 0; offset <= fileSize - 8; ++chunks) {
        // Exactly WavChunkLimit chunks pass; the file is refused when another one could follow.
        if (chunks == WavChunkLimit)
            return bad(QStringLiteral("more than %1 chunks").arg(WavChunkLimit));
        const QByteArray header = read(offset, 8);
        if (header.size() < 8)
            return bad(QStringLiteral("unreadable"));
        const quint32 length = doubleWord(header, 4);
        if (length == 0)
            break;
        const qint64 start = offset + 8;
        // The loop condition keeps start within the file, so the difference is never negative, and
        // comparing it in 64 bits avoids the overflow of a 32-bit sum.
        if (length > fileSize - start)
            return bad(QStringLiteral("a chunk reaches past the end of the file"));
        const QByteArray name = header.first(4);
        if (name == "LIST" || name == "id3 " || name == "smpl") {
            // Added up before the chunk is examined, so an oversized tag is refused without
            // reading it. A LIST chunk counts here and towards the text limit below.
            wholeChunkBytes += length;
            if (wholeChunkBytes > WavWholeChunkLimit)
                return bad(QStringLiteral("more than %1 MB of tags and loop points").arg(WavWholeChunkLimit >> 20));
        }
        if (name == "LIST") {
            textBytes += length;
            if (textBytes > WavTextLimit)
                return bad(QStringLiteral("more than %1 KB of text").arg(WavTextLimit >> 10));
        }
        QString problem;
        if (name == "fmt ")
            problem = formatProblem(length, read(start, ExtensibleFormatSize));
        else if (name == "smpl")
            problem = samplerProblem(length, read(start, SamplerHeaderSize), loopPoints);
        else if (name == "id3 ")
            problem = tagProblem(read, start, length);
        if (!problem.isEmpty())
            return problem;
        offset = start + length;
    }
    return QString();
}

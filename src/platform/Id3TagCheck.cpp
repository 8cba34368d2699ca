#include "platform/Id3TagCheck.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 HeaderSize = 10; // "ID3", version, revision, flags, length; a footer is as long
constexpr quint8 ExtendedHeaderFlag = 0x40;
constexpr quint8 FooterFlag = 0x10;
constexpr quint32 FrameBufferSize = 1024;

// Seven bits a byte, the high bit clear in a valid tag; the library decodes it without looking.
quint32 synchsafe(const char* bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    return (quint32(b[0]) << 21) + (quint32(b[1]) << 14) + (quint32(b[2]) << 7) + b[3];
}

// A header as the library knows one: the version bytes below 0xFF, the length's bytes below 0x80.
bool isTagHeader(const QByteArray& header)
{
    return header.size() >= HeaderSize && header.startsWith("ID3") && quint8(header[3]) != 0xFF
           && quint8(header[4]) != 0xFF
           && std::all_of(header.begin() + 6, header.begin() + 10, [](char c) { return quint8(c) < 0x80; });
}

} // namespace

QString id3TagProblem(const ReadFileAt& read, qint64 offset, qint64 room)
{
    const QByteArray header = read(offset, HeaderSize + 4); // and an extended header's length
    if (!isTagHeader(header))
        return QString();
    const int version = header[3];
    const quint8 flags = header[5];
    const qint64 length = synchsafe(header.constData() + 6);
    qint64 end = HeaderSize + length + ((flags & FooterFlag) ? HeaderSize : 0);
    if (end > Id3TagLimit)
        return QStringLiteral("an ID3 tag of more than %1 MB").arg(Id3TagLimit >> 20);
    if (version < 2 || version > 4)
        return QString(); // not read
    qint64 position = HeaderSize;
    if (version > 2 && (flags & ExtendedHeaderFlag) && header.size() == HeaderSize + 4) {
        const qint64 extended = qint64(synchsafe(header.constData() + HeaderSize)) + 4;
        position = std::min(position + extended, room);
        end += extended;
    }
    if (position + length > room)
        return QString(); // the library refuses the tag itself
    // Version 2.2 has frames of 3 letters and 3 bytes of length, and its texts are decoded safely.
    const int nameSize = version == 2 ? 3 : 4;
    const qint64 frameHeaderSize = version == 2 ? 6 : 10;
    // A frame's header is read wherever the frame starts before the end, if the room holds it.
    for (int frames = 0; position < end; ++frames) {
        if (frames == Id3FrameLimit)
            return QStringLiteral("an ID3 tag of more than %1 parts").arg(Id3FrameLimit);
        if (position + frameHeaderSize > room)
            break;
        const QByteArray frame = read(offset + position, frameHeaderSize);
        if (frame.size() < frameHeaderSize
            || std::all_of(frame.begin(), frame.begin() + nameSize, [](char c) { return c == 0; }))
            break; // padding
        const quint32 size = version == 2   ? qFromBigEndian<quint32>(frame.constData() + 2) & 0xFFFFFF
                             : version == 3 ? qFromBigEndian<quint32>(frame.constData() + 4)
                                            : synchsafe(frame.constData() + 4);
        const QByteArrayView name = QByteArrayView(frame).first(4);
        if (version > 2 && size >= FrameBufferSize
            && (name == "TIT2" || name == "TPE1" || name == "TALB" || name == "TCOP"))
            return QStringLiteral("an ID3 tag with a text of %1 bytes").arg(size);
        // The library goes on after what it read of a short frame, and from the frame's start by its length
        // after a long one, never past the room.
        position = std::min(size < FrameBufferSize ? position + frameHeaderSize + size : position + size, room);
    }
    return QString();
}

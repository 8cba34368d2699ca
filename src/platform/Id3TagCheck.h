#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

// The MP3 decoder reads an ID3 tag whole into memory, at the start of a file and wherever one stands
// between its frames; real tags, a cover picture among them, stay well below this.
inline constexpr qint64 Id3TagLimit = qint64(16) << 20;
// The library decodes a tag's frames one by one, a text conversion each; real tags have a few dozen.
inline constexpr int Id3FrameLimit = 4096;

// The checks an ID3 tag (version 2) passes before the sound library reads it: at the start of an MP3 file,
// or in a WAV file's "id3 " chunk. The library walks the tag's frames itself and trusts their lengths: it
// reads a frame into a buffer of 1024 bytes, but decodes a title, artist, album or copyright frame of any
// length from it, reading far past it (the process ends). So the tag is at most Id3TagLimit bytes and, as
// the library walks them, has at most Id3FrameLimit frames, none of those four of 1024 bytes or more.
// `offset` is where a tag would start, and `room` how many bytes from there the library reads it in (the
// rest of the file, or the chunk). Returns why the tag is refused ("an ID3 tag of ..."), or an empty text
// when there is no tag or it may be read.
QString id3TagProblem(const ReadFileAt& read, qint64 offset, qint64 room);

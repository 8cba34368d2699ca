// Fuzz target: the check of a WAV file before the sound library opens it, with the check of the ID3 tags in
// it. Input: the file's content. Checks, besides the absence of crashes and sanitizer reports: the check
// reads only inside the file, and a bounded number of times (each chunk's header, and the fields of a
// format or a sampler chunk, or an ID3 tag's header and the headers of its frames).
#include "platform/Id3TagCheck.h"
#include "platform/WavFileCheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr int ReadLimit = 1 + (WavChunkLimit + 1) * (2 + Id3FrameLimit);
    int reads = 0;
    wavFileProblem(file.size(), [&](qint64 offset, qsizetype length) {
        if (offset < 0 || length < 0 || offset > file.size() || ++reads > ReadLimit)
            std::abort();
        return file.mid(offset, length);
    });
    return 0;
}

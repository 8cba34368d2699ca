#include "notify/JpegReader.h"

#include "notify/PicturePlacement.h"
#include "platform/Errors.h"
#include "platform/RuntimeLibrary.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

// A progressive file can hold any number of scans, each a pass over the whole picture; real files have
// a dozen at most.
constexpr int ScanLimit = 500;
// Memory libjpeg may take for itself (the whole-picture buffers of progressive files): beyond it, it
// refuses the file instead of growing without bound.
constexpr long LibraryMemoryLimit = 512L << 20;
constexpr int WarningLimit = 20;

struct LibJpeg {
    decltype(&::jpeg_std_error) stdError;
    decltype(&::jpeg_CreateDecompress) createDecompress;
    decltype(&::jpeg_resync_to_restart) resyncToRestart;
    decltype(&::jpeg_read_header) readHeader;
    decltype(&::jpeg_calc_output_dimensions) calcOutputDimensions;
    decltype(&::jpeg_start_decompress) startDecompress;
    decltype(&::jpeg_read_scanlines) readScanlines;
    decltype(&::jpeg_finish_decompress) finishDecompress;
    decltype(&::jpeg_destroy_decompress) destroyDecompress;
};

const LibJpeg& libJpeg()
{
    static RuntimeLibrary library(QStringLiteral("jpeg"), 62);
    static const LibJpeg functions {
        library.function<decltype(&::jpeg_std_error)>("jpeg_std_error"),
        library.function<decltype(&::jpeg_CreateDecompress)>("jpeg_CreateDecompress"),
        library.function<decltype(&::jpeg_resync_to_restart)>("jpeg_resync_to_restart"),
        library.function<decltype(&::jpeg_read_header)>("jpeg_read_header"),
        library.function<decltype(&::jpeg_calc_output_dimensions)>("jpeg_calc_output_dimensions"),
        library.function<decltype(&::jpeg_start_decompress)>("jpeg_start_decompress"),
        library.function<decltype(&::jpeg_read_scanlines)>("jpeg_read_scanlines"),
        library.function<decltype(&::jpeg_finish_decompress)>("jpeg_finish_decompress"),
        library.function<decltype(&::jpeg_destroy_decompress)>("jpeg_destroy_decompress"),
    };
    return functions;
}

// libjpeg reports errors through these callbacks. An error jumps back to the decoder (the library's
// default would end the process); warnings are collected. Only C frames lie between the jump and its
// target, so no destructor is skipped.
struct ErrorManager {
    jpeg_error_mgr base; // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    QStringList* warnings;
};

ErrorManager& errorManager(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

[[noreturn]] void failWith(j_common_ptr info, const char* text)
{
    ErrorManager& errors = errorManager(info);
    std::snprintf(errors.message, sizeof errors.message, "%s", text);
    std::longjmp(errors.jump, 1);
}

[[noreturn]] void onError(j_common_ptr info)
{
    ErrorManager& errors = errorManager(info);
    errors.base.format_message(info, errors.message);
    std::longjmp(errors.jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    ErrorManager& errors = errorManager(info);
    if (level >= 0 || errors.warnings->size() >= WarningLimit)
        return; // trace messages, or enough said
    char text[JMSG_LENGTH_MAX];
    errors.base.format_message(info, text);
    errors.warnings->append(QString::fromLocal8Bit(text));
}

void onProgress(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > ScanLimit)
        failWith(info, "JPEG file has too many scans");
}

// The file as libjpeg reads it: a buffer filled from the device as the decoder asks for more. The
// callbacks may leave by the error jump, so they hold nothing that needs destroying.
struct DeviceSource {
    jpeg_source_mgr base; // first, so that libjpeg's pointer to it is a pointer to the whole
    QIODevice* device;
    bool started;
    JOCTET buffer[16 * 1024];
};

DeviceSource& deviceSource(j_decompress_ptr info) { return *reinterpret_cast<DeviceSource*>(info->src); }

void startSource(j_decompress_ptr info) { deviceSource(info).started = false; }

boolean fillSource(j_decompress_ptr info)
{
    DeviceSource& source = deviceSource(info);
    qint64 count = source.device->read(reinterpret_cast<char*>(source.buffer), qint64(sizeof source.buffer));
    if (count <= 0) {
        if (!source.started)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A file cut short: an end marker, so that what was read is still shown.
        WARNMS(info, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.base.next_input_byte = source.buffer;
    source.base.bytes_in_buffer = size_t(count);
    source.started = true;
    return TRUE;
}

// Skips what the decoder does not need (large markers, say) without reading it into the buffer.
void skipSource(j_decompress_ptr info, long count)
{
    DeviceSource& source = deviceSource(info);
    if (count <= 0)
        return;
    if (size_t(count) <= source.base.bytes_in_buffer) {
        source.base.next_input_byte += count;
        source.base.bytes_in_buffer -= size_t(count);
        return;
    }
    source.device->skip(qint64(count) - qint64(source.base.bytes_in_buffer));
    source.base.bytes_in_buffer = 0;
}

void endSource(j_decompress_ptr) { }

// What the decoder works on; it lives in the caller's frame, outside the function that sets the jump.
struct Job {
    DeviceSource source;
    PictureTarget target;
    Picture picture;
    std::vector<JSAMPLE> cmykRow;
    jpeg_progress_mgr progress {};
};

// Writes one row of CMYK samples as RGB. Files with the Adobe marker store the inks inverted.
void convertCmykRow(const JSAMPLE* cmyk, QRgb* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        const auto part = [&](int ink) { return (inverted ? ink : 255 - ink) * k / 255; };
        out[x] = qRgb(part(cmyk[0]), part(cmyk[1]), part(cmyk[2]));
    }
}

void decodeScanlines(const LibJpeg& lib, jpeg_decompress_struct& info, Job& job)
{
    QImage& image = job.picture.image;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (cmyk)
        job.cmykRow.resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(info.output_scanline)));
        JSAMPROW row = cmyk ? job.cmykRow.data() : reinterpret_cast<JSAMPROW>(out);
        if (lib.readScanlines(&info, &row, 1) != 1)
            break;
        if (cmyk)
            convertCmykRow(job.cmykRow.data(), out, int(info.output_width), info.saw_Adobe_marker);
    }
}

// Runs libjpeg over the job; false with the message in `errors` when the file cannot be decoded.
bool decode(const LibJpeg& lib, jpeg_decompress_struct& info, ErrorManager& errors, Job& job)
{
    if (setjmp(errors.jump))
        return false;
    lib.createDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    info.mem->max_memory_to_use = LibraryMemoryLimit;
    job.progress.progress_monitor = onProgress;
    info.progress = &job.progress;
    job.source.base.init_source = startSource;
    job.source.base.fill_input_buffer = fillSource;
    job.source.base.skip_input_data = skipSource;
    job.source.base.resync_to_restart = lib.resyncToRestart;
    job.source.base.term_source = endSource;
    info.src = &job.source.base;
    lib.readHeader(&info, TRUE);

    const QSize full(int(info.image_width), int(info.image_height));
    const QSize place = fitPictureRect(full, job.target.screen).size();
    info.scale_num = unsigned(smallestEighthsScale(full, place));
    info.scale_denom = 8;
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRX;
#else
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_XRGB;
#endif
    lib.calcOutputDimensions(&info);
    if (qint64(info.output_width) * info.output_height > JpegDecodeLimit) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG picture too large to show (%u x %u pixels)",
                      info.image_width, info.image_height);
        return false;
    }
    job.picture.size = full;
    job.picture.image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (job.picture.image.isNull())
        failWith(reinterpret_cast<j_common_ptr>(&info), "Not enough memory for the JPEG picture");
    lib.startDecompress(&info);
    decodeScanlines(lib, info, job);
    lib.finishDecompress(&info);
    return true;
}

} // namespace

Picture readJpeg(QIODevice& file, const PictureTarget& target)
{
    const LibJpeg& lib = libJpeg();
    Job job {};
    job.source.device = &file;
    job.target = target;
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = lib.stdError(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.warnings = &job.picture.warnings;
    const bool decoded = decode(lib, info, errors, job);
    lib.destroyDecompress(&info);
    if (!decoded)
        throw Exception(QString::fromLocal8Bit(errors.message));
    return std::move(job.picture);
}

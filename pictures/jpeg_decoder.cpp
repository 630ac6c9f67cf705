// libjpeg reports a fatal error by calling a hook that must not return. The
// hook here jumps back (longjmp) to the C++ frame that made the library call,
// which then raises JpegError; nothing is ever thrown through the library's C
// frames. Every library call runs inside Guarded(), whose frame holds only
// plain data, so the jump skips no destructor.
#include "pictures/jpeg_decoder.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "base/file_descriptor.h"
#include "base/program_end.h"
#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/fitting.h"
#include "pictures/resampling.h"

namespace pagefold {
namespace {

// What the library itself may allocate for one picture (coefficient buffers
// of progressive files, quantiser histograms), on top of our bitmap.
constexpr long kLibraryMemoryLimit = 1L * 1024 * 1024 * 1024;

// The library reads the stored bytes in blocks of this size.
constexpr size_t kSourceBlock = 4096;

// A progressive picture needs about ten scans; thousands of tiny ones would
// make decoding run for minutes over the whole picture each time.
constexpr int kMaxScans = 500;

// Why a decoding was left from the progress monitor rather than by the library.
enum class LeftBecause { LibraryError, TooManyScans, TooMuchWork, Stopped };

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    LeftBecause reason;
};

struct ProgressMonitor {
    jpeg_progress_mgr pub;
    ErrorManager* errors;
    const DecodeLimits* limits;
    int lastScan;
    uint64_t work;       // coefficient blocks visited, summed over the scans so far
    uint64_t workLimit;  // 0 until the picture's blocks are known
};

[[noreturn]] void Leave(ProgressMonitor* monitor, LeftBecause reason) {
    monitor->errors->reason = reason;
    std::longjmp(monitor->errors->jump, 1);
}

// Called by the library between rows of every pass, input and output alike.
void WatchProgress(j_common_ptr cinfo) {
    auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    const DecodeLimits* limits = monitor->limits;
    if (ProgramEndRequested() || (limits->Stop && limits->Stop->load(std::memory_order_relaxed)) ||
        (limits->Cancel && limits->Cancel->load(std::memory_order_relaxed)))
        Leave(monitor, LeftBecause::Stopped);
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) Leave(monitor, LeftBecause::TooManyScans);
    if (d->input_scan_number != monitor->lastScan) {
        monitor->lastScan = d->input_scan_number;
        for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
            const jpeg_component_info* component = d->cur_comp_info[i];
            if (component) monitor->work += uint64_t{component->width_in_blocks} * component->height_in_blocks;
        }
        if (monitor->workLimit != 0 && monitor->work > monitor->workLimit) Leave(monitor, LeftBecause::TooMuchWork);
    }
}

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// Warnings and trace messages are neither shown nor counted.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

struct MemorySource {
    jpeg_source_mgr pub;
    const uint8_t* bytes;
    size_t size;
    size_t next;
    bool startOfFile;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
    const size_t left = source->size - source->next;
    if (left == 0) {
        if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Out of data: end the picture as if its end-of-image marker were there.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->pub.next_input_byte = kEndOfImage;
        source->pub.bytes_in_buffer = sizeof kEndOfImage;
    } else {
        const size_t block = left < kSourceBlock ? left : kSourceBlock;
        source->pub.next_input_byte = source->bytes + source->next;
        source->pub.bytes_in_buffer = block;
        source->next += block;
    }
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        source->fill_input_buffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// A stream read from a file in blocks, only as far as the library asks:
// skipped segments are not read at all.
struct FileSource {
    jpeg_source_mgr pub;
    int fd;
    int64_t position;
    int64_t end;
    bool startOfFile;
    JOCTET buffer[kSourceBlock];
};

boolean FillFromFile(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<FileSource*>(cinfo->src);
    int64_t got = 0;
    if (source->position < source->end) {
        const int64_t want = std::min<int64_t>(static_cast<int64_t>(kSourceBlock), source->end - source->position);
        got = ReadSomeAt(source->fd, source->buffer, static_cast<size_t>(want), source->position);
    }
    if (got <= 0) {
        if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->pub.next_input_byte = kEndOfImage;
        source->pub.bytes_in_buffer = sizeof kEndOfImage;
    } else {
        source->position += got;
        source->pub.next_input_byte = source->buffer;
        source->pub.bytes_in_buffer = static_cast<size_t>(got);
    }
    source->startOfFile = false;
    return TRUE;
}

void SkipInFile(j_decompress_ptr cinfo, long count) {
    auto* source = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0) return;
    if (static_cast<size_t>(count) <= source->pub.bytes_in_buffer) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    source->position += count - static_cast<long>(source->pub.bytes_in_buffer);
    source->pub.bytes_in_buffer = 0;
}

void InitFileSource(j_decompress_ptr cinfo) { reinterpret_cast<FileSource*>(cinfo->src)->startOfFile = true; }

// One decompressor over a block of bytes, destroyed with the object.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    MemorySource source{};
    ProgressMonitor progress{};
    bool created = false;
    int maxPasses = kMaxDecodePasses;

    Decompressor(const uint8_t* bytes, size_t size, const DecodeLimits& limits) {
        progress.pub.progress_monitor = WatchProgress;
        progress.errors = &errors;
        progress.limits = &limits;
        progress.lastScan = 0;
        maxPasses = limits.MaxPasses;
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = JumpOnError;
        errors.pub.emit_message = IgnoreMessage;
        errors.pub.output_message = IgnoreOutput;
        source.pub.init_source = InitSource;
        source.pub.fill_input_buffer = FillInputBuffer;
        source.pub.skip_input_data = SkipInputData;
        source.pub.resync_to_restart = jpeg_resync_to_restart;
        source.pub.term_source = TermSource;
        source.bytes = bytes;
        source.size = size;
    }
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // Runs `step` (library calls over plain data only); a fatal library
    // error lands back here and is raised as JpegError.
    template <class Step>
    void Guarded(Step&& step) {
        if (RunGuarded(step)) return;
        switch (errors.reason) {
            case LeftBecause::Stopped: throw DecodeStopped();
            case LeftBecause::TooManyScans:
                throw JpegError(0, "JPEG error: the picture has more than " + std::to_string(kMaxScans) + " scans");
            case LeftBecause::TooMuchWork:
                throw JpegError(0, "JPEG error: decoding the picture takes more than " + std::to_string(maxPasses) +
                                       " passes over it");
            case LeftBecause::LibraryError: break;
        }
        throw JpegError(errors.pub.msg_code);
    }

private:
    template <class Step>
    bool RunGuarded(Step& step) {
        if (setjmp(errors.jump) != 0) return false;
        step();
        return true;
    }

public:
    void Create() {
        Guarded([this] {
            jpeg_create_decompress(&cinfo);
            created = true;
            cinfo.mem->max_memory_to_use = kLibraryMemoryLimit;
            cinfo.progress = &progress.pub;
            cinfo.src = fileSource ? &fileSource->pub : &source.pub;
            source.pub.bytes_in_buffer = 0;
            source.pub.next_input_byte = nullptr;
        });
    }

    void ReadHeader() {
        Guarded([this] { jpeg_read_header(&cinfo, TRUE); });
    }

    // Reads from `file` instead of the bytes given (before Create()).
    void ReadFrom(FileSource& file) {
        file.pub.init_source = InitFileSource;
        file.pub.fill_input_buffer = FillFromFile;
        file.pub.skip_input_data = SkipInFile;
        file.pub.resync_to_restart = jpeg_resync_to_restart;
        file.pub.term_source = TermSource;
        file.pub.bytes_in_buffer = 0;
        file.pub.next_input_byte = nullptr;
        fileSource = &file;
    }
    FileSource* fileSource = nullptr;
};

uint8_t Scale255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Four-component pictures come out of the library as C, M, Y, K samples
// (YCCK is converted to CMYK by the library). Adobe's files store them
// inverted, which is the common case.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted) {
    for (unsigned x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = Scale255(y, k);
        bgr[1] = Scale255(m, k);
        bgr[2] = Scale255(c, k);
    }
}

uint64_t RoundUp(uint64_t value, uint64_t step) { return step == 0 ? value : (value + step - 1) / step * step; }

// What the library will allocate for the picture beyond our bitmap: the
// whole-picture coefficient store of a multi-scan picture, the whole-picture
// sample store and histogram of two-pass colour reduction, and the row
// buffers every decoding has. Known once the output is set up.
uint64_t LibraryWorkingMemory(jpeg_decompress_struct& cinfo) {
    uint64_t bytes = uint64_t{8} << 20;
    const uint64_t rowSamples = uint64_t{cinfo.output_width} * static_cast<uint64_t>(cinfo.num_components + 4);
    bytes += rowSamples * 2 * DCTSIZE * static_cast<uint64_t>(cinfo.max_v_samp_factor) * 2;
    if (cinfo.progressive_mode || jpeg_has_multiple_scans(&cinfo)) {
        for (int i = 0; i < cinfo.num_components; ++i) {
            const jpeg_component_info& c = cinfo.comp_info[i];
            bytes += RoundUp(c.width_in_blocks, static_cast<uint64_t>(c.h_samp_factor)) *
                     RoundUp(c.height_in_blocks, static_cast<uint64_t>(c.v_samp_factor)) * sizeof(JBLOCK);
        }
    }
    if (cinfo.quantize_colors && cinfo.two_pass_quantize && cinfo.out_color_components == 3) {
        bytes += uint64_t{cinfo.output_width} * cinfo.output_height * 3;
        bytes += uint64_t{32} * 64 * 32 * 2;  // the histogram
    }
    return bytes;
}

uint64_t TotalBlocks(const jpeg_decompress_struct& cinfo) {
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += uint64_t{cinfo.comp_info[i].width_in_blocks} * cinfo.comp_info[i].height_in_blocks;
    return blocks;
}

// Sets the library up for the viewer's decoding of the picture whose header
// `d` has read: full size, 24-bit blue, green, red or 8-bit with a colour
// table (asked for, or grayscale). Returns whether it quantises.
bool SetUpOutput(Decompressor& d, bool quantize8Bit, unsigned scaleDenominator = 1) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    const bool fourComponents = cinfo.num_components == 4;
    // The two-pass quantiser takes three components only, so a four-component
    // picture always decodes to 24 bits.
    const bool quantize = !fourComponents && (quantize8Bit || cinfo.out_color_space == JCS_GRAYSCALE);

    cinfo.scale_num = 1;
    cinfo.scale_denom = scaleDenominator;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_block_smoothing = TRUE;
    cinfo.buffered_image = FALSE;
    if (quantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
    } else if (!fourComponents) {
        // Straight into blue, green, red rows; the library refuses this for
        // pictures it cannot convert to colour (two components, say).
        cinfo.out_color_space = JCS_EXT_BGR;
    }
    d.Guarded([&cinfo] { jpeg_calc_output_dimensions(&cinfo); });
    return quantize;
}

uint64_t BitmapBytes(const jpeg_decompress_struct& cinfo, int bitsPerPixel) {
    return Bitmap::RowBytesFor(static_cast<int>(cinfo.output_width), bitsPerPixel) *
           static_cast<uint64_t>(cinfo.output_height);
}

// The header as read, and what the viewer's decoding of it will take.
JpegHeader HeaderOf(Decompressor& d) {
    JpegHeader header{static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height),
                      d.cinfo.num_components};
    const int bitsPerPixel = SetUpOutput(d, false) ? 8 : 24;
    uint64_t working = 0;
    d.Guarded([&] { working = LibraryWorkingMemory(d.cinfo); });
    header.MemoryToDecode = BitmapBytes(d.cinfo, bitsPerPixel) + working;
    return header;
}

}  // namespace

JpegHeader ReadJpegHeader(const uint8_t* bytes, size_t size) {
    const DecodeLimits none;
    Decompressor d(bytes, size, none);
    d.Create();
    d.ReadHeader();
    return HeaderOf(d);
}

JpegHeader ReadJpegHeaderFromFile(int fd, int64_t start, int64_t length) {
    FileSource file{};
    file.fd = fd;
    file.position = start;
    file.end = start + length;
    const DecodeLimits none;
    Decompressor d(nullptr, 0, none);
    d.ReadFrom(file);
    d.Create();
    d.ReadHeader();
    return HeaderOf(d);
}

uint64_t DecodedBytes(const JpegHeader& header) {
    // Grayscale pictures decode to 8 bits a pixel, all others to 24.
    const int bitsPerPixel = header.Components == 1 ? 8 : 24;
    return Bitmap::RowBytesFor(header.Width, bitsPerPixel) * static_cast<uint64_t>(header.Height);
}

namespace {

// Where the picture goes in the box the limits name: empty when it is shown
// at its own size (no box, 8-bit output, or a picture no larger).
Rect Placed(const jpeg_decompress_struct& cinfo, bool quantize8Bit, const DecodeLimits& limits) {
    if (limits.FitWidth <= 0 || limits.FitHeight <= 0 || quantize8Bit) return Rect{};
    const int width = static_cast<int>(cinfo.image_width), height = static_cast<int>(cinfo.image_height);
    const Rect place = FitWithin(width, height, limits.FitWidth, limits.FitHeight);
    if (width <= place.Width() && height <= place.Height()) return Rect{};
    return place;
}

// The largest DCT scaling (1/2, 1/4, 1/8) that still decodes at least the
// place's size.
unsigned ScaleFor(const jpeg_decompress_struct& cinfo, const Rect& place) {
    if (place.IsEmpty()) return 1;
    for (unsigned denominator : {8u, 4u, 2u}) {
        const uint64_t width = (uint64_t{cinfo.image_width} + denominator - 1) / denominator;
        const uint64_t height = (uint64_t{cinfo.image_height} + denominator - 1) / denominator;
        if (width >= static_cast<uint64_t>(place.Width()) && height >= static_cast<uint64_t>(place.Height()))
            return denominator;
    }
    return 1;
}

// The picture's whole share of the memory budget, taken before the library
// or we allocate anything; the library is held to its part. Nothing without
// a budget.
std::shared_ptr<BudgetCharge> ChargeBudget(Decompressor& d, uint64_t storage, const DecodeLimits& limits) {
    if (!limits.Memory) return nullptr;
    uint64_t working = 0;
    d.Guarded([&] { working = LibraryWorkingMemory(d.cinfo); });
    std::shared_ptr<BudgetCharge> charge = limits.Memory->Take(storage + working, limits.NeedNow);
    d.cinfo.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(working, kLibraryMemoryLimit));
    return charge;
}

// The colours the library's quantiser chose, as the bitmap's table.
void TakeColourTable(const jpeg_decompress_struct& cinfo, Bitmap& bitmap) {
    ColourTable table{};
    const int count = cinfo.actual_number_of_colors;
    const bool gray = cinfo.out_color_components == 1;
    for (int i = 0; i < count && i < 256; ++i) {
        ColourEntry& entry = table[static_cast<size_t>(i)];
        entry.red = cinfo.colormap[0][i];
        entry.green = gray ? cinfo.colormap[0][i] : cinfo.colormap[1][i];
        entry.blue = gray ? cinfo.colormap[0][i] : cinfo.colormap[2][i];
    }
    bitmap.SetColours(table, count);
}

// Every row of the started decompression into `bitmap` (sized for them),
// bottom-up: the top row is the last in memory. Four-component rows are
// converted to blue, green, red on the way.
void ReadRows(Decompressor& d, Bitmap& bitmap) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    const unsigned width = cinfo.output_width;
    const unsigned height = cinfo.output_height;
    uint8_t* const topRow = bitmap.MutableRow(0);
    const size_t rowBytes = bitmap.RowBytes();
    if (cinfo.num_components == 4) {
        std::vector<uint8_t> cmykRow(static_cast<size_t>(width) * 4);
        const bool inverted = cinfo.saw_Adobe_marker != 0;
        uint8_t* const cmyk = cmykRow.data();
        d.Guarded([&] {
            while (cinfo.output_scanline < height) {
                const unsigned y = cinfo.output_scanline;
                JSAMPROW row = cmyk;
                if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
                CmykRowToBgr(cmyk, topRow - rowBytes * y, width, inverted);
            }
        });
    } else {
        d.Guarded([&] {
            while (cinfo.output_scanline < height) {
                JSAMPROW row = topRow - rowBytes * cinfo.output_scanline;
                if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
            }
        });
    }
}

}  // namespace

void DecodeJpeg(const uint8_t* bytes, size_t size, bool quantize8Bit, Bitmap& bitmap, const DecodeLimits& limits) {
    Decompressor d(bytes, size, limits);
    d.Create();
    d.ReadHeader();
    if (limits.MaxPasses > 0)
        d.progress.workLimit = std::max<uint64_t>(1, TotalBlocks(d.cinfo)) * static_cast<uint64_t>(limits.MaxPasses);

    jpeg_decompress_struct& cinfo = d.cinfo;
    const Rect place = Placed(cinfo, quantize8Bit, limits);
    const bool quantize = SetUpOutput(d, quantize8Bit, ScaleFor(cinfo, place));
    const int bitsPerPixel = quantize ? 8 : 24;
    const uint64_t storage = BitmapBytes(cinfo, bitsPerPixel);
    if (storage > kMaxBitmapBytes) throw OutOfResources();

    // The bitmap keeps the share it ended up with, however the decoding ends.
    std::shared_ptr<BudgetCharge> charge = ChargeBudget(d, storage, limits);
    struct KeepBitmapShare {
        std::shared_ptr<BudgetCharge>& charge;
        Bitmap& bitmap;
        ~KeepBitmapShare() {
            if (!charge) return;
            charge->Keep(bitmap.Empty() ? 0 : bitmap.StorageBytes());
            bitmap.HoldCharge(charge);
        }
    } keep{charge, bitmap};

    d.Guarded([&cinfo] { jpeg_start_decompress(&cinfo); });

    // Every row is about to be written; a failure part-way whitens the rest.
    bitmap.SetBitsPerPixel(bitsPerPixel);
    bitmap.SetSizeUnpainted(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    if (quantize) TakeColourTable(cinfo, bitmap);
    if (cinfo.output_height > 0) {
        try {
            ReadRows(d, bitmap);
        } catch (...) {
            // The rows not reached look as they would in a bitmap that started white.
            bitmap.FillWhite(static_cast<int>(cinfo.output_scanline));
            throw;
        }
    }
    d.Guarded([&cinfo] { jpeg_finish_decompress(&cinfo); });
    // Only what the place shows is kept; the larger decode goes now.
    if (!place.IsEmpty() && (bitmap.Width() > place.Width() || bitmap.Height() > place.Height()))
        bitmap =
            ReducedByArea(bitmap, std::min(place.Width(), bitmap.Width()), std::min(place.Height(), bitmap.Height()));
}

}  // namespace pagefold

#include "tools/carried_windows_viewer.h"

#include <lzma.h>

#include <cstring>

#include "base/errors.h"
#include "base/file_streams.h"
#include "base/shared_library.h"

namespace pagefold {
namespace {

// liblzma (xz's library, on every Linux that has xz), loaded when an album
// is packed or unpacked: the viewer does not ask it of every machine.
class Lzma {
    SharedLibrary library_{"liblzma.so.5"};  // first: the functions are found in it

public:
    decltype(&lzma_lzma_preset) Preset = library_.Find<decltype(&lzma_lzma_preset)>("lzma_lzma_preset");
    decltype(&lzma_stream_buffer_bound) Bound =
        library_.Find<decltype(&lzma_stream_buffer_bound)>("lzma_stream_buffer_bound");
    decltype(&lzma_stream_buffer_encode) Encode =
        library_.Find<decltype(&lzma_stream_buffer_encode)>("lzma_stream_buffer_encode");
    decltype(&lzma_stream_buffer_decode) Decode =
        library_.Find<decltype(&lzma_stream_buffer_decode)>("lzma_stream_buffer_decode");
};

constexpr char kMagic[8] = {'p', 'f', 'w', 'i', 'n', 'x', 'z', '1'};
constexpr size_t kTail = 8 + 8 + sizeof kMagic;  // the two lengths and the magic
// A Windows viewer is about 2 MB: anything claiming far more is no viewer.
constexpr uint64_t kLargestViewer = uint64_t{64} << 20;

void Put64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t Get64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

}  // namespace

std::vector<uint8_t> PackWindowsViewer(const std::vector<uint8_t>& viewerPart) {
    const Lzma xz;
    lzma_options_lzma lzma{};
    if (xz.Preset(&lzma, 9 | LZMA_PRESET_EXTREME)) throw Exception("Out of system resources");
    // A dictionary as large as the viewer finds every match; a larger one
    // would only ask more memory of the unpacking.
    lzma.dict_size = 4u << 20;
    lzma_filter filters[] = {{LZMA_FILTER_X86, nullptr}, {LZMA_FILTER_LZMA2, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> packed(xz.Bound(viewerPart.size()));
    size_t size = 0;
    if (xz.Encode(filters, LZMA_CHECK_CRC32, nullptr, viewerPart.data(), viewerPart.size(), packed.data(), &size,
                  packed.size()) != LZMA_OK)
        throw Exception("Out of system resources");
    packed.resize(size);
    Put64(packed, size);
    Put64(packed, viewerPart.size());
    packed.insert(packed.end(), kMagic, kMagic + sizeof kMagic);
    return packed;
}

std::optional<std::vector<uint8_t>> CarriedWindowsViewer(ReadOnlyFile& file, int64_t viewerLength) {
    // The tail ends 4 bytes before the viewer part does (its count of 0).
    const int64_t tailEnd = viewerLength - 4;
    if (tailEnd < static_cast<int64_t>(kTail)) return std::nullopt;
    uint8_t tail[kTail];
    file.Seek(tailEnd - static_cast<int64_t>(kTail));
    file.ReadBuffer(tail, kTail);
    if (std::memcmp(tail + 16, kMagic, sizeof kMagic) != 0) return std::nullopt;
    const uint64_t packedSize = Get64(tail);
    if (packedSize > kLargestViewer || static_cast<int64_t>(packedSize + kTail) > tailEnd)
        throw Exception("the Windows viewer it carries is damaged");
    std::vector<uint8_t> packed(packedSize + kTail);
    file.Seek(tailEnd - static_cast<int64_t>(packed.size()));
    file.ReadBuffer(packed.data(), static_cast<int64_t>(packed.size()));
    return packed;
}

std::vector<uint8_t> UnpackWindowsViewer(const std::vector<uint8_t>& packed) {
    if (packed.size() < kTail) throw Exception("the Windows viewer it carries is damaged");
    const uint8_t* tail = packed.data() + packed.size() - kTail;
    const uint64_t packedSize = Get64(tail), viewerSize = Get64(tail + 8);
    if (packedSize != packed.size() - kTail || viewerSize > kLargestViewer)
        throw Exception("the Windows viewer it carries is damaged");
    const Lzma xz;
    std::vector<uint8_t> viewer(viewerSize);
    uint64_t memoryLimit = uint64_t{64} << 20;
    size_t in = 0, out = 0;
    if (xz.Decode(&memoryLimit, 0, nullptr, packed.data(), &in, packedSize, viewer.data(), &out, viewer.size()) !=
            LZMA_OK ||
        in != packedSize || out != viewer.size())
        throw Exception("the Windows viewer it carries is damaged");
    return viewer;
}

}  // namespace pagefold

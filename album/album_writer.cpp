#include "album/album_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "album/album_format.h"
#include "album/temporary_copy.h"
#include "album/viewer_part.h"
#include "base/errors.h"
#include "base/file_identity.h"
#include "base/file_streams.h"
#include "base/little_endian.h"
#include "base/pending_file.h"
#include "base/running_program.h"
#include "pictures/bitmap.h"
#include "pictures/decode_limits.h"
#include "pictures/jpeg_decoder.h"

namespace pagefold {
namespace {

std::string Reason() { return std::strerror(errno); }

// Opens a picture to put into the album: a regular file whose JPEG header
// reads (read only as far as the header goes) and whose pixels the viewer
// will take. Returns it open, with its size.
ReadOnlyFile OpenPicture(const std::string& path, int64_t& size, JpegHeader& header) {
    std::string why;
    const int fd = OpenRegularFile(path, why);  // a FIFO does not block the open, and is refused
    if (fd < 0) throw Exception(path + ": " + why);
    ReadOnlyFile file(fd);
    size = file.Size();
    if (size == 0) throw Exception(path + ": not a JPEG picture (the file is empty)");
    try {
        header = ReadJpegHeaderFromFile(fd, 0, size);
    } catch (const Exception& error) {
        throw Exception(path + ": not a JPEG picture (" + error.what() + ")");
    }
    if (DecodedBytes(header) > kMaxBitmapBytes)
        throw Exception(path + ": the picture declares " + std::to_string(header.Width) + " x " +
                        std::to_string(header.Height) + " pixels, more than the viewer shows (1 GiB of pixels)");
    // The viewer holds 1 GiB for all its pictures, the library's working
    // memory while one decodes included: a picture that alone needs more
    // could never be shown.
    if (header.MemoryToDecode > kDefaultPictureMemory)
        throw Exception(path + ": the picture needs " + std::to_string(header.MemoryToDecode >> 20) +
                        " MiB to be shown, more than the viewer has for all its pictures (1 GiB)");
    return file;
}

ReadOnlyFile OpenViewer(const std::string& path) {
    std::string why;
    const int fd = OpenRegularFile(path, why);  // a FIFO does not block the open, and is refused
    if (fd < 0) throw Exception(path + ": " + why);
    return ReadOnlyFile(fd);
}

int64_t SizeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Exception(path + ": cannot be read (" + Reason() + ")");
    if (!S_ISREG(info.st_mode)) throw Exception(path + ": not a regular file");
    return info.st_size;
}

}  // namespace

std::vector<int32_t> PlanOffsets(int64_t viewerSize, const std::vector<int64_t>& pictureSizes,
                                 const std::vector<std::string>& pictureNames) {
    std::vector<int32_t> offsets;
    offsets.reserve(pictureSizes.size());
    int64_t offset = viewerSize;
    for (size_t i = 0; i < pictureSizes.size(); ++i) {
        if (offset >= kMaxPictureOffset)
            throw Exception(pictureNames[i] + ": the album would pass 2 GiB; every picture must start below 2 GiB");
        offsets.push_back(static_cast<int32_t>(offset));
        offset += pictureSizes[i];
    }
    return offsets;
}

void RefuseOutputThatIsAnInput(const std::string& output, const std::string& viewer,
                               const std::vector<std::string>& pictures) {
    const auto same = [&](const std::string& path) { return SameFile(output, path); };
    for (const std::string& picture : pictures)
        if (same(picture))
            throw Exception(output + ": is the picture " + picture + " itself; the album would replace it");
    if (same(viewer)) throw Exception(output + ": is the viewer " + viewer + " itself; the album would replace it");
    if (same(OwnExecutable())) throw Exception(output + ": is this program itself; the album would replace it");
}

void MakeAlbum(const std::string& output, const std::string& viewer, const std::vector<std::string>& pictures,
               const MakeOptions& options) {
    RefuseOutputThatIsAnInput(output, viewer, pictures);
    // Sizes first: an album that cannot be made is refused before a byte is written.
    std::vector<int64_t> sizes;
    sizes.reserve(pictures.size());
    for (const std::string& path : pictures) sizes.push_back(SizeOf(path));
    // An album given as the viewer (this program itself, started from an
    // album) gives its viewer part, not its pictures.
    std::optional<ReadOnlyFile> viewerFile;
    int64_t viewerLength = 0;
    if (options.ViewerPart) {
        viewerLength = static_cast<int64_t>(options.ViewerPart->size());
    } else {
        viewerFile.emplace(OpenViewer(viewer));
        try {
            viewerLength = ViewerPartLength(*viewerFile);
        } catch (const Exception& error) {
            throw Exception(viewer + ": " + error.what());
        }
    }
    const int64_t carried = static_cast<int64_t>(options.Carried.size());
    PlanOffsets(viewerLength + carried, sizes, pictures);

    PendingFile album(output);
    // What the viewer part carries goes before its count of 0, the last 4 bytes.
    const int64_t beforeCount = carried ? viewerLength - 4 : viewerLength;
    if (options.ViewerPart)
        album.Write(options.ViewerPart->data(), static_cast<size_t>(beforeCount));
    else
        album.CopyFrom(*viewerFile, beforeCount, viewer);
    if (carried) {
        album.Write(options.Carried.data(), options.Carried.size());
        const uint8_t noPictures[4] = {0, 0, 0, 0};
        album.Write(noPictures, sizeof noPictures);
    }
    const int64_t viewerWritten = album.Written();

    // Each picture streams in blocks: the maker's memory does not grow with
    // the pictures.
    std::vector<int64_t> written;
    for (const std::string& path : pictures) {
        int64_t size = 0;
        JpegHeader header;
        ReadOnlyFile picture = OpenPicture(path, size, header);
        if (options.Measured) options.Measured(written.size(), header);
        const std::optional<std::vector<uint8_t>> replaced =
            options.Prepare ? options.Prepare(path, picture, size) : std::nullopt;
        if (replaced) {
            album.Write(replaced->data(), replaced->size());
            written.push_back(static_cast<int64_t>(replaced->size()));
        } else {
            album.CopyFrom(picture, size, path);
            written.push_back(size);
        }
        if (options.Progress) options.Progress(written.size(), pictures.size(), album.Written(), path);
    }
    // The files may have changed since they were measured: the offsets come
    // from what was written.
    const std::vector<int32_t> offsets = PlanOffsets(viewerWritten, written, pictures);

    std::vector<uint8_t> trailer;
    trailer.reserve(offsets.size() * 4 + 4);
    for (int32_t offset : offsets) Put32(trailer, static_cast<uint32_t>(offset));
    Put32(trailer, static_cast<uint32_t>(offsets.size()));
    album.Write(trailer.data(), trailer.size());
    album.Commit(0777 & ~CurrentUmask());
}

}  // namespace pagefold

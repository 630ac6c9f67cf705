#include "album/album_reader.h"

#include "album/album_format.h"
#include "album/temporary_copy.h"
#include "base/errors.h"
#include "base/file_descriptor.h"
#include "pictures/jpeg_decoder.h"
#include "pictures/jpeg_image.h"

namespace pagefold {

void AlbumReader::OpenAlbum(const std::string& executable) { Adopt(Open(executable)); }

AlbumReader::Opened AlbumReader::Open(const std::string& executable, const std::atomic<bool>* cancel) {
    // A failed copy shows as a failed open, with the copy's own reason.
    Opened opened;
    opened.CopyName = NewTemporaryCopyName();
    const std::string copyProblem = CopyToTemporaryCopy(executable, cancel, opened.CopyName);
    const std::string copyPath = TemporaryCopyPath(opened.CopyName);
    try {
        opened.Stream.emplace(OpenTemporaryCopy(opened.CopyName));
    } catch (const OpenError& error) {
        // What is wrong with the copy's place says more than how the copy
        // failed; when the open knows nothing more, the copy's reason.
        if (copyProblem.empty() || std::string(error.what()) != OpenError(copyPath).what()) throw;
        throw OpenError(copyPath, copyProblem);
    }
    // A copy that failed never shows what stood at its name before (where
    // the system keeps a name while a file of it is open, it may stand).
    if (!copyProblem.empty()) throw OpenError(copyPath, copyProblem);
    try {
        AlbumTrailer trailer = ReadTrailer(*opened.Stream);
        opened.Offsets = std::move(trailer.Offsets);
        opened.Count = trailer.Count;
    } catch (...) {
        // The copy stays open (its viewer part can still be saved); the
        // failure is raised when the reader takes it.
        opened.TrailerError = std::current_exception();
    }
    return opened;
}

void AlbumReader::Adopt(Opened opened) {
    AlbumStream = std::move(opened.Stream);
    CopyName = std::move(opened.CopyName);
    ImageOffsets = std::move(opened.Offsets);
    ImageCount = opened.Count;
    if (opened.TrailerError) std::rethrow_exception(opened.TrailerError);
}

namespace {

std::shared_ptr<const JpegData> ReadData(ReadOnlyFile& file, const std::vector<int32_t>& offsets, int32_t index) {
    auto data = std::make_shared<JpegData>();
    data->Bytes = ReadExtent(file, offsets, index);
    if (!data->Bytes.empty()) {
        const JpegHeader header = ReadJpegHeader(data->Bytes.data(), data->Bytes.size());
        data->Width = header.Width;
        data->Height = header.Height;
    }
    return data;
}

}  // namespace

std::shared_ptr<const JpegData> AlbumReader::ReadPictureData(int32_t index) {
    if (!AlbumStream) throw ReadError();
    return ReadData(*AlbumStream, ImageOffsets, index);
}

std::function<std::shared_ptr<const JpegData>()> AlbumReader::PictureLoader(int32_t index) {
    if (!AlbumStream) return []() -> std::shared_ptr<const JpegData> { throw ReadError(); };
    // A descriptor of its own: reads by position share nothing with ours.
    auto fd = std::make_shared<FileDescriptor>(DuplicateDescriptor(AlbumStream->Descriptor()));
    return [fd, offsets = ImageOffsets, index]() {
        if (!fd->valid()) throw ReadError();
        ReadOnlyFile file(DuplicateDescriptor(fd->get()).release());
        return ReadData(file, offsets, index);
    };
}

}  // namespace pagefold

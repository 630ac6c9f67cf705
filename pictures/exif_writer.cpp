/*
 * Builds a libexif EXIF block from the fields, in Intel byte order, and splices it into a copy of
 * the JPEG as an APP1 segment right after the two-byte start marker, so `jpeg` must hold at least
 * those two bytes.
 */
#include "pictures/exif_writer.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pagefold {
namespace {

// The unref drops the creator's reference, so the IFD content owns the entry and the returned
// pointer lives as long as `exif` does.
ExifEntry* NewEntry(ExifData* exif, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[ifd], entry);
    exif_entry_initialize(entry, tag);
    exif_entry_unref(entry);  // the content holds it
    return entry;
}

}  // namespace

std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, const ExifFields& fields) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    if (fields.Orientation > 0) {
        ExifEntry* entry = NewEntry(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
        exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(fields.Orientation));
    }
    if (!fields.TakenAt.empty()) {
        ExifEntry* entry = NewEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
        // exif_entry_initialize gave it room for "YYYY:MM:DD HH:MM:SS" and its 0.
        if (entry->data && entry->size >= 20) std::memcpy(entry->data, fields.TakenAt.c_str(), 19);
    }
    if (fields.Padding > 0) {
        // An undefined-format comment: "ASCII\0\0\0" and then the text.
        ExifEntry* entry = exif_entry_new();
        exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], entry);
        entry->tag = EXIF_TAG_USER_COMMENT;
        entry->format = EXIF_FORMAT_UNDEFINED;
        entry->components = fields.Padding;
        entry->size = static_cast<unsigned>(fields.Padding);
        entry->data = static_cast<unsigned char*>(std::calloc(1, fields.Padding));
        // Each filler byte is 'a' plus its index mod 26, so Padding 10 gives the eight-byte prefix
        // and then 'i', 'j'; a Padding under 8 gets only that many bytes of the prefix.
        std::memcpy(entry->data, "ASCII\0\0\0", std::min<size_t>(8, fields.Padding));
        for (size_t i = 8; i < fields.Padding; ++i) entry->data[i] = static_cast<unsigned char>('a' + i % 26);
        exif_entry_unref(entry);
    }
    unsigned char* blob = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &blob, &size);
    exif_data_unref(exif);
    std::vector<uint8_t> out;
    out.reserve(jpeg.size() + size + 4);
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);  // the start marker
    // The segment length counts its own two length bytes and is stored high byte first, after the
    // FF E1 marker.
    const unsigned length = size + 2;
    for (const uint8_t byte :
         {uint8_t{0xFF}, uint8_t{0xE1}, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)})
        out.push_back(byte);
    out.insert(out.end(), blob, blob + size);
    std::free(blob);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace pagefold

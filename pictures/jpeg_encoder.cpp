/*
 * Turns raw pixel rows into JPEG bytes in memory with the JPEG library. Compressor owns one
 * compression object and its memory destination for the length of one call. EncodeJpeg and
 * EncodeCmykJpeg each set the image size, colour space and quality on it, then call Run, which
 * feeds the rows top to bottom and copies the finished stream out.
 */
#include "pictures/jpeg_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace pagefold {
namespace {

// Encoding only runs on pictures we make ourselves; a library error here is
// a programming error and ends the program with the library's message.
void AbortOnError(j_common_ptr cinfo) {
    // JMSG_LENGTH_MAX is the library's bound for a formatted message, so format_message fits in
    // this buffer.
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    std::fprintf(stderr, "JPEG encoder: %s\n", message);
    std::abort();
}

struct Compressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() {
        cinfo.err = jpeg_std_error(&errors);
        // Replacing error_exit after jpeg_std_error means a library error never returns to the
        // caller; the process ends instead.
        errors.error_exit = AbortOnError;
        jpeg_create_compress(&cinfo);
        // The library grows `buffer` as it writes and stores the final length in `size`; the
        // destructor releases it with free.
        jpeg_mem_dest(&cinfo, &buffer, &size);
    }
    ~Compressor() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }

    std::vector<uint8_t> Run(const uint8_t* pixels, int rowBytes) {
        jpeg_start_compress(&cinfo, TRUE);
        // next_scanline advances by one with each row written, so the loop ends after image_height
        // rows.
        while (cinfo.next_scanline < cinfo.image_height) {
            // The library takes non-const row pointers but only reads them. rowBytes is width
            // times components, e.g. 640 x 3 = 1920 bytes a row.
            JSAMPROW row = const_cast<uint8_t*>(pixels) + static_cast<size_t>(cinfo.next_scanline) * rowBytes;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        // The bytes are copied out here because the destructor frees the library's buffer.
        return std::vector<uint8_t>(buffer, buffer + size);
    }
};

}  // namespace

std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int components,
                                const JpegEncoding& encoding) {
    Compressor c;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = components;
    c.cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // set_defaults chooses its settings from in_color_space, so the colour space must be set
    // first. The sampling changes below must come after it, or it would overwrite them.
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, encoding.Quality, TRUE);
    if (components == 3 && !encoding.Subsample) {
        // A factor of 1 on every component keeps chroma at full resolution.
        for (int i = 0; i < 3; ++i) c.cinfo.comp_info[i].h_samp_factor = c.cinfo.comp_info[i].v_samp_factor = 1;
    }
    // Luma sampled 4 across and 1 down, with chroma left at 1, gives chroma a quarter of the width
    // at full height. This applies whatever Subsample says.
    if (components == 3 && encoding.Subsample4x1) {
        c.cinfo.comp_info[0].h_samp_factor = 4;
        c.cinfo.comp_info[0].v_samp_factor = 1;
    }
    if (encoding.Progressive) jpeg_simple_progression(&c.cinfo);
    return c.Run(pixels, width * components);
}

std::vector<uint8_t> EncodeCmykJpeg(const uint8_t* cmyk, int width, int height, bool adobeInverted) {
    Compressor c;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = 4;
    c.cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, 95, TRUE);
    // The CMYK bytes are written as given; the flag only decides whether an Adobe marker goes into
    // the stream.
    c.cinfo.write_Adobe_marker = adobeInverted ? TRUE : FALSE;
    return c.Run(cmyk, width * 4);
}

}  // namespace pagefold

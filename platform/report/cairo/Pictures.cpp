// Pictures in the drawing backend: PNG decoded and encoded through cairo,
// JPEG decoded through libjpeg.
#include "platform/report/cairo/CairoDraw.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace report::detail {

namespace {

// Decodes PNG and JPEG bytes into pictures and encodes pictures as PNG. Pixels are in cairo's
// ARGB32 format, 32 bits each with premultiplied alpha. PNG data streams through callbacks,
// ReadPng serving cairo from a string and AppendBytes collecting its output, while JPEG rows are
// read from libjpeg and converted one at a time. Errors the libraries report end in an
// EReportError.
struct PngReader {
    const std::string* bytes;
    size_t pos = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // cairo needs exactly the bytes it asks for, so data that ends early is an error and not a
    // short read.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
    // Has to stay the first member: libjpeg knows only this part, and JpegFail casts its address
    // back to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return, hence the jump back
// to the setjmp in DecodeJpegBytes.
void JpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->jump, 1);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::shared_ptr<TPicture> DecodePngBytes(const std::string& bytes) {
    PngReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // On failure cairo still returns a surface, in an error state.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw EReportError("Invalid PNG picture");
    }
    cairo_surface_t* argb = s;
    // A PNG without alpha arrives as RGB24, whose top byte is undefined; painting it onto an
    // ARGB32 surface gives opaque pixels.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                          cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_flush(argb);
    auto p = std::make_shared<TPicture>(cairo_image_surface_get_width(argb), cairo_image_surface_get_height(argb));
    const int srcStride = cairo_image_surface_get_stride(argb);
    const unsigned char* src = cairo_image_surface_get_data(argb);
    // Row by row, because the two strides may differ; only the pixels are copied, 400 bytes for a
    // row of 100.
    for (int y = 0; y < p->Height(); ++y)
        std::memcpy(p->Bits() + static_cast<size_t>(y) * p->Stride(), src + static_cast<size_t>(y) * srcStride,
                    static_cast<size_t>(p->Width()) * 4);
    cairo_surface_destroy(argb);
    return p;
}

std::shared_ptr<TPicture> DecodeJpegBytes(const std::string& bytes) {
    // Zeroed, so that jpeg_destroy_decompress can run even if creating the decompressor fails.
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    std::shared_ptr<TPicture> p;
    std::vector<unsigned char> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        throw EReportError("Invalid JPEG picture");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Only takes effect between reading the header and starting; it makes each pixel three bytes,
    // as the row buffer expects.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    if (w <= 0 || h <= 0 || w > 30000 || h > 30000) {
        jpeg_destroy_decompress(&info);
        throw EReportError("Invalid JPEG picture");
    }
    p = std::make_shared<TPicture>(w, h);
    row.resize(static_cast<size_t>(w) * 3);
    while (info.output_scanline < info.output_height) {
        // Read before the call below, which advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        unsigned char* rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        unsigned char* out = p->Bits() + static_cast<size_t>(y) * p->Stride();
        for (int x = 0; x < w; ++x) {
            // Opaque pixels: premultiplied is straight.
            const std::uint32_t v = 0xFF000000u | (std::uint32_t{row[x * 3]} << 16) |
                                    (std::uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
            // ARGB32 is a 32-bit value in the machine's byte order, so it is copied whole: red
            // 255, green 128, blue 0 is 0xFFFF8000.
            std::memcpy(out + x * 4, &v, 4);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return p;
}

std::string EncodePngBytes(const TPicture& picture) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<unsigned char*>(picture.Data()),
                                                             CAIRO_FORMAT_ARGB32, picture.Width(), picture.Height(),
                                                             picture.Stride());
    std::string out;
    const cairo_status_t st = cairo_surface_write_to_png_stream(s, AppendBytes, &out);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) throw EReportError("Cannot encode the picture as PNG");
    return out;
}

}  // namespace report::detail

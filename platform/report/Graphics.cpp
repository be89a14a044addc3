// Unit conversions, font-family mapping and pictures for the report layer:
// uncompressed BMP decoded here, PNG and JPEG by the drawing backend.
#include "platform/report/Graphics.h"

#include "platform/report/Backends.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <sstream>

namespace report {

// Turns lengths, font names and picture bytes into the points, families and premultiplied pixels
// that the rest of the report layer works with. The unit and font functions are pure lookups with
// no shared state. For pictures, FromFile reads the bytes and hands them to FromBytes, which picks
// a decoder by signature; BMP rows and FromPixels input go through Premultiply and PutPixel into a
// TPicture buffer, and Pixel undoes the premultiplying when one pixel is read back. Bad input
// raises EReportError.
double ToPoints(double value, TUnits units) {
    switch (units) {
    case TUnits::utMillimeters: return value * PointsPerInch / MillimetersPerInch;
    case TUnits::utInches: return value * PointsPerInch;
    case TUnits::utScreenPixels: return value * PointsPerInch / ScreenPixelsPerInch;
    case TUnits::utPrinterPoints: return value;
    }
    return value;
}

// Inverse of ToPoints: 144 points give 2 inches, 50.8 millimetres or 192 screen pixels.
double FromPoints(double points, TUnits units) {
    switch (units) {
    case TUnits::utMillimeters: return points * MillimetersPerInch / PointsPerInch;
    case TUnits::utInches: return points / PointsPerInch;
    case TUnits::utScreenPixels: return points * ScreenPixelsPerInch / PointsPerInch;
    case TUnits::utPrinterPoints: return points;
    }
    return points;
}

namespace {

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string ResolveFontFamily(const TFont& font) {
    const std::string name = Lower(font.Name);
    // Fixed pitch is tested first, so it wins over a name that would otherwise map to a serif or
    // sans face.
    if (font.FixedPitch || Contains(name, "courier") || Contains(name, "mono") || Contains(name, "consolas") ||
        Contains(name, "lucida console") || Contains(name, "fixedsys"))
        return "Liberation Mono";
    // The "serif" test also matches names such as "MS Sans Serif", so a name that contains "sans"
    // is sent back to the sans family.
    if (Contains(name, "times") || Contains(name, "serif") || Contains(name, "georgia") || Contains(name, "roman"))
        return Contains(name, "sans") ? "Liberation Sans" : "Liberation Serif";
    return "Liberation Sans";
}

std::string FontFamilyList(const TFont& font) {
    const std::string family = ResolveFontFamily(font);
    const char* cjk = family == "Liberation Mono"    ? "Noto Sans Mono CJK SC"
                      : family == "Liberation Serif" ? "Noto Serif CJK SC"
                                                     : "Noto Sans CJK SC";
    return family + "," + cjk;
}

std::string PictureFormat(const std::string& bytes) {
    // The length is compared before the bytes, so short or empty data fails the test without being
    // read past its end.
    auto starts = [&](const char* sig, size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), sig, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (starts("\xFF\xD8\xFF", 3)) return "JPEG";
    if (starts("BM", 2)) return "BMP";
    if (starts("GIF8", 4)) return "GIF";
    return "";
}

namespace {

// Premultiplied ARGB32 from straight components.
inline std::uint32_t Premultiply(unsigned a, unsigned r, unsigned g, unsigned b) {
    // Integer division rounds down: alpha 128 with red 200 stores 200 * 128 / 255 = 100.
    if (a != 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t ReadLe(const std::string& b, size_t at, int size) {
    std::uint32_t v = 0;
    // Walks from the highest byte down, so the bytes 34 12 give 0x1234. Nothing is bounds-checked
    // here; callers must know that at + size lies within the data.
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace

TPicture::TPicture(int width, int height) {
    // The upper limit also keeps the stride within int: 30000 pixels make 120000 bytes a row.
    if (width <= 0 || height <= 0 || width > 30000 || height > 30000)
        throw EReportError("Invalid picture size");
    width_ = width;
    height_ = height;
    stride_ = width * 4;  // ARGB32: four bytes a pixel, cairo's own stride for that format
    data_.assign(static_cast<size_t>(stride_) * height, 0);
}

std::uint32_t TPicture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t v;
    std::memcpy(&v, data_.data() + static_cast<size_t>(y) * stride_ + x * 4, 4);
    unsigned a = v >> 24;
    // Leaves before the division by alpha below. For partly transparent pixels the result can be
    // slightly lower than the original: a stored red of 100 at alpha 128 reads back as 199, not
    // 200.
    if (a == 0) return 0;
    if (a == 255) return v;
    unsigned r = ((v >> 16) & 0xFF) * 255 / a, g = ((v >> 8) & 0xFF) * 255 / a, b = (v & 0xFF) * 255 / a;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

namespace {

// Does no range check, so x and y must lie inside the picture.
void PutPixel(TPicture& p, int x, int y, std::uint32_t premultiplied) {
    std::memcpy(p.Bits() + static_cast<size_t>(y) * p.Stride() + x * 4, &premultiplied, 4);
}

// Uncompressed BMP: 1, 4, 8 bits with a palette, 24 and 32 bits.
std::shared_ptr<TPicture> DecodeBmp(const std::string& b) {
    auto bad = [] { return EReportError("Invalid BMP picture"); };
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers the fixed
    // header fields read below.
    if (b.size() < 54) throw bad();
    const std::uint32_t dataOffset = ReadLe(b, 10, 4);
    const std::uint32_t headerSize = ReadLe(b, 14, 4);
    const std::int32_t w = static_cast<std::int32_t>(ReadLe(b, 18, 4));
    std::int32_t h = static_cast<std::int32_t>(ReadLe(b, 22, 4));
    const int bpp = static_cast<int>(ReadLe(b, 28, 2));
    const std::uint32_t compression = ReadLe(b, 30, 4);
    if (compression != 0 && !(compression == 3 && bpp == 32)) throw bad();
    // A positive height means the last row is stored first; a negative one means the rows run from
    // the top.
    const bool bottomUp = h > 0;
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || w > 30000 || h > 30000) throw bad();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) throw bad();
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // A colour count of zero stands for the full palette of the depth, such as 16 entries at 4
        // bits.
        std::uint32_t colors = ReadLe(b, 46, 4);
        if (colors == 0) colors = 1u << bpp;
        const size_t at = 14 + headerSize;
        if (at + colors * 4 > b.size()) throw bad();
        for (std::uint32_t i = 0; i < colors; ++i) palette.push_back(ReadLe(b, at + i * 4, 4) & 0xFFFFFF);
    }
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so they take 12
    // bytes instead of 9.
    const size_t rowBytes = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    if (dataOffset + rowBytes * h > b.size()) throw bad();
    auto p = std::make_shared<TPicture>(w, h);
    for (int y = 0; y < h; ++y) {
        const size_t row = dataOffset + rowBytes * (bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t rgb = 0;
            unsigned a = 255;
            if (bpp == 24) {
                rgb = ReadLe(b, row + x * 3, 3);
            } else if (bpp == 32) {
                // Only the three colour bytes are taken; the fourth is ignored and the pixel stays
                // opaque.
                rgb = ReadLe(b, row + x * 4, 3);
            } else {
                const size_t bit = static_cast<size_t>(x) * bpp;
                const unsigned byte = static_cast<unsigned char>(b[row + bit / 8]);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and
                // takes the high half, x = 1 shifts by 0 and takes the low half.
                const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                rgb = index < palette.size() ? palette[index] : 0;
            }
            PutPixel(*p, x, y, Premultiply(a, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
    return p;
}

}  // namespace

std::shared_ptr<TPicture> TPicture::FromBytes(const std::string& bytes) {
    const std::string kind = PictureFormat(bytes);
    if (kind == "PNG") return detail::DrawBackend().DecodePng(bytes);
    if (kind == "JPEG") return detail::DrawBackend().DecodeJpeg(bytes);
    if (kind == "BMP") return DecodeBmp(bytes);
    // GIF is recognised by its signature but has no decoder, so it ends here with its name in the
    // message.
    throw EReportError(kind.empty() ? "Unknown picture format" : "Unsupported picture format: " + kind);
}

std::shared_ptr<TPicture> TPicture::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EReportError("Cannot open picture file " + path);
    std::ostringstream data;
    data << in.rdbuf();
    return FromBytes(data.str());
}

std::shared_ptr<TPicture> TPicture::FromPixels(int width, int height, const std::vector<std::uint32_t>& argb) {
    // The picture is built first because its constructor refuses non-positive sizes, which would
    // break the size_t product in the next check.
    auto p = std::make_shared<TPicture>(width, height);
    if (argb.size() < static_cast<size_t>(width) * height) throw EReportError("Too few pixels for the picture size");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = argb[static_cast<size_t>(y) * width + x];
            PutPixel(*p, x, y, Premultiply(v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        }
    return p;
}

std::string TPicture::ToPng() const {
    // A default-constructed picture has no pixels to encode.
    if (width_ == 0) throw EReportError("Empty picture");
    return detail::DrawBackend().EncodePng(*this);
}

}  // namespace report

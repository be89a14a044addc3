// Basic drawing vocabulary of the report layer: length units and their
// conversion to points, colours, fonts (with the mapping of the Windows font
// names to the Liberation families), text alignment, frames, pens and the
// pictures that image printables and bar codes carry.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace report {

class EReportError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Units of a report's geometry. Printable and band positions are kept in the
// report's units; page sizes and margins in millimetres.
enum class TUnits { utMillimeters, utInches, utScreenPixels, utPrinterPoints };

// Screen pixels are design pixels at 96 per inch.
constexpr double ScreenPixelsPerInch = 96.0;
constexpr double PointsPerInch = 72.0;
constexpr double MillimetersPerInch = 25.4;

double ToPoints(double value, TUnits units);
double FromPoints(double points, TUnits units);
inline double MmToPoints(double mm) { return mm * PointsPerInch / MillimetersPerInch; }
inline double PointsToMm(double pt) { return pt * MillimetersPerInch / PointsPerInch; }

// 0x00RRGGBB.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clNavy = 0x000080;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clBlue = 0x0000FF;

struct TFont {
    std::string Name = "Arial";
    double Size = 10;   // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clBlack;
    bool FixedPitch = false;  // asks for the monospaced family whatever the name

    bool operator==(const TFont&) const = default;
};

// The installed family that stands in for a font name: Liberation Sans for
// Arial (and other sans faces), Liberation Mono for Courier-like names or a
// fixed pitch, Liberation Serif for Times-like names.
std::string ResolveFontFamily(const TFont& font);
// The families a font's texts are drawn with, as a list: its stand-in first,
// then the Noto CJK face of the same kind for the characters the Liberation
// faces lack (the Chinese, Japanese and Korean texts a product may store).
std::string FontFamilyList(const TFont& font);

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

// Which edges of a printable's box carry a line.
struct TFrame {
    bool DrawLeft = false;
    bool DrawTop = false;
    bool DrawRight = false;
    bool DrawBottom = false;
    double Width = 1;     // design pixels (1/96 inch), whatever the report's units
    TColor Color = clBlack;

    bool Any() const { return DrawLeft || DrawTop || DrawRight || DrawBottom; }
    void All(bool on = true) { DrawLeft = DrawTop = DrawRight = DrawBottom = on; }
};

enum class TPenStyle { psSolid, psDot, psDash, psClear };
using enum TPenStyle;

struct TPen {
    TColor Color = clBlack;
    double Width = 1;     // design pixels (1/96 inch)
    TPenStyle Style = psSolid;
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsClear;
};

// A decoded raster picture (premultiplied ARGB32 rows, as cairo keeps them).
// Pictures are shared between the printable that holds one and the drawn
// pages that show it, hence the shared_ptr handles below.
class TPicture {
public:
    TPicture() = default;
    // A transparent picture of that size; raises EReportError for a size
    // that is not positive or beyond 30000 pixels.
    TPicture(int width, int height);

    // Decodes PNG, JPEG or BMP bytes (told by their signature); raises
    // EReportError for other or damaged data.
    static std::shared_ptr<TPicture> FromBytes(const std::string& bytes);
    static std::shared_ptr<TPicture> FromFile(const std::string& path);
    // Straight (not premultiplied) 0xAARRGGBB pixels, row by row.
    static std::shared_ptr<TPicture> FromPixels(int width, int height, const std::vector<std::uint32_t>& argb);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    const unsigned char* Data() const { return data_.data(); }
    unsigned char* Bits() { return data_.data(); }
    // 0xAARRGGBB of one pixel, not premultiplied.
    std::uint32_t Pixel(int x, int y) const;
    // PNG bytes of the picture.
    std::string ToPng() const;

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<unsigned char> data_;
};
using TPictureRef = std::shared_ptr<const TPicture>;

// Kind of picture bytes by signature: "PNG", "JPEG", "BMP", "GIF" or "".
std::string PictureFormat(const std::string& bytes);

}  // namespace report

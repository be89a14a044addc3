// One-bit picture used for the bar image of a bank slip: black or white
// pixels, written as PBM or PNG. Kept here until the UI layer offers an image
// class of its own; it has no dependency on the rest of the component.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A monochrome bitmap (the 1-bit pixel format of a platform bitmap). New
// pixels are white; Pixel(x, y) is true for black.
class TMonoBitmap {
public:
    TMonoBitmap() = default;
    TMonoBitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Resizes the picture; every pixel becomes white.
    void SetSize(int width, int height);

    bool Pixel(int x, int y) const;
    void SetPixel(int x, int y, bool black);
    // Colours the column x from row top to row bottom (both included).
    void VerticalLine(int x, int top, int bottom, bool black);

    // Rows as 8-bit luminance (0 black, 255 white), for readers and renderers.
    std::vector<std::uint8_t> ToLuminance() const;

    // Both writers replace the file whole (temporary name, then rename); they
    // raise an rtl::Exception when the file cannot be written, leaving any
    // file of that name as it was.
    void SaveToPBM(const std::string& fileName) const;
    // PNG needs a picture of at least 1 x 1 pixel.
    void SaveToPNG(const std::string& fileName) const;

    bool operator==(const TMonoBitmap&) const = default;

private:
    void Check(int x, int y) const;
    bool WritePng(struct png_struct_def* png, struct png_info_def* info, std::FILE* f,
                  unsigned char* row) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<bool> black_;  // row by row
};

// The one-bit bitmap of the bar image and its PBM and PNG writers (libpng).
// Files are written under a temporary name in the target folder and renamed
// over the target (the report layer's routine), so no one sees half a picture.
#include "bankslip/bsImagem.h"

#include "platform/report/Render.h"
#include "platform/rtl/Exceptions.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Writes the file whole through the report layer's temporary-name-and-rename
// routine; writer gets the open temporary file.
void SaveAtomically(const std::string& fileName, const std::function<void(std::FILE*)>& writer)
{
    report::WriteFileAtomically(fileName, [&](const std::string& tempName) {
        std::FILE* f = std::fopen(tempName.c_str(), "wb");
        if (!f)
            throw rtl::EInOutError("Não foi possível criar o arquivo " + fileName + ": " + std::strerror(errno));
        try {
            writer(f);
        } catch (...) {
            std::fclose(f);
            throw;
        }
        bool falhou = std::ferror(f) != 0;
        if (std::fclose(f) != 0 || falhou)
            throw rtl::EInOutError("Erro ao gravar o arquivo " + fileName + ": " + std::strerror(errno));
    });
}

void PngError(png_structp png, png_const_charp message)
{
    // libpng must not return from here; unwinding through its C frames is
    // avoided by longjmp back to SaveToPNG, which raises the exception.
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message ? message : "erro desconhecido";
    png_longjmp(png, 1);
}

}  // namespace

TMonoBitmap::TMonoBitmap(int width, int height)
{
    SetSize(width, height);
}

void TMonoBitmap::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw rtl::EArgumentError("Tamanho de imagem inválido");
    width_ = width;
    height_ = height;
    black_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
}

void TMonoBitmap::Check(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw rtl::EArgumentError("Ponto fora da imagem (" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

bool TMonoBitmap::Pixel(int x, int y) const
{
    Check(x, y);
    return black_[static_cast<std::size_t>(y) * width_ + x];
}

void TMonoBitmap::SetPixel(int x, int y, bool black)
{
    Check(x, y);
    black_[static_cast<std::size_t>(y) * width_ + x] = black;
}

void TMonoBitmap::VerticalLine(int x, int top, int bottom, bool black)
{
    if (top > bottom) return;
    Check(x, top);
    Check(x, bottom);
    for (int y = top; y <= bottom; ++y)
        black_[static_cast<std::size_t>(y) * width_ + x] = black;
}

std::vector<std::uint8_t> TMonoBitmap::ToLuminance() const
{
    std::vector<std::uint8_t> lum(black_.size());
    for (std::size_t i = 0; i < black_.size(); ++i)
        lum[i] = black_[i] ? 0 : 255;
    return lum;
}

void TMonoBitmap::SaveToPBM(const std::string& fileName) const
{
    SaveAtomically(fileName, [this](std::FILE* f) {
        std::fprintf(f, "P4\n%d %d\n", width_, height_);
        std::vector<unsigned char> row((width_ + 7) / 8);
        for (int y = 0; y < height_; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width_; ++x)
                if (Pixel(x, y)) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), f);
        }
    });
}

void TMonoBitmap::SaveToPNG(const std::string& fileName) const
{
    if (width_ < 1 || height_ < 1)
        throw rtl::EInvalidOperation("Imagem vazia não pode ser gravada em PNG");
    SaveAtomically(fileName, [this, &fileName](std::FILE* f) {
        std::string error;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngError, nullptr);
        if (!png) throw rtl::EInOutError("Erro ao gravar o arquivo " + fileName);
        png_infop info = png_create_info_struct(png);
        std::vector<png_byte> row((width_ + 7) / 8);
        bool ok = info && WritePng(png, info, f, row.data());
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (!ok) throw rtl::EInOutError("Erro ao gravar o arquivo " + fileName + ": " + error);
    });
}

bool TMonoBitmap::WritePng(png_struct* png, png_info* info, std::FILE* f, unsigned char* row) const
{
    // Errors come back here by longjmp (PngError); nothing with a destructor
    // lives in this frame.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, width_, height_, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // In PNG's one-bit greyscale a set bit is white.
    std::size_t bytes = (width_ + 7) / 8;
    for (int y = 0; y < height_; ++y) {
        std::fill(row, row + bytes, 0);
        for (int x = 0; x < width_; ++x)
            if (!black_[static_cast<std::size_t>(y) * width_ + x])
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

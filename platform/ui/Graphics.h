// Pictures and image controls. A picture keeps the bytes of a PNG, JPEG
// or BMP image with its format and size read from the file's header; a
// front end or a report decodes the pixels when it draws them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

enum class TPictureFormat { pfNone, pfPNG, pfJPEG, pfBMP };

class TPicture {
public:
    TPictureFormat Format() const { return format_; }
    bool Empty() const { return format_ == TPictureFormat::pfNone; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Data() const { return data_; }

    // Raise EInvalidGraphic for bytes of no known format (the picture
    // is left as it was) and EInOutError for a file that cannot be read.
    void LoadFromBytes(const std::string& bytes);
    void LoadFromFile(const std::string& fileName);
    // Written through a temporary file and a rename.
    void SaveToFile(const std::string& fileName) const;
    void Assign(const TPicture& other);
    void Clear();

    std::function<void()> OnChange;

private:
    void Changed();
    TPictureFormat format_ = TPictureFormat::pfNone;
    int width_ = 0, height_ = 0;
    std::string data_;
};

class EInvalidGraphic : public rtl::Exception { using Exception::Exception; };

// The format and size in a picture's header; false when not recognised.
bool ReadPictureHeader(const std::string& bytes, TPictureFormat& format, int& width, int& height);

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

private:
    TPicture picture_;
    bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false, autoSize_ = false;
};

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int value) { width_ = value; }
    void SetHeight(int value) { height_ = value; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a copy; returns its index.
    int Add(const TPicture& picture);
    const TPicture& Images(int index) const;
    void Delete(int index);
    void Clear();

private:
    int width_ = 16, height_ = 16;
    std::vector<TPicture> images_;
};

}  // namespace ui

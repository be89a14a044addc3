// Picture bytes, header reading for PNG/JPEG/BMP, image controls.
#include "platform/ui/Graphics.h"

#include "platform/rtl/Files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ui {

namespace {

// Reads the format and size of a picture from its raw bytes and keeps those bytes undecoded in
// TPicture, which TImage and TImageList build on. Loading runs from file to bytes to
// ReadPictureHeader, and the picture's fields are set only once the header is accepted. A change
// of picture ends in OnChange, which TImage hooks to resize itself and to announce a change of its
// own. The byte readers do no bounds checks, so ReadPictureHeader tests the size before it calls
// them.
unsigned Byte(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }
unsigned Be16(const std::string& s, size_t i) { return Byte(s, i) << 8 | Byte(s, i + 1); }
unsigned long Be32(const std::string& s, size_t i) {
    return static_cast<unsigned long>(Be16(s, i)) << 16 | Be16(s, i + 2);
}
// Goes through 32 bits so that the sign survives where long is 64 bits wide: 9C FF FF FF gives
// -100, not 4294967196.
long Le32(const std::string& s, size_t i) {
    unsigned long v = Byte(s, i) | Byte(s, i + 1) << 8 | Byte(s, i + 2) << 16 |
                      static_cast<unsigned long>(Byte(s, i + 3)) << 24;
    return static_cast<long>(static_cast<std::int32_t>(v));
}

}  // namespace

// The outputs are set only on a match; after false they still hold what the caller put there.
bool ReadPictureHeader(const std::string& b, TPictureFormat& format, int& width, int& height) {
    // 24 bytes reach the end of the height: signature 0-7, chunk length 8-11, type 12-15, width
    // 16-19, height 20-23.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
        format = TPictureFormat::pfPNG;
        width = static_cast<int>(Be32(b, 16));
        height = static_cast<int>(Be32(b, 20));
        return true;
    }
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        format = TPictureFormat::pfBMP;
        width = static_cast<int>(Le32(b, 18));
        // A negative height marks rows stored top-down, so -100 is reported as 100.
        long h = Le32(b, 22);
        height = static_cast<int>(h < 0 ? -h : h);
        return true;
    }
    if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) {
        // Walk the segments to the first start-of-frame marker.
        size_t i = 2;
        while (i + 4 <= b.size()) {
            if (Byte(b, i) != 0xFF) return false;
            unsigned marker = Byte(b, i + 1);
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // These markers stand alone with no length field, so just their two bytes are skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            unsigned length = Be16(b, i + 2);
            // C4, C8 and CC lie inside the start-of-frame range but open no frame, so no size is
            // read from them.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > b.size()) return false;
                format = TPictureFormat::pfJPEG;
                height = static_cast<int>(Be16(b, i + 5));
                width = static_cast<int>(Be16(b, i + 7));
                return true;
            }
            // The length counts its own two bytes but not the marker: with i at 2 and a length of
            // 16, the next marker is at 20.
            if (length < 2) return false;
            i += 2 + length;
        }
    }
    return false;
}

void TPicture::Changed() {
    if (OnChange) OnChange();
}

void TPicture::LoadFromBytes(const std::string& bytes) {
    if (bytes.empty()) {
        Clear();
        return;
    }
    // Read into locals first, so a throw leaves the old picture whole.
    TPictureFormat format;
    int width = 0, height = 0;
    if (!ReadPictureHeader(bytes, format, width, height)) throw EInvalidGraphic("Unknown picture file extension");
    format_ = format;
    width_ = width;
    height_ = height;
    data_ = bytes;
    Changed();
}

void TPicture::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw rtl::EInOutError("Cannot open file \"" + fileName + "\"");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromBytes(bytes);
}

void TPicture::SaveToFile(const std::string& fileName) const { rtl::WriteBytesAtomically(fileName, data_); }

// OnChange is not copied: the target keeps its own listener, and that one is told.
void TPicture::Assign(const TPicture& other) {
    format_ = other.format_;
    width_ = other.width_;
    height_ = other.height_;
    data_ = other.data_;
    Changed();
}

void TPicture::Clear() {
    if (Empty() && data_.empty()) return;
    format_ = TPictureFormat::pfNone;
    width_ = height_ = 0;
    data_.clear();
    Changed();
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this] {
        if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
        Changed("Picture");
    };
}

void TImage::SetStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    Changed("Stretch");
}
void TImage::SetCenter(bool value) {
    if (value == center_) return;
    center_ = value;
    Changed("Center");
}
void TImage::SetProportional(bool value) {
    if (value == proportional_) return;
    proportional_ = value;
    Changed("Proportional");
}
void TImage::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed("Transparent");
}
void TImage::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    Changed("AutoSize");
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const TPicture& picture) {
    images_.emplace_back();
    images_.back().Assign(picture);
    Changed("Images");
    return Count() - 1;
}

const TPicture& TImageList::Images(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return images_[static_cast<size_t>(index)];
}

void TImageList::Delete(int index) {
    // Called for its range check alone; a bad index throws before erase can use it.
    Images(index);
    images_.erase(images_.begin() + index);
    Changed("Images");
}

void TImageList::Clear() {
    images_.clear();
    Changed("Images");
}

}  // namespace ui

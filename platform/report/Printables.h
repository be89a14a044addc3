// The printables of a band: texts (label, data text, memo, data memo,
// system data), shapes and rules, images (fixed or from a field), regions
// that group printables, and sub-reports. Geometry is in the report's units
// relative to the band's top-left corner; the layout engine reads the
// properties when the band prints, so BeforePrint events may change them.
#pragma once

#include "platform/report/Graphics.h"
#include "platform/rtl/Strings.h"

#include <functional>
#include <memory>
#include <string>

namespace report {

class TBand;
class TCustomReport;
class TChildReport;
class TPipeline;
class TRegion;

// What every band, printable and report has: a name to be found by, a tag.
class TReportComponent {
public:
    virtual ~TReportComponent();
    std::string Name;
    int Tag = 0;
};

class TPrintable : public TReportComponent {
public:
    ~TPrintable() override;

    double Left = 0, Top = 0, Width = 0, Height = 0;  // report units
    bool Visible = true;
    TFont Font;
    TAlignment Alignment = taLeftJustify;
    bool Transparent = true;   // false: the box is painted with Color
    TColor Color = clWhite;
    TFrame Frame;
    // When set, the printable is placed below that one, keeping the design
    // distance between them (Top minus the other's Top + Height): it moves
    // when the other grows or moves, and takes the other's place (its top)
    // when the other is hidden.
    TPrintable* ShiftRelativeTo = nullptr;
    // Runs just before the printable is laid out, each time its band prints.
    std::function<void(TPrintable&)> OnPrint;

    void SetBounds(double left, double top, double width, double height);
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
    TBand* Band() const { return band_; }
    TRegion* Region() const { return region_; }

private:
    friend class TBand;
    friend class TRegion;
    TBand* band_ = nullptr;
    TRegion* region_ = nullptr;
};

// Base of the printables that show a text.
class TCustomText : public TPrintable {
public:
    bool AutoSize = false;   // the box follows the text (one line per line break); the aligned edge stays
    bool WordWrap = false;   // wrapped at spaces inside the width
    bool Stretch = false;    // the height grows to hold the whole (wrapped) text
    bool Justify = false;    // wrapped lines reach both margins (the last line does not)
    // May replace the text just before it is drawn.
    std::function<void(TCustomText&, std::string& text)> OnGetText;
};

// Labels and system data size themselves to their text unless AutoSize
// is turned off; data texts and memos keep their boxes.
class TLabel : public TCustomText {
public:
    TLabel() { AutoSize = true; }
    std::string Caption;
};

// A field of a pipeline's current row. With a DisplayFormat, numbers are
// formatted with FormatFloat and dates with FormatDateTime; without one the
// field's own display text is shown.
class TDBText : public TCustomText {
public:
    TPipeline* DataPipeline = nullptr;
    std::string DataField;
    std::string DisplayFormat;
};

class TMemo : public TCustomText {
public:
    TMemo() { WordWrap = true; }
    rtl::TStringList Lines;
};

class TDBMemo : public TCustomText {
public:
    TDBMemo() { WordWrap = true; }
    TPipeline* DataPipeline = nullptr;
    std::string DataField;
};

enum class TSysDataKind { sdDate, sdTime, sdDateTime, sdPageNumber, sdPageCount, sdPageOfPages, sdReportTitle };
using enum TSysDataKind;

// Date and time of printing, page number, page count ("n de m" for
// sdPageOfPages), after the prefix Text. DisplayFormat, when given, formats
// the date and time kinds.
class TSysData : public TCustomText {
public:
    TSysData() { AutoSize = true; }
    TSysDataKind Data = sdDateTime;
    std::string Text;
    std::string DisplayFormat;
};

enum class TShapeType { stRectangle, stEllipse, stHorLine, stVertLine, stTopLine, stBottomLine, stLeftLine, stRightLine };
using enum TShapeType;

// Rectangles and rules. stHorLine and stVertLine run through the middle of
// the box; stTopLine and the other edge kinds along that edge.
class TShape : public TPrintable {
public:
    TShapeType Shape = stRectangle;
    TPen Pen;
    TBrush Brush;
};

// Picture placement shared by fixed and data images.
class TCustomImage : public TPrintable {
public:
    bool Stretch = false;              // fills the box
    bool MaintainAspectRatio = false;  // with Stretch: as large as fits, proportions kept
    bool Center = false;               // centred in the box instead of at its top-left
    bool Smooth = true;                // false: scaled by nearest pixel (bar codes)
};

class TImage : public TCustomImage {
public:
    TPictureRef Picture;
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(const std::string& bytes);
    void Clear() { Picture.reset(); }
};

// A picture held in a blob field. Fields whose bytes are no PNG, JPEG or BMP
// (metafiles, icons) print nothing; damaged pictures raise EReportError.
class TDBImage : public TCustomImage {
public:
    TPipeline* DataPipeline = nullptr;
    std::string DataField;
};

// Groups printables of a band: hiding the region hides them, moving it moves
// them (their positions stay band-relative in the design), and the region
// grows with the printables it holds.
class TRegion : public TPrintable {
public:
    TPen Pen{clBlack, 1, psClear};
    TBrush Brush;
    void Add(TPrintable& printable);
    const std::vector<TPrintable*>& Children() const { return children_; }

private:
    friend class TBand;
    std::vector<TPrintable*> children_;
};

// A tick box bound to a field: ticked when the field's text equals
// BooleanTrue ("1" for the yes/no columns, a letter for coded columns),
// clear otherwise (also for a null field or no current row). Drawn as a
// square of the printable's smaller side with a tick inside when ticked.
class TDBCheckBox : public TPrintable {
public:
    TPipeline* DataPipeline = nullptr;
    std::string DataField;
    std::string BooleanTrue = "1";
    TPen Pen;
};

enum class TSubReportType { srChild, srSection };
using enum TSubReportType;

// A report inside a band. A child sub-report prints its rows in place,
// stretching its band and continuing on the next pages as needed; a section
// sub-report starts on a new page and the band continues on a new page.
class TSubReport : public TPrintable {
public:
    TSubReport();
    ~TSubReport() override;
    TSubReportType SubReportType = srChild;
    TChildReport& Report() { return *report_; }
    const TChildReport& Report() const { return *report_; }

private:
    std::unique_ptr<TChildReport> report_;
};

}  // namespace report

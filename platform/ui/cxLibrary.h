// The grid-and-editor pack as a whole: its start and shutdown inside a
// library (dxInitialize / dxFinalize, and the refusal to unload a library
// that never shut it down), the pack's own texts (resource strings), and
// the localizer that replaces them with a translation file's texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Component.h"

namespace ui {

// ---- Library start and shutdown ---------------------------------------------

// A library that uses the pack calls dxInitialize before it creates any of
// the pack's controls and dxFinalize before it is unloaded. An executable
// need not call either.
void dxInitialize();
void dxFinalize();
// dxInitialize ran and dxFinalize has not run since.
bool dxInitialized();
// What the pack answers when the library is about to be unloaded: empty
// when it may go, else the refusal "Need call dxFinalize before free library!".
std::string dxUnloadRefusal();
// Raises rtl::Exception with the refusal when there is one.
void dxCheckUnload();

// ---- The pack's texts ---------------------------------------------------------

// The texts the pack shows by itself, by name; built-in English unless an
// active localizer gives a translation.
namespace cxres {
constexpr const char* GroupByBoxCaption = "scxGridGroupByBoxCaption";
constexpr const char* NoDataInfoText = "scxGridNoDataInfoText";
constexpr const char* DeletingFocusedConfirmationText = "scxGridDeletingFocusedConfirmationText";
constexpr const char* DeletingSelectedConfirmationText = "scxGridDeletingSelectedConfirmationText";
constexpr const char* FilterBoxAllCaption = "scxGridFilterBoxAllCaption";
constexpr const char* FilterBoxBlanksCaption = "scxGridFilterBoxBlanksCaption";
constexpr const char* FilterBoxNonBlanksCaption = "scxGridFilterBoxNonBlanksCaption";
constexpr const char* CheckBoxChecked = "scxEditCheckBoxChecked";
constexpr const char* CheckBoxUnchecked = "scxEditCheckBoxUnchecked";
constexpr const char* InvalidDate = "scxEditInvalidDate";
constexpr const char* InvalidNumber = "scxEditInvalidNumber";
constexpr const char* ValueNotInList = "scxEditValueNotInList";
}  // namespace cxres

// The text of a resource string: the active localizer's translation when
// it has one, else the built-in text; an unknown name gives "".
std::string cxGetResourceString(const std::string& name);
// The built-in texts, by name.
const std::map<std::string, std::string>& cxBuiltInResourceStrings();

class ELocalizerError : public rtl::Exception { using Exception::Exception; };

// The pack's localizer. A translation file is an INI file whose sections
// are languages in file order (the section name is the language's name or
// code); each line of a section is name=text for one resource string.
// Lines beginning with ';' or '#' are comments. The file may be UTF-8 (with
// or without a byte-order mark) or Windows-1252.
class TcxLocalizer : public TComponent {
public:
    explicit TcxLocalizer(TComponent* AOwner);
    ~TcxLocalizer() override;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    // Reads FileName (or the given file); raises ELocalizerError when the
    // file cannot be read or is malformed, leaving what was loaded before.
    void LoadFromFile();
    void LoadFromFile(const std::string& fileName);
    // Reads translation text from memory, with the same rules.
    void LoadFromText(const std::string& text, const std::string& sourceName = "text");

    // Language names (section names) in file order.
    const std::vector<std::string>& Languages() const { return languageNames_; }
    int LanguageCount() const { return static_cast<int>(languageNames_.size()); }
    // The chosen language, counted from 0; -1 when none.
    int LanguageIndex() const { return languageIndex_; }
    void SetLanguageIndex(int index);
    // The active localizer gives the pack its texts. Only one localizer is
    // active at a time: activating one deactivates the previous one.
    bool Active() const { return active_; }
    void SetActive(bool value);

    // The translation of a resource string in the chosen language; false
    // when the language has none (or no language is chosen).
    bool Translate(const std::string& name, std::string& text) const;

private:
    std::string fileName_;
    std::vector<std::string> languageNames_;
    std::vector<std::map<std::string, std::string>> languages_;
    int languageIndex_ = -1;
    bool active_ = false;
};

// The localizer that is active now, or nullptr.
TcxLocalizer* cxActiveLocalizer();

}  // namespace ui

// The pack's start and shutdown state, its built-in texts and the
// localizer that reads translation files.
#include "platform/ui/cxLibrary.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Text.h"

namespace ui {

namespace {

// Holds the pack's shared state, a start flag and a pointer to the active localizer, and answers
// text lookups from it. A lookup by name asks the active localizer first and falls back to the
// built-in table, so a partial translation still gives usable texts. The localizer parses a
// translation file into local lists and swaps them in only when the whole text is sound. Load
// first and choose the language afterwards, because an index is checked against the languages
// loaded at that moment. The start flag and the localizer do not affect each other.
bool initialized = false;
TcxLocalizer* activeLocalizer = nullptr;

}  // namespace

void dxInitialize() { initialized = true; }
void dxFinalize() { initialized = false; }
bool dxInitialized() { return initialized; }

std::string dxUnloadRefusal() { return initialized ? "Need call dxFinalize before free library!" : std::string(); }

// Throws only while the flag is set, so dxFinalize must run before this check; a library that
// never called dxInitialize passes.
void dxCheckUnload() {
    std::string refusal = dxUnloadRefusal();
    if (!refusal.empty()) throw rtl::Exception(refusal);
}

const std::map<std::string, std::string>& cxBuiltInResourceStrings() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::map<std::string, std::string> texts = {
        {cxres::GroupByBoxCaption, "Drag a column header here to group by that column"},
        {cxres::NoDataInfoText, "<No data to display>"},
        {cxres::DeletingFocusedConfirmationText, "Delete record?"},
        {cxres::DeletingSelectedConfirmationText, "Delete all selected records?"},
        {cxres::FilterBoxAllCaption, "(All)"},
        {cxres::FilterBoxBlanksCaption, "(Blanks)"},
        {cxres::FilterBoxNonBlanksCaption, "(NonBlanks)"},
        {cxres::CheckBoxChecked, "True"},
        {cxres::CheckBoxUnchecked, "False"},
        {cxres::InvalidDate, "Invalid date"},
        {cxres::InvalidNumber, "Invalid number"},
        {cxres::ValueNotInList, "The value is not in the list"},
    };
    return texts;
}

std::string cxGetResourceString(const std::string& name) {
    std::string text;
    // An empty translation counts as found: a line "name=" gives "" here, not the built-in text.
    if (activeLocalizer && activeLocalizer->Translate(name, text)) return text;
    const auto& builtIn = cxBuiltInResourceStrings();
    auto it = builtIn.find(name);
    return it == builtIn.end() ? std::string() : it->second;
}

TcxLocalizer* cxActiveLocalizer() { return activeLocalizer; }

// ---- TcxLocalizer -------------------------------------------------------------

TcxLocalizer::TcxLocalizer(TComponent* AOwner) : TComponent(AOwner) {}

TcxLocalizer::~TcxLocalizer() {
    // The pointer does not own the localizer, so it must be cleared here or the next lookup would
    // call a destroyed object. Destroying an inactive localizer leaves the active one in place.
    if (activeLocalizer == this) activeLocalizer = nullptr;
}

void TcxLocalizer::LoadFromFile() { LoadFromFile(fileName_); }

void TcxLocalizer::LoadFromFile(const std::string& fileName) {
    std::error_code error;
    // The error_code form makes a failing path test return false instead of throwing a filesystem
    // error, so callers see ELocalizerError. A directory is refused here too.
    if (!std::filesystem::is_regular_file(fileName, error))
        throw ELocalizerError("Cannot open translation file \"" + fileName + "\"");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw ELocalizerError("Cannot open translation file \"" + fileName + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw ELocalizerError("Cannot read translation file \"" + fileName + "\"");
    // Parsing comes before the name is stored: if it throws, FileName still names the earlier
    // file.
    LoadFromText(bytes.str(), fileName);
    fileName_ = fileName;
}

void TcxLocalizer::LoadFromText(const std::string& source, const std::string& sourceName) {
    std::string text = source;
    // Left in place, the mark would stand before the first '[' and that section line would not be
    // recognised.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Plain ASCII is valid UTF-8 and passes unchanged. A lone accented byte such as E9 followed by
    // a letter is not, so the whole text is then converted from Windows-1252.
    if (!rtl::IsValidUtf8(text)) text = rtl::Cp1252ToUtf8(text);

    std::vector<std::string> names;
    std::vector<std::map<std::string, std::string>> languages;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw ELocalizerError("Malformed translation file \"" + sourceName + "\", line " + std::to_string(number) +
                              ": " + why);
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted as well, so the number in an error message matches
        // what a text editor shows.
        ++number;
        // getline removes only the line feed; without this, a file with CR LF endings would leave
        // a carriage return at the end of each text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = rtl::Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']') fail("the section name is not closed");
            std::string name = rtl::Trim(trimmed.substr(1, trimmed.size() - 2));
            if (name.empty()) fail("the section has no name");
            // Both lists grow together, so one index finds a language's name and its texts. A
            // repeated section name starts another language; it is not merged with the first.
            names.push_back(name);
            languages.emplace_back();
            continue;
        }
        if (languages.empty()) fail("a text stands before the first language section");
        // The untrimmed line is split at its first '=', which keeps spaces and further '=' signs
        // in the text: "a = b=c" gives the name "a" and the text " b=c". A name repeated within a
        // section takes the last text.
        size_t eq = line.find('=');
        if (eq == std::string::npos) fail("the line has no '='");
        std::string key = rtl::Trim(line.substr(0, eq));
        if (key.empty()) fail("the line has no name before '='");
        languages.back()[key] = line.substr(eq + 1);
    }
    languageNames_ = std::move(names);
    languages_ = std::move(languages);
    // The choice is kept by position, not by language name. With index 2 and a new file of two
    // languages, it falls back to -1.
    if (languageIndex_ >= LanguageCount()) languageIndex_ = -1;
}

void TcxLocalizer::SetLanguageIndex(int index) {
    languageIndex_ = index >= 0 && index < LanguageCount() ? index : -1;
}

void TcxLocalizer::SetActive(bool value) {
    if (value == active_) return;
    if (value) {
        // The earlier localizer loses its flag before the pointer moves, so two localizers never
        // both report being active.
        if (activeLocalizer && activeLocalizer != this) activeLocalizer->active_ = false;
        activeLocalizer = this;
    } else if (activeLocalizer == this) {
        activeLocalizer = nullptr;
    }
    active_ = value;
    Changed("Active");
}

// Writes text only on success; on false the caller's string is untouched. Names are matched
// exactly, including case.
bool TcxLocalizer::Translate(const std::string& name, std::string& text) const {
    if (languageIndex_ < 0 || languageIndex_ >= LanguageCount()) return false;
    const auto& language = languages_[static_cast<size_t>(languageIndex_)];
    auto it = language.find(name);
    if (it == language.end()) return false;
    text = it->second;
    return true;
}

}  // namespace ui

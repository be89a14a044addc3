// Shortcut texts and colour resolution.
#include "platform/ui/Types.h"

#include "platform/rtl/Text.h"

namespace ui {

namespace {

struct KeyName {
    Word Key;
    const char* Name;
};
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},
    {VK_HOME, "Home"},  {VK_LEFT, "Left"},  {VK_UP, "Up"},       {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},  {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// Letters and digits need no table entry because their key codes equal their ASCII characters. Key
// 114 gives "F3", as 114 - 112 + 1 is 3. An empty result means the key has no name.
std::string KeyText(Word key) {
    for (const auto& k : kKeyNames)
        if (k.Key == key) return k.Name;
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    return {};
}

// Reverse of KeyText, ignoring case and also taking a few longer spellings. 0 means that no key
// was recognised.
Word TextKey(const std::string& text) {
    for (const auto& k : kKeyNames)
        if (rtl::SameText(text, k.Name)) return k.Key;
    if (rtl::SameText(text, "Return")) return VK_RETURN;
    if (rtl::SameText(text, "Escape")) return VK_ESCAPE;
    if (rtl::SameText(text, "Insert")) return VK_INSERT;
    if (rtl::SameText(text, "Delete")) return VK_DELETE;
    // A lone "F" is too short for this branch and goes on to the letter keys below. "F12" gives n
    // = 12 and so 112 + 12 - 1 = 123.
    if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
        int n = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return 0;
            n = n * 10 + (text[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Word>(VK_F1 + n - 1);
        return 0;
    }
    if (text.size() == 1) {
        char c = text[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<Word>(c);
    }
    return 0;
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
    // The modifier bits share the 16-bit value with the key, so a key that does not fit the low
    // byte is refused. Ctrl+S is 0x53 | 0x4000 = 0x4053.
    if (key == 0 || (key & 0xFF00)) return 0;
    TShortCut sc = key;
    if (shift & ssShift) sc |= scShift;
    if (shift & ssCtrl) sc |= scCtrl;
    if (shift & ssAlt) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
}

std::string ShortCutToText(TShortCut shortCut) {
    std::string name = KeyText(shortCut & 0xFF);
    // Modifiers without a named key give no text at all, not a dangling "Ctrl+".
    if (name.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
    TShiftState shift = 0;
    std::string rest = text;
    // Modifiers are taken in whatever order they come, so "Alt+Ctrl+Del" is understood, though
    // ShortCutToText writes it back as "Ctrl+Alt+Del".
    for (;;) {
        if (rtl::StartsText("Shift+", rest)) { shift |= ssShift; rest = rest.substr(6); }
        else if (rtl::StartsText("Ctrl+", rest)) { shift |= ssCtrl; rest = rest.substr(5); }
        else if (rtl::StartsText("Alt+", rest)) { shift |= ssAlt; rest = rest.substr(4); }
        else break;
    }
    Word key = TextKey(rest);
    return key ? ShortCut(key, shift) : 0;
}

TColor ColorToRGB(TColor color) {
    // This has to come before the masking below, which would turn clDefault (0x20000000) into 0,
    // black.
    if (color == clNone || color == clDefault) return clWhite;
    // System colours are negative as TColor, hence the unsigned comparison of the high byte.
    if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0xFF000000u) return color & 0xFFFFFF;
    switch (color & 0xFF) {
    case 4: return 0xF0F0F0;    // menu
    case 5: return 0xFFFFFF;    // window
    case 6: case 7: case 8: case 18: return 0x000000;   // frames and texts
    case 13: return 0xD77800;   // highlight
    case 14: return 0xFFFFFF;
    case 15: return 0xF0F0F0;   // button face
    case 16: return 0xA0A0A0;
    case 17: return 0x6D6D6D;
    case 24: return 0xE1FFFF;
    // Indexes without an entry above, such as clScrollBar's 0, come out silver.
    default: return 0xC0C0C0;
    }
}

}  // namespace ui

// Pango layouts for report texts (in the drawing backend): one context per
// thread on a cairo font map of its own, at 72 units per inch with hinting
// off, so that text metrics are the same on a PDF page, on a PNG page at any
// resolution and in the layout.
#include "platform/report/cairo/PangoText.h"

#include <charconv>
#include <memory>
#include <unordered_map>

namespace report {
namespace detail {

namespace {

// Builds pango layouts and reads sizes and lines off them. SharedLayout serves measuring and
// drawing: it makes a key of text and style, answers from the thread's cache when it can and
// otherwise has MakeLayout build the layout on the thread's context. LayoutExtent and LayoutLines
// only read the layout they get. Context and cache are both thread_local, so threads share no
// layouts and need no lock.
struct SharedContext {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    SharedContext() {
        map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        // With 72 units per inch one unit is one point, so layout sizes need only the division by
        // PANGO_SCALE.
        pango_cairo_context_set_resolution(context, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        // Pango rounds glyph positions to whole units by default, which here are whole points and
        // would show once a page is scaled up.
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    ~SharedContext() {
        g_object_unref(context);
        g_object_unref(map);
    }
};

PangoContext* Context() {
    // Made on the thread's first use. Layouts hold their own reference to the context, so those
    // still cached when the thread ends keep it alive until they go.
    thread_local SharedContext shared;
    return shared.context;
}

}  // namespace

std::string NormalizeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the second half of a pair, so that it counts as one break: "a\r\nb\rc" becomes
            // "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

PangoLayout* MakeLayout(const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_layout_new(Context());
    PangoFontDescription* desc = pango_font_description_new();
    const std::string family = FontFamilyList(*style.Font);
    pango_font_description_set_family(desc, family.c_str());
    // Pango takes sizes in 1024ths of a point; adding 0.5 rounds to the nearest, so 8.7 points, or
    // 8908.8, becomes 8909.
    pango_font_description_set_size(desc, static_cast<gint>(style.Font->Size * PANGO_SCALE + 0.5));
    pango_font_description_set_weight(desc, style.Font->Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, style.Font->Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    // The layout keeps a copy of the description.
    pango_font_description_free(desc);
    if (style.Font->Underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    // LayoutKey repeats this condition for its width; the two must change together, or texts laid
    // out differently could share an entry.
    if (style.WordWrap && style.WidthPt > 0) {
        pango_layout_set_width(layout, static_cast<int>(style.WidthPt * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(layout, style.Justify);
    } else {
        pango_layout_set_width(layout, -1);
    }
    switch (style.Alignment) {
    case taLeftJustify: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case taRightJustify: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case taCenter: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    }
    // Byte positions that pango reports refer to this cleaned text and not to the caller's string.
    const std::string clean = NormalizeLineBreaks(text);
    pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
    return layout;
}

namespace {

// What decides a layout's shape: the text, the font but its colour, the
// width when wrapping, the alignment and justification.
std::string LayoutKey(const std::string& text, const TextStyle& style) {
    // Whatever MakeLayout reads from the style must be part of the key. The colour may stay out
    // because Draw sets it on the cairo context.
    const TFont& f = *style.Font;
    std::string key;
    key.reserve(text.size() + f.Name.size() + 48);
    // The zero byte keeps the parts apart: "ab" with font "c" would otherwise match "a" with font
    // "bc".
    key.append(text).push_back('\0');
    key.append(f.Name).push_back('\0');
    char buf[96];
    // A width that MakeLayout ignores becomes -1, so an unwrapped text has one entry whatever box
    // it is measured for.
    const double width = style.WordWrap && style.WidthPt > 0 ? style.WidthPt : -1;
    // to_chars: the same key whatever the process's locale.
    char* p = std::to_chars(buf, buf + 32, f.Size).ptr;
    *p++ = '|';
    for (bool b : {f.Bold, f.Italic, f.Underline, f.FixedPitch}) *p++ = b ? '1' : '0';
    *p++ = '|';
    p = std::to_chars(p, p + 32, width).ptr;
    *p++ = '|';
    *p++ = style.WordWrap ? '1' : '0';
    *p++ = style.Justify ? '1' : '0';
    *p++ = '|';
    p = std::to_chars(p, buf + sizeof buf, static_cast<int>(style.Alignment)).ptr;
    // A bold 10-point text wrapped at 200 and not justified ends in "10|1000|200|10|" and the
    // number of its alignment.
    key.append(buf, p);
    return key;
}

struct LayoutCache {
    // Counts entries, not bytes.
    static constexpr size_t Capacity = 1024;
    std::unordered_map<std::string, TLayoutRef> entries;
};

}  // namespace

TLayoutRef SharedLayout(const std::string& text, const TextStyle& style) {
    thread_local LayoutCache cache;
    std::string key = LayoutKey(text, style);
    if (auto it = cache.entries.find(key); it != cache.entries.end()) return it->second;
    // A bounded cache: when full it starts again, the layouts in use stay
    // alive through their references.
    if (cache.entries.size() >= LayoutCache::Capacity) cache.entries.clear();
    // Adopts the reference that MakeLayout returns; the copy stored in the cache adds a second
    // one, so clearing the cache leaves the caller's layout alive.
    TLayoutRef made(MakeLayout(text, style));
    cache.entries.emplace(std::move(key), made);
    return made;
}

TTextExtent LayoutExtent(const std::string& text, const TFont& font, double widthPt, bool wordWrap) {
    TextStyle style{&font, widthPt, wordWrap};
    const TLayoutRef ref = SharedLayout(text, style);
    PangoRectangle logical;
    pango_layout_get_extents(ref.get(), nullptr, &logical);
    TTextExtent e;
    e.Width = static_cast<double>(logical.width) / PANGO_SCALE;
    e.Height = static_cast<double>(logical.height) / PANGO_SCALE;
    e.LineCount = pango_layout_get_line_count(ref.get());
    return e;
}

std::vector<std::string> LayoutLines(const std::string& text, const TFont& font, double widthPt, bool wordWrap) {
    TextStyle style{&font, widthPt, wordWrap};
    const TLayoutRef ref = SharedLayout(text, style);
    // Lines hold byte offsets into the layout's own text, so they are cut from that.
    const char* base = pango_layout_get_text(ref.get());
    std::vector<std::string> lines;
    // The readonly call suits a shared layout: the plain one assumes that the caller may change
    // the lines and makes pango drop what it has cached.
    for (GSList* l = pango_layout_get_lines_readonly(ref.get()); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        std::string s(base + line->start_index, static_cast<size_t>(line->length));
        while (!s.empty() && (s.back() == '\n')) s.pop_back();
        lines.push_back(std::move(s));
    }
    return lines;
}

}  // namespace detail
}  // namespace report

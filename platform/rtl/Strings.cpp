// TStrings / TStringList: line storage, joined text forms, name=value
// access, sorting and duplicate control.
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

namespace rtl {

// Text puts this after every line and reserves one byte per line for it; SetText looks for the LF
// and CR characters itself and does not read this constant.
const char* const sLineBreak = "\n";

namespace {

[[noreturn]] void ListIndexError(int index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool IsBlankOrControl(char c) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative there and count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

// ---- TStrings --------------------------------------------------------------

TStrings::~TStrings() {
    for (auto& item : items_) ReleaseObject(item.Object);
}

// Empty hooks for a list without events. They are called during an update too; TStringList's
// overrides look at UpdateCount and stay silent until the outermost update ends.
void TStrings::Changed() {}

void TStrings::Changing() {}

void TStrings::ReleaseObject(TObject*) {}

// IndexOf, IndexOfName, Sort and Find all compare through here, so Find's binary search goes by
// the same order that Sort made.
int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
    return CaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStrings::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
}

// Does no check of its own: index must lie in 0..Count(), which the callers ensure by a check, by
// taking Count() or by taking the place from Find.
void TStrings::InsertItem(int index, const std::string& s, TObject* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStrings::InsertItem(int index, std::string&& s, TObject* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{std::move(s), object});
    Changed();
}

// s is a named variable here and so is copied. Going through the virtual AddObject lets a list
// with its own AddObject see each line of SetText.
int TStrings::AddLine(std::string&& s) { return AddObject(s, nullptr); }

const std::string& TStrings::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].S;
}

void TStrings::Put(int index, const std::string& s) {
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].S = s;
    Changed();
}

TObject* TStrings::Objects(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].Object;
}

void TStrings::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].Object = object;
    Changed();
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    int index = Count();
    InsertItem(index, s, object);
    return index;
}

void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    // Copy first: other may be this list.
    std::vector<Item> copy = other.items_;
    // Each line goes through the virtual AddObject, so a sorted list puts it in its place and
    // applies Duplicates. Only the object pointers are copied, not the objects.
    for (auto& item : copy) AddObject(item.S, item.Object);
    EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& lines) {
    BeginUpdate();
    for (auto& line : lines) Add(line);
    EndUpdate();
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    // Unlike CheckIndex this admits index == Count(), which appends.
    if (index < 0 || index > Count()) ListIndexError(index);
    InsertItem(index, s, object);
}

void TStrings::Delete(int index) {
    CheckIndex(index);
    Changing();
    TObject* object = items_[static_cast<std::size_t>(index)].Object;
    // The line leaves the list before its object is released, so an object's destructor that looks
    // at the list no longer finds itself there.
    items_.erase(items_.begin() + index);
    ReleaseObject(object);
    Changed();
}

void TStrings::Clear() {
    // Clearing an empty list raises no change events.
    if (items_.empty()) return;
    Changing();
    std::vector<Item> old;
    // The lines are swapped out first, so the list is already empty while the objects are being
    // released.
    old.swap(items_);
    for (auto& item : old) ReleaseObject(item.Object);
    Changed();
}

void TStrings::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
    Changed();
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    Item item = std::move(items_[static_cast<std::size_t>(curIndex)]);
    items_.erase(items_.begin() + curIndex);
    // newIndex is the line's final position, counted after the removal: with a, b, c, d, Move(0,
    // 2) erases a, leaving b, c, d, and inserts at 2, giving b, c, a, d. Since newIndex was below
    // the old Count(), it is at most the end of the shortened list.
    items_.insert(items_.begin() + newIndex, std::move(item));
    Changed();
}

void TStrings::Assign(const TStrings& source) {
    // Without this, Clear would empty the source before it is copied.
    if (&source == this) return;
    BeginUpdate();
    Clear();
    Delimiter = source.Delimiter;
    QuoteChar = source.QuoteChar;
    NameValueSeparator = source.NameValueSeparator;
    StrictDelimiter = source.StrictDelimiter;
    AddStrings(source);
    EndUpdate();
}

int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<std::size_t>(i)].S, s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<std::size_t>(i)].S;
        // The first separator ends the name, so "a=b=c" has the name "a" and the value "b=c". A
        // line without a separator is passed over, even if the whole line equals name.
        auto p = s.find(NameValueSeparator);
        if (p != std::string::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].Object == object) return i;
    return -1;
}

// The last line gets a break too: a, b becomes "a\nb\n". SetText adds no empty line for a final
// break, so that text splits into two lines again.
std::string TStrings::Text() const {
    std::size_t size = 0;
    for (auto& item : items_) size += item.S.size() + 1;
    std::string out;
    out.reserve(size);
    for (auto& item : items_) {
        out += item.S;
        out += sLineBreak;
    }
    return out;
}

void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    Clear();
    // Lines end at LF, CR or CR LF; each kind of break is found by memchr
    // (long texts, such as a print's statements, have hundreds of lines).
    const std::size_t n = text.size();
    // Position of the next c at or after from, or n when there is none. from may equal n, which
    // searches zero bytes.
    auto next = [&](char c, std::size_t from) {
        const void* p = std::memchr(text.data() + from, c, n - from);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : n;
    };
    std::size_t lf = next('\n', 0), cr = next('\r', 0);
    // Room for a line per LF at once (a text's lines are usually LF's).
    std::size_t lines = 1;
    for (std::size_t at = lf; at < n; at = next('\n', at + 1)) ++lines;
    items_.reserve(items_.size() + lines);
    std::size_t i = 0;
    while (i < n) {
        std::size_t start = i;
        // lf and cr hold the next break of each kind and are searched again only once i has passed
        // them, so the text is not rescanned for every line. A kind that no longer occurs stays at
        // n and costs nothing more.
        if (lf < i) lf = next('\n', i);
        if (cr < i) cr = next('\r', i);
        i = std::min(lf, cr);
        AddLine(text.substr(start, i - start));
        // CR followed by LF is one break, so both are skipped. In "a\r\nb" the line "a" ends at 1
        // and i goes on to 3; in "a\n\nb" only one LF is skipped, and the second ends an empty
        // line.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const {
    // A single empty line is written as two quote chars, since an empty result would read back as
    // no lines at all.
    if (Count() == 1 && items_[0].S.empty()) return std::string(2, QuoteChar);
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<std::size_t>(i)].S;
        bool quote = std::any_of(s.begin(), s.end(), [&](char c) {
            return c == '\0' || c == QuoteChar || c == Delimiter ||
                   (!StrictDelimiter && IsBlankOrControl(c));
        });
        if (i > 0) out += Delimiter;
        out += quote ? AnsiQuotedStr(s, QuoteChar) : s;
    }
    return out;
}

void TStrings::SetDelimitedText(const std::string& text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Blanks around a delimiter belong to the separator: "a , b" gives two items, as "a b" does.
    // With StrictDelimiter this does nothing and blanks stay part of the items.
    auto skipBlanks = [&] {
        if (!StrictDelimiter)
            while (i < n && text[i] != '\0' && IsBlankOrControl(text[i])) ++i;
    };
    skipBlanks();
    // With the default settings, the text a, "b ""c""", gives three items: a, then b "c", then an
    // empty one for the delimiter at the end. A quoted item without a closing quote runs to the
    // end of the text.
    while (i < n) {
        std::string item;
        if (text[i] == QuoteChar) {
            // Quoted item: doubled quotes stand for one; ends at the closing quote.
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            std::size_t start = i;
            while (i < n && text[i] != Delimiter &&
                   (StrictDelimiter || !IsBlankOrControl(text[i])))
                ++i;
            item = text.substr(start, i - start);
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == Delimiter) {
            // A delimiter as the last character has an empty item after it, which the loop would
            // not reach because i is then n.
            if (i + 1 == n) Add("");
            ++i;
            skipBlanks();
        }
    }
    EndUpdate();
}

// The copy has the default delimiter, quote char and blank handling, whatever this list is set to.
// It is unsorted, so the order stays, and does not own objects, so its destructor leaves this
// list's objects alone.
std::string TStrings::CommaText() const {
    TStringList copy;
    copy.AddStrings(*this);
    return copy.DelimitedText();
}

void TStrings::SetCommaText(const std::string& text) {
    char delimiter = Delimiter, quote = QuoteChar;
    bool strict = StrictDelimiter;
    Delimiter = ',';
    QuoteChar = '"';
    StrictDelimiter = false;
    // SetDelimitedText reads its settings from the members, so they are replaced for the call.
    // Adding can throw, for one on a sorted list with dupError, and the list's own settings must
    // come back then too.
    try {
        SetDelimitedText(text);
    } catch (...) {
        Delimiter = delimiter;
        QuoteChar = quote;
        StrictDelimiter = strict;
        throw;
    }
    Delimiter = delimiter;
    QuoteChar = quote;
    StrictDelimiter = strict;
}

std::string TStrings::Names(int index) const {
    const std::string& s = Strings(index);
    auto p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    auto p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// The result is "" both for a missing name and for a line such as "a="; IndexOfName tells them
// apart.
std::string TStrings::Values(const std::string& name) const {
    int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    std::string line = name + NameValueSeparator + value;
    if (index < 0)
        Add(line);
    else
        Put(index, line);
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (auto& item : items_) out.push_back(item.S);
    return out;
}

void TStrings::BeginUpdate() {
    // Changing must come before the count goes up, and in EndUpdate Changed after it has come
    // down, because TStringList raises its events only at a count of zero. Nested updates thus
    // give one pair of events, from the outermost.
    if (updateCount_ == 0) Changing();
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // A call without a matching BeginUpdate does nothing, so the count never goes below zero.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

// ---- TStringList -------------------------------------------------------------

TStringList::~TStringList() {
    // Free owned objects here, while ReleaseObject still dispatches to this class.
    for (auto& item : items_) ReleaseObject(item.Object);
    // Leaves the base destructor, which walks items_ as well, nothing to visit.
    items_.clear();
}

void TStringList::ReleaseObject(TObject* object) {
    if (OwnsObjects) delete object;
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(*this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(*this);
}

int TStringList::AddLine(std::string&& s) {
    // A sorted list needs AddObject to find the place and apply Duplicates. An unsorted one
    // appends directly, which spares copying the text.
    if (sorted_) return AddObject(s, nullptr);
    const int index = Count();
    InsertItem(index, std::move(s), nullptr);
    return index;
}

int TStringList::AddObject(const std::string& s, TObject* object) {
    if (!sorted_) return TStrings::AddObject(s, object);
    int index;
    if (Find(s, index)) {
        if (Duplicates == TDuplicates::dupIgnore) {
            // The line is not added; an owned object would be lost, so free it.
            if (object != nullptr && object != items_[static_cast<std::size_t>(index)].Object)
                ReleaseObject(object);
            return index;
        }
        if (Duplicates == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    // With dupAccept, index is that of the first equal line, so the new line goes before its
    // equals.
    InsertItem(index, s, object);
    return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    TStrings::InsertObject(index, s, object);
}

void TStringList::Put(int index, const std::string& s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    TStrings::Put(index, s);
}

void TStringList::Delete(int index) { TStrings::Delete(index); }

void TStringList::Clear() { TStrings::Clear(); }

int TStringList::IndexOf(const std::string& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // The flag is set only after the lines are in order, since Find relies on that order.
    // Switching it off leaves the lines where they are.
    if (sorted) Sort();
    sorted_ = sorted;
}

// Searching b in a, c: mid 0 is less, so lo becomes 1; mid 1 is greater, so hi becomes 0; the loop
// ends with index 1, where b belongs.
bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[static_cast<std::size_t>(mid)].S, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With duplicates accepted, the first of equal lines.
                if (Duplicates != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.items_[static_cast<std::size_t>(a)].S,
                                   list.items_[static_cast<std::size_t>(b)].S);
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    if (Count() < 2) return;
    Changing();
    // Sort indices against the unchanged list, then rebuild.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Equal lines keep their order. compare gets positions in the old list, so no line may move
    // until the sort is done: c, a, b gives the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
    items_ = std::move(sorted);
    Changed();
}

}  // namespace rtl

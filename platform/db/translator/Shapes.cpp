// Translations shared by texts of one shape (see Shapes.h).
#include "platform/db/translator/Shapes.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>

#include "platform/db/translator/Ast.h"

namespace db::ora {

namespace {

constexpr char kBlank = '\x01';       // stands for a run of digits in a shape
constexpr size_t kSeenSlots = 1024;   // texts or shapes recalled by hash (the last ones met)
constexpr size_t kMostShapes = 1000;  // past this the shapes are forgotten and made again
constexpr size_t kLongestText = 16384;  // longer texts (rarely composed at run time) get no shape

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every field of a translation takes part in the check of a new shape (the
// size is that of the 64-bit GNU library, the one this is built with).
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(Translation) == 344, "a field was added to Translation: compare it in Same() too, then update this size");
#endif

bool Same(const Translation& a, const Translation& b) {
    return a.StmtKind == b.StmtKind && a.Sql == b.Sql && a.DdlSql == b.DdlSql && a.Params == b.Params &&
           a.ParamSpelling == b.ParamSpelling && a.Visible == b.Visible && a.OutParams == b.OutParams &&
           a.ColumnTypes == b.ColumnTypes && a.Target == b.Target && a.TargetsSide == b.TargetsSide &&
           a.NoOpRows == b.NoOpRows && a.SeqStart == b.SeqStart && a.SeqIncrement == b.SeqIncrement &&
           a.AtMostOneRow == b.AtMostOneRow && a.View == b.View &&
           a.Block.empty() && b.Block.empty();
}

}  // namespace

bool ShapeCache::ShapeOf(const std::string& sql) {
    runs_.clear();
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n;) {
        const char c = sql[i];
        if (c == kBlank) return false;
        if (!IsDigit(c)) {
            ++i;
            continue;
        }
        Run r;
        r.Pos = i;
        while (i < n && IsDigit(sql[i])) ++i;
        r.End = i;
        runs_.push_back(r);
    }
    if (runs_.empty()) return false;
    key_.clear();
    key_.reserve(sql.size());
    int from = 0;
    for (const Run& r : runs_) {
        key_.append(sql, static_cast<size_t>(from), static_cast<size_t>(r.Pos - from));
        key_ += kBlank;
        from = r.End;
    }
    key_.append(sql, static_cast<size_t>(from), std::string::npos);
    return true;
}

std::shared_ptr<Translation> ShapeCache::Apply(const Shape& s, const std::string& sql, const std::vector<Run>& runs) {
    const std::string& text = s.T->Text;
    if (runs.size() != s.Runs.size()) return nullptr;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& mine = s.Runs[i];
        if (mine.Varies) continue;
        const Run& r = runs[i];
        if (r.End - r.Pos != mine.End - mine.Pos ||
            text.compare(static_cast<size_t>(mine.Pos), static_cast<size_t>(mine.End - mine.Pos), sql,
                         static_cast<size_t>(r.Pos), static_cast<size_t>(r.End - r.Pos)) != 0)
            return nullptr;
    }
    auto t = std::make_shared<Translation>(*s.T);
    const std::string& from = s.T->Sql;
    std::string out;
    size_t grown = 0;
    for (const auto& [at, k] : s.Spots)
        grown += static_cast<size_t>(runs[static_cast<size_t>(k)].End - runs[static_cast<size_t>(k)].Pos);
    out.reserve(from.size() + grown);
    size_t done = 0;
    for (const auto& [at, k] : s.Spots) {
        const Run& mine = s.Runs[static_cast<size_t>(k)];
        const Run& r = runs[static_cast<size_t>(k)];
        out.append(from, done, at - done);
        out.append(sql, static_cast<size_t>(r.Pos), static_cast<size_t>(r.End - r.Pos));
        done = at + static_cast<size_t>(mine.End - mine.Pos);
    }
    out.append(from, done, std::string::npos);
    t->Sql = std::move(out);
    t->Text = sql;
    return t;
}

bool SeenTable::Seen(std::string_view text) {
    if (!slots_) slots_.reset(new std::uint64_t[kSeenSlots]());
    const std::uint64_t h = std::hash<std::string_view>()(text) | 1;
    std::uint64_t& slot = slots_[h % kSeenSlots];
    const bool seen = slot == h;
    slot = h;
    return seen;
}

void SeenTable::Clear() {
    if (slots_) std::memset(slots_.get(), 0, kSeenSlots * sizeof(std::uint64_t));
}

std::shared_ptr<const Translation> ShapeCache::Translate(const Translator& translator, const std::string& sql,
                                                     bool* firstTime) {
    if (firstTime) *firstTime = false;
    // The text of SET ROLE holds a password: nothing of it is recorded.
    if (Translator::IsSetRole(sql)) return translator.Translate(sql);
    if (firstTime) *firstTime = !texts_.Seen(sql);
    if (sql.size() > kLongestText || !ShapeOf(sql)) return translator.Translate(sql);
    auto it = shapes_.find(key_);
    if (it != shapes_.end()) {
        if (it->second.T)
            if (auto t = Apply(it->second, sql, runs_)) {
                ++served_;
                return t;
            }
        return translator.Translate(sql);
    }
    if (!shapesSeen_.Seen(key_)) return translator.Translate(sql);
    return MakeShape(translator, sql);
}

std::shared_ptr<const Translation> ShapeCache::MakeShape(const Translator& translator, const std::string& sql) {
    // The shape and its runs are taken before translating: nothing the
    // translation does can change them then.
    const std::string key = key_;
    Shape made;
    made.Runs = runs_;
    std::vector<LiteralSpot> spots;
    std::shared_ptr<const Translation> t = translator.Translate(sql, &spots);
    // A shape that serves none (T null) is kept too: it is not tried again.
    auto keep = [&](Shape shape) {
        if (shapes_.size() >= kMostShapes) shapes_.clear();
        shapes_[key] = std::move(shape);
    };
    if (t->StmtKind != Translation::Kind::Query && t->StmtKind != Translation::Kind::Dml) {
        keep(Shape{});
        return t;
    }
    // A run varies when every literal written of it is exactly its digits,
    // compared, and written through as they stand.
    std::vector<bool> fixed(made.Runs.size(), false);
    std::vector<std::pair<size_t, int>> found;
    for (const LiteralSpot& spot : spots) {
        auto r = std::lower_bound(made.Runs.begin(), made.Runs.end(), spot.Source,
                                  [](const Run& run, int pos) { return run.Pos < pos; });
        if (r == made.Runs.end() || r->Pos != spot.Source || r->End != spot.SourceEnd) continue;
        const int k = static_cast<int>(r - made.Runs.begin());
        const size_t len = static_cast<size_t>(r->End - r->Pos);
        if (!spot.Compared || t->Sql.compare(spot.At, len, sql, static_cast<size_t>(r->Pos), len) != 0) {
            fixed[static_cast<size_t>(k)] = true;
            continue;
        }
        found.emplace_back(spot.At, k);
    }
    for (const auto& [at, k] : found)
        if (!fixed[static_cast<size_t>(k)]) {
            made.Runs[static_cast<size_t>(k)].Varies = true;
            made.Spots.emplace_back(at, k);
        }
    if (made.Spots.empty()) {
        keep(Shape{});
        return t;
    }
    std::sort(made.Spots.begin(), made.Spots.end());
    made.T = t;
    // Checked on a text of the shape with other numbers: both translations
    // must agree in everything but the numbers that vary.
    std::string other;
    std::vector<Run> otherRuns;
    size_t from = 0;
    for (const Run& r : made.Runs) {
        other.append(sql, from, static_cast<size_t>(r.Pos) - from);
        Run o;
        o.Pos = static_cast<int>(other.size());
        if (r.Varies) other += '9';
        other.append(sql, static_cast<size_t>(r.Pos), static_cast<size_t>(r.End - r.Pos));
        o.End = static_cast<int>(other.size());
        otherRuns.push_back(o);
        from = static_cast<size_t>(r.End);
    }
    other.append(sql, from, std::string::npos);
    std::shared_ptr<const Translation> expected;
    try {
        expected = translator.Translate(other);
    } catch (const std::exception&) {
        keep(Shape{});  // the other text does not translate: the shape serves none, this text stands alone
        return t;
    }
    auto predicted = Apply(made, other, otherRuns);
    keep(predicted && Same(*predicted, *expected) ? std::move(made) : Shape{});
    return t;
}

void ShapeCache::Clear() {
    shapes_.clear();
    shapesSeen_.Clear();
    texts_.Clear();
}

}  // namespace db::ora

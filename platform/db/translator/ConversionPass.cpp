// The implicit-conversion pass (see Passes.h). SQLite would keep a text
// that does not look like its column's number as text; Oracle converts it
// with the session's formats, so values bound or written as text into DATE
// and NUMBER columns go through the engine's ORA_AS_DATE / ORA_AS_NUMBER.
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"

namespace db::ora {

namespace {

bool IsNumberType(const std::string& t) {
    for (const char* p : {"NUMBER", "INTEGER", "INT", "FLOAT", "DECIMAL", "NUMERIC", "SMALLINT", "REAL", "DOUBLE"})
        if (t.rfind(p, 0) == 0) return true;
    return false;
}

void Convert(ExprPtr& value, const std::string& type) {
    if (!value) return;
    bool text = value->Kind == ExprKind::Bind ||
                (value->Kind == ExprKind::Literal && value->Lit == LiteralType::String);
    if (!text) return;
    const char* fn = IsDateType(type) ? "ORA_AS_DATE" : IsNumberType(type) ? "ORA_AS_NUMBER" : nullptr;
    if (!fn) return;
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    value = Expr::MakeCall(fn, std::move(args));
}

}  // namespace

void ConversionPass(Statement& st, const Catalog& cat) {
    const std::string& phys = st.Target.Physical;
    if (phys.empty() || st.Target.IsDual) return;
    if (st.Kind == StmtKind::Insert && !st.Values.empty()) {
        std::vector<std::string> columns;
        if (!st.Columns.empty()) {
            for (const auto& c : st.Columns) columns.push_back(c.Upper());
        } else {
            for (const auto& c : cat.ColumnNames(phys)) columns.push_back(UpperAscii(c));
        }
        for (size_t i = 0; i < st.Values.size() && i < columns.size(); ++i)
            Convert(st.Values[i], cat.ColumnType(phys, columns[i]));
    } else if (st.Kind == StmtKind::Update) {
        for (auto& a : st.Sets)
            if (a.Columns.size() == 1) Convert(a.Value, cat.ColumnType(phys, a.Columns[0].Upper()));
    }
}

}  // namespace db::ora

// Column naming and schema-name resolution passes (see Passes.h).
#include <set>

#include "platform/db/Errors.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"

namespace db::ora {

// Gives the tables, columns and functions of a parsed statement the names the target database
// uses, and gives select items their Oracle headings. NameColumnsPass only sets headings.
// NamesPass walks with the Names walker, which can set the same headings and also resolves tables,
// pseudo-columns, sequences and server functions through the catalog. The WITH names it meets are
// gathered in one set, so that a reference to one of them is not taken for a catalog table.
// PhysicalName composes the name of a schema's table when the catalog has no entry for it.
std::string PhysicalName(const std::string& schema, const std::string& name) {
    // On the server every schema is its own (the name as the module writes it).
    if (CurrentDialect() == Dialect::PostgreSQL) return UpperAscii(schema) + "." + UpperAscii(name);
    // The schema becomes a prefix of one flat name: "hr" and "emp" give HR__EMP here and HR.EMP on
    // PostgreSQL.
    return UpperAscii(schema) + "__" + UpperAscii(name);
}

namespace {

// Oracle's heading for an expression without alias: its text in upper
// case with the blanks outside literals removed.
std::string ExpressionHeading(const std::string& text) {
    // One pass over the bytes with two states, inside a literal and inside a quoted name. Thus
    // nvl( a, 'x y' ) becomes NVL(A,'x y').
    std::string r;
    bool inString = false, inQuote = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            r += c;
            // A doubled quote closes the literal and the next byte opens it again, so 'it''s' is
            // copied whole.
            if (c == '\'') inString = false;
            continue;
        }
        if (inQuote) {
            // The quotes go but the case stays: "Ab"||c gives Ab||C.
            if (c == '"') inQuote = false;
            else r += c;
            continue;
        }
        if (c == '\'') { inString = true; r += c; continue; }
        if (c == '"') { inQuote = true; continue; }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            // The index is left on the closing slash, which the loop then steps over. A comment
            // without an end takes the rest of the text; the parser cuts long source texts, so a
            // cut may fall inside a comment.
            i = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        // Just ASCII letters are raised; the bytes of multi-byte characters pass unchanged.
        r += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return r;
}

// The column names of a query block's items, from the items as written.
void NameItems(SelectCore& c) {
    for (auto& it : c.Items) {
        // A star stands for several columns and so gets no name of its own.
        if (!it.Value || it.Value->Kind == ExprKind::Star) continue;
        std::string name;
        if (it.HasAlias) name = it.Alias.Upper();
        else if (it.Value->Kind == ExprKind::Column) name = it.Value->LastName();
        else name = ExpressionHeading(it.SourceText);
        // Stored as a quoted identifier, because a heading such as NVL(A,0) is no plain name.
        it.Alias = Ident{name, true};
        it.HasAlias = true;
    }
}

// Sets headings and changes nothing else in the tree; it needs no catalog.
class NameColumns : public Walker {
protected:
    void LeaveCore(SelectCore& c) override { NameItems(c); }
};

class Names : public Walker {
public:
    Names(const Catalog& cat, bool nameColumns) : cat_(cat), nameColumns_(nameColumns) {}

    void CollectCteNames(const Select& s) {
        for (const auto& w : s.With) {
            ctes_.insert(w.Name.Upper());
            CollectCteNames(*w.Query);
        }
    }

protected:
    // The names must be in the set before OnTable meets a table reference that uses them.
    void EnterSelect(Select& s) override { CollectCteNames(s); }
    // Before the block's items are walked, so they are named as written.
    void EnterCore(SelectCore& c) override {
        // Column() later replaces nodes: an item written sysdate must get the heading SYSDATE, not
        // that of the ORA_SYSDATE call.
        if (nameColumns_) NameItems(c);
    }

    void OnTable(TableRef& t) override {
        // A filled Physical marks a table already resolved, so meeting it again changes nothing.
        if (t.Sub || t.Name.empty() || !t.Physical.empty()) return;
        if (t.Name.size() == 1) {
            std::string name = t.Name[0].Upper();
            if (name == "DUAL") {
                t.Physical = "DUAL";
                t.IsDual = true;
                t.ObjectName = "DUAL";
                return;
            }
            // A WITH name hides a catalog object of the same name. Physical stays empty, by which
            // AtMostOneRow also knows to give up on such a table.
            if (ctes_.count(name)) return;
            // An empty schema asks for an unqualified lookup. When nothing is found the reference
            // stays as written and no error is raised here.
            if (auto obj = cat_.FindObject("", name)) {
                t.Physical = obj->Physical;
                t.ObjectName = obj->ObjectName;
                side_ = side_ || obj->Side;
            }
            if (!t.HasAlias) {
                t.Alias = t.Name[0];
                // The written name becomes an alias only if the physical name differs: emp stored
                // as HR__EMP keeps emp, so that emp.id still finds it.
                t.HasAlias = !t.Physical.empty() && UpperAscii(t.Physical) != name;
            }
            return;
        }
        if (t.Name.size() != 2) throw EDbError(942, "table or view does not exist (" + Dotted(t.Name) + ")");
        // A qualified name is looked up in upper case, quoted or not.
        if (auto obj = cat_.FindObject(t.Name[0].Name, t.Name[1].Name)) {
            t.Physical = obj->Physical;
            t.ObjectName = obj->ObjectName;
        } else {
            // An unknown qualified name is composed, not refused: hr.tmp gets the object name
            // HR.TMP and the physical name from PhysicalName.
            std::string schema = t.Name[0].Upper(), name = t.Name[1].Upper();
            t.Physical = PhysicalName(schema, name);
            t.ObjectName = schema + "." + name;
        }
        // This alias is what lets Column() and OnExpr drop the schema from SCHEMA.TABLE.COLUMN and
        // SCHEMA.TABLE.*.
        if (!t.HasAlias) {
            t.Alias = t.Name[1];
            t.HasAlias = true;
        }
    }

    void OnExpr(ExprPtr& e) override {
        if (e->Kind == ExprKind::Column) Column(e);
        else if (e->Kind == ExprKind::Function) Function(*e);
        else if (e->Kind == ExprKind::Star && e->Parts.size() == 2 && cat_.IsSchema(e->Parts[0].Upper()))
            e->Parts.erase(e->Parts.begin());  // SCHEMA.TABLE.*: the table carries its name as alias
    }

private:
    const Catalog& cat_;
    const bool nameColumns_;
    std::set<std::string> ctes_;
    bool side_ = false;

    template <class Parts>
    static std::string Dotted(const Parts& parts) {
        std::string r;
        for (const auto& p : parts) r += (r.empty() ? "" : ".") + p.Upper();
        return r;
    }

    ExprPtr Call(const std::string& name, std::vector<ExprPtr> args, int pos) {
        auto c = Expr::MakeCall(name, std::move(args));
        c->Pos = pos;
        return c;
    }

    // A server function written without parentheses.
    ExprPtr Routine(const RoutineInfo& r, const std::string& name, int pos) {
        if (r.IsProcedure) throw EDbError(904, "\"" + name + "\" is a procedure, not a function");
        auto c = Call(r.SqlName, {}, pos);
        // The mark tells a server function from a built-in one; RowFree, for one, refuses calls
        // that carry it.
        c->Text = "ROUTINE";
        return c;
    }

    ExprPtr Sequence(const std::string& schema, const std::string& name, const std::string& op, int pos) {
        std::string full;
        // The sequence travels as a string argument: hr.s.nextval becomes ORA_NEXTVAL('HR.S').
        // Without a schema the catalog's full name is used if the object is a sequence, else the
        // bare name.
        if (!schema.empty()) {
            full = schema + "." + name;
        } else if (auto obj = cat_.FindObject("", name); obj && obj->Kind == ObjectKind::Sequence) {
            full = obj->ObjectName;
        } else {
            full = name;
        }
        std::vector<ExprPtr> args;
        args.push_back(Expr::MakeLiteral(LiteralType::String, full));
        return Call(op == "NEXTVAL" ? "ORA_NEXTVAL" : "ORA_CURRVAL", std::move(args), pos);
    }

    void Column(ExprPtr& e) {
        // This refers into the node e owns. Giving e a new node destroys it, so each branch that
        // does so returns without touching parts again.
        auto& parts = e->Parts;
        const int pos = e->Pos;
        auto up = [&](size_t i) { return parts[i].Upper(); };
        if (parts.size() == 1) {
            // A quoted "USER" or "ROWID" is an ordinary column.
            if (parts[0].Quoted) return;
            const std::string name = up(0);
            const std::string_view n(name);  // compared by length first
            if (n == "USER") e = Call("ORA_USER", {}, pos);
            else if (n == "SYSDATE" || n == "CURRENT_DATE" || n == "SYSTIMESTAMP" || n == "CURRENT_TIMESTAMP")
                e = Call("ORA_SYSDATE", {}, pos);
            else if (n == "ROWID") e = Expr::MakeRaw("rowid");
            return;
        }
        if (parts.size() == 2) {
            std::string a = up(0), b = up(1);
            if (parts[1].Is("NEXTVAL") || parts[1].Is("CURRVAL")) {
                e = Sequence("", a, b, pos);
                return;
            }
            if (parts[1].Is("ROWID")) {
                e = Expr::MakeRaw(Emitter::Identifier(parts[0]) + ".rowid");
                return;
            }
            // A schema followed by one name can only be a function without parentheses here, hence
            // the error when none is registered.
            if (cat_.IsSchema(a)) {
                if (auto r = cat_.FindRoutine(a + "." + b)) {
                    e = Routine(*r, a + "." + b, pos);
                    return;
                }
                throw EDbError(904, "\"" + a + "\".\"" + b + "\": invalid identifier");
            }
            return;
        }
        if (parts.size() == 3) {
            std::string a = up(0), b = up(1), c = up(2);
            if (cat_.IsSchema(a)) {
                if (!parts[2].Quoted && (c == "NEXTVAL" || c == "CURRVAL")) {
                    e = Sequence(a, b, c, pos);
                    return;
                }
                if (auto r = cat_.FindRoutine(a + "." + b + "." + c)) {
                    e = Routine(*r, a + "." + b + "." + c, pos);
                    return;
                }
                // SCHEMA.TABLE.COLUMN: the table carries its own name as alias.
                parts.erase(parts.begin());
                return;
            }
        }
        // Reached by three parts that do not start with a schema, and by four or more.
        throw EDbError(904, "\"" + Dotted(parts) + "\": invalid identifier");
    }

    void Function(Expr& e) {
        if (e.Parts.size() == 1) {
            // Built-in functions are the functions pass's; a registered
            // server function of one part is used when no built-in has the name.
            return;
        }
        // A function name of several parts must be a registered routine; its dotted name is then
        // replaced by the routine's single SQL name.
        std::string name = Dotted(e.Parts);
        auto r = cat_.FindRoutine(name);
        if (!r) throw EDbError(904, "\"" + name + "\": invalid identifier");
        if (r->IsProcedure) throw EDbError(904, "\"" + name + "\" is a procedure, not a function");
        e.Parts = {Ident{r->SqlName, false}};
        e.Text = "ROUTINE";
    }
};

}  // namespace

void NameColumnsPass(Statement& st) {
    NameColumns w;
    w.WalkStatement(st);
}

void NamesPass(Statement& st, const Catalog& cat, bool nameColumns) {
    Names w(cat, nameColumns);
    w.WalkStatement(st);
}

}  // namespace db::ora

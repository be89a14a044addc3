// Translator facade (see Translator.h): runs the passes over a parsed
// statement and writes the SQLite text, the DDL, or the program of a
// PL/SQL block.
#include "platform/db/translator/Translator.h"

#include "platform/db/Errors.h"
#include "platform/db/translator/Emitter.h"
#include "platform/db/translator/OneRow.h"
#include "platform/db/translator/Parser.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/Invariant.h"

namespace db::ora {

namespace {

// Turns one parsed statement into a Translation: SQL text for a query or DML, a list of commands
// for DDL, a tree of nodes for a block. Translator::Translate parses the text, runs a
// StatementTranslator over it and moves the gathered bind names into the result. Queries, DML and
// views go through the passes, which change the tree in place, before an Emitter writes them;
// tables, indexes and drops are composed as strings. A block translates its inner statements
// through the same object, so they share one BindMap and number their parameters alike.
// Expressions are moved out of the tree, so a statement can be translated once.
class StatementTranslator {
public:
    // The catalog and the bind map are held by reference and must outlive the object; the caller
    // reads binds after the translation.
    StatementTranslator(const Catalog& cat, BindMap& binds, std::vector<LiteralSpot>* spots = nullptr)
        : cat_(cat), binds_(binds), spots_(spots) {}

    void Translate(Statement& st, Translation& t);

private:
    const Catalog& cat_;
    BindMap& binds_;
    // Null when the caller does not want them. The statements inside a block get the same vector,
    // so its offsets have a meaning only when the outer statement is itself a query or DML.
    std::vector<LiteralSpot>* spots_;  // where the number literals go in a query's or DML's text

    // The order matters, as each pass works on the tree the earlier ones left. The MayHave flags
    // spare a statement the passes for constructs it does not hold. types may be null; it is
    // filled only when the statement has a query.
    void RunPasses(Statement& st, std::vector<std::pair<std::string, std::string>>* types) {
        NamesPass(st, cat_, /*nameColumns=*/true);  // and NameColumnsPass's work
        if (st.MayHaveOuterMarks) OuterJoinPass(st, cat_);
        if (st.MayHaveRownum) RownumPass(st);
        FunctionsPass(st, cat_);
        ValuesPass(st);
        TypePass(st, cat_);
        if (!cat_.IsServer()) BindGuardPass(st);
        // Read once TypePass has run, and before HierarchyPass is given the tree.
        if (types && st.Query) *types = ResultTypes(*st.Query, cat_);
        if (st.MayHaveHierarchy) HierarchyPass(st, cat_, binds_);
    }

    // SELECT COUNT(*) FROM (query ORDER BY ...) [WHERE ...]: the order
    // counts nothing, and without it the engine counts the query's rows
    // without computing its columns (unless ROWNUM makes the order decide
    // which rows there are).
    static void DropCountedOrder(Statement& st) {
        // A union has more than one core and is left alone, as is a statement where ROWNUM may
        // occur.
        if (!st.Query || st.MayHaveRownum || st.Query->Cores.size() != 1) return;
        SelectCore& core = st.Query->Cores[0];
        // Only a single item over a single source without joins or grouping qualifies. A WHERE is
        // no obstacle, since it picks the same rows in whatever order they come.
        if (core.Items.size() != 1 || core.From.size() != 1 || !core.From[0].Joins.empty() ||
            !core.GroupBy.empty() || core.Having || core.ConnectBy)
            return;
        const Expr* count = core.Items[0].Value.get();
        if (!count || count->Kind != ExprKind::Function || !count->StarArg || UpperAscii(count->LastName()) != "COUNT")
            return;
        Select* sub = core.From[0].Table.Sub.get();
        // Sub is null when FROM names a table. With a limit the order decides which rows are left
        // to count, so it stays. SELECT COUNT(*) FROM (SELECT A FROM T ORDER BY A) loses its ORDER
        // BY.
        if (sub && !sub->Limit && !sub->ForUpdate) sub->OrderBy.clear();
    }

    // "SELECT e1, e2 ..." over no table, for block conditions and arguments.
    std::string SelectOf(std::vector<ExprPtr> exprs, bool definition = false) {
        // The tree is built by hand from bare expressions, so only the passes for names,
        // functions, values and types are run. The Emitter writes into the shared bind map: a bind
        // in a block's condition gets its number among the block's parameters.
        Statement st;
        st.Kind = StmtKind::Select;
        st.Query = std::make_unique<Select>();
        SelectCore core;
        // The items keep the order of exprs, which callers rely on to match a value to its
        // argument.
        for (auto& e : exprs) core.Items.push_back(SelectItem{std::move(e), Ident{}, false, ""});
        st.Query->Cores.push_back(std::move(core));
        NamesPass(st, cat_);
        FunctionsPass(st, cat_);
        ValuesPass(st);
        TypePass(st, cat_);
        Emitter em(binds_);
        em.InDefinition(definition);
        return em.Query(*st.Query);
    }

    // Writes the expression as a one-item SELECT and cuts off the first seven characters, so
    // SELECT 0 gives 0. This needs the emitted text to begin with exactly "SELECT ". CHECK
    // conditions go through here too.
    std::string DefaultExpr(ExprPtr e) {
        std::vector<ExprPtr> v;
        v.push_back(std::move(e));
        // A bind new to the map makes it grow, which is how one inside the expression is noticed
        // and refused.
        size_t before = binds_.Names.size();
        std::string sel = SelectOf(std::move(v), true);
        if (binds_.Names.size() != before) throw EDbError(1027, "bind variables not allowed for data definition operations");
        return sel.substr(7);  // drop "SELECT "
    }

    // Gives the name under which the engine knows the object. side and object may be null; when
    // given, they are set on both ways out. The name must have at least one part.
    std::string Resolve(const std::vector<Ident>& name, bool* side = nullptr, std::string* object = nullptr) {
        std::string schema = name.size() == 2 ? name[0].Upper() : std::string();
        std::string obj = name.back().Upper();
        if (name.size() > 2) throw ETranslateError("object names have at most two parts");
        if (auto info = cat_.FindObject(schema, obj)) {
            if (side) *side = info->Side;
            if (object) *object = info->ObjectName;
            return info->Physical;
        }
        // An object the catalog does not know is no error here: its name is composed from the
        // parts as written and it counts as outside the side file.
        if (side) *side = false;
        if (object) *object = schema.empty() ? obj : schema + "." + obj;
        return schema.empty() ? obj : PhysicalName(schema, obj);
    }

    // The name in the catalog's form, unlike PhysicalName: scott.emp gives SCOTT.EMP.
    static std::string ObjectName(const std::vector<Ident>& name) {
        if (name.size() > 2) throw ETranslateError("object names have at most two parts");
        return name.size() == 2 ? name[0].Upper() + "." + name[1].Upper() : name[0].Upper();
    }

    // Writes the REFERENCES clause of a column or a table constraint. fromSide tells whether the
    // table being created lies in the side file.
    std::string Reference(const std::vector<Ident>& table, const std::vector<Ident>& cols, bool fromSide) {
        bool side = false;
        std::string phys = Resolve(table, &side);
        // The server keeps the side tables among the others.
        if (cat_.IsServer()) side = fromSide;
        // SQLite looks for the parent table only in the child's own database file, so a key across
        // the two could not work. On the server the line above has made both sides equal.
        if (side != fromSide) throw ETranslateError("a foreign key between the main and the side file is not supported");
        // SQLite takes no schema before the parent table, so the qualifier goes. Without a point,
        // npos + 1 is 0 and the name stays whole.
        if (side && !cat_.IsServer()) phys = phys.substr(phys.find('.') + 1);
        std::string r = " REFERENCES " + phys;
        // Without a column list the key refers to the parent's primary key.
        if (!cols.empty()) {
            r += " (";
            for (size_t i = 0; i < cols.size(); ++i) r += (i ? ", " : "") + Emitter::Identifier(cols[i]);
            r += ")";
        }
        return r;
    }

    // DdlSql is filled in the order the commands must run: the schema, then the table, then the
    // column comments.
    void CreateTable(Statement& st, Translation& t) {
        std::string object = ObjectName(st.Target.Name);
        // The table does not exist yet, so its place is asked by name instead of through
        // FindObject.
        bool side = cat_.IsSideTable(object);
        std::string phys = st.Target.Name.size() == 2 ? PhysicalName(st.Target.Name[0].Upper(), st.Target.Name[1].Upper())
                                                      : st.Target.Name[0].Upper();
        const bool server = cat_.IsServer();
        if (server && st.Target.Name.size() == 2) {
            // The server keeps each schema apart; the side tables live among the others.
            t.DdlSql.push_back("CREATE SCHEMA IF NOT EXISTS " + Emitter::Identifier(st.Target.Name[0]));
            side = false;
        }
        std::string sql = std::string("CREATE TABLE ") + (side ? std::string(SideSchema()) + "." : "") + phys + " (";
        bool first = true;
        for (auto& c : st.ColumnDefs) {
            if (!first) sql += ", ";
            first = false;
            // SQLite accepts the Oracle type name as it stands; the server needs one of its own.
            sql += Emitter::Identifier(c.Name) + " " + (server ? PgColumnType(c.Type) : c.Type);
            if (c.PrimaryKey) sql += " PRIMARY KEY";
            if (c.NotNull) sql += " NOT NULL";
            if (c.Unique) sql += " UNIQUE";
            // SQLite requires the parentheses around a default that is more than a constant. The
            // expression is moved away here, but the name and type of c are read again for the
            // comments below.
            if (c.Default) sql += " DEFAULT (" + DefaultExpr(std::move(c.Default)) + ")";
            if (!c.References.empty()) {
                // The reference comes as text and is taken apart here. For DEPT(ID), open is 4,
                // the column is the 8 - 4 - 2 = 2 characters from 5, and ref becomes DEPT. The
                // closing parenthesis must be the last character.
                std::string ref = c.References, col;
                size_t open = ref.find('(');
                if (open != std::string::npos) {
                    col = ref.substr(open + 1, ref.size() - open - 2);
                    ref = ref.substr(0, open);
                }
                std::vector<Ident> tn;
                size_t dot = ref.find('.');
                if (dot != std::string::npos) tn = {Ident{ref.substr(0, dot), false}, Ident{ref.substr(dot + 1), false}};
                else tn = {Ident{ref, false}};
                std::vector<Ident> cols;
                if (!col.empty()) cols.push_back(Ident{col, false});
                sql += Reference(tn, cols, side);
                if (!c.OnDelete.empty()) sql += " ON DELETE " + c.OnDelete;
            }
        }
        for (auto& k : st.Constraints) {
            sql += ", ";
            // A CHECK holds an expression and no column list, so it is finished here.
            if (k.Kind == "CHECK") {
                sql += "CHECK (" + DefaultExpr(std::move(k.Check)) + ")";
                continue;
            }
            // Kind is itself the SQL keyword text, written out as it stands.
            sql += k.Kind + " (";
            for (size_t i = 0; i < k.Columns.size(); ++i) sql += (i ? ", " : "") + Emitter::Identifier(k.Columns[i]);
            sql += ")";
            if (k.Kind == "FOREIGN KEY") {
                sql += Reference(k.RefTable, k.RefColumns, side);
                if (!k.OnDelete.empty()) sql += " ON DELETE " + k.OnDelete;
            }
        }
        sql += ")";
        t.StmtKind = Translation::Kind::Ddl;
        t.Target = object;
        t.DdlSql.push_back(sql);
        if (server) {
            // The Oracle types the server's do not tell apart are kept as the columns' comments.
            std::string notes;
            // A column declared FLOAT, for example, gets a comment holding ORACLE:FLOAT, from
            // which its Oracle type can be read back.
            for (const auto& c : st.ColumnDefs) {
                const std::string type = UpperAscii(c.Type);
                if (!KeepsOracleType(type))
                    notes += (notes.empty() ? "" : "; ") + std::string("COMMENT ON COLUMN ") + phys + "." +
                             Emitter::Identifier(c.Name) + " IS " + Emitter::StringLiteral("ORACLE:" + type);
            }
            // The comments of all such columns make one entry, joined by semicolons; with no such
            // column nothing is added.
            if (!notes.empty()) t.DdlSql.push_back(notes);
        }
    }

    // Whether the server's type of an Oracle column type reads back as that type.
    static bool KeepsOracleType(const std::string& type) {
        // The length or precision is cut off first: NUMBER(10,2) is looked up as NUMBER. The type
        // must already be in upper case.
        const std::string base = type.substr(0, type.find('('));
        return base == "NUMBER" || base == "VARCHAR2" || base == "CHAR" || base == "DATE" || base == "CLOB" || base == "BLOB";
    }

    void CreateView(Statement& st, Translation& t) {
        std::string object = ObjectName(st.Target.Name);
        std::string phys = st.Target.Name.size() == 2 ? PhysicalName(st.Target.Name[0].Upper(), st.Target.Name[1].Upper())
                                                      : st.Target.Name[0].Upper();
        // Taken before the passes, since they may add binds as well as the Emitter.
        size_t before = binds_.Names.size();
        // The engine keeps no type for a column computed by the view: the
        // binder's types of its columns are kept beside it (a list of
        // column names renames them by position, and is not typed here).
        RunPasses(st, st.Columns.empty() ? &t.ColumnTypes : nullptr);
        t.View = phys;
        Emitter em(binds_);
        std::string query = em.Query(*st.Query);
        // A stored view has no parameters to bind, so a new name in the map refuses the statement
        // before any command is listed.
        if (binds_.Names.size() != before) throw EDbError(1027, "bind variables not allowed for data definition operations");
        t.StmtKind = Translation::Kind::Ddl;
        t.Target = object;
        // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped by a command of its
        // own, which must run first.
        if (st.OrReplace) t.DdlSql.push_back("DROP VIEW IF EXISTS " + phys);
        std::string sql = "CREATE VIEW " + phys;
        if (!st.Columns.empty()) {
            sql += " (";
            for (size_t i = 0; i < st.Columns.size(); ++i) sql += (i ? ", " : "") + Emitter::Identifier(st.Columns[i]);
            sql += ")";
        }
        t.DdlSql.push_back(sql + " AS " + query);
    }

    void CreateIndex(Statement& st, Translation& t) {
        bool side = false;
        std::string table = Resolve(st.IndexTable, &side);
        if (cat_.IsServer()) side = false;  // the server keeps the side tables among the others
        // In SQLite the schema goes before the index name and the table after ON stands bare, so
        // the qualifier moves from one to the other.
        if (side) table = table.substr(table.find('.') + 1);
        std::string idx = st.Target.Name.size() == 2 ? PhysicalName(st.Target.Name[0].Upper(), st.Target.Name[1].Upper())
                                                     : st.Target.Name[0].Upper();
        // The server names an index within its table's schema.
        if (cat_.IsServer()) idx = st.Target.Name.back().Upper();
        std::string sql = std::string("CREATE ") + (st.Unique ? "UNIQUE " : "") + "INDEX " +
                          (side ? std::string(SideSchema()) + "." : "") + idx + " ON " + table + " (";
        for (size_t i = 0; i < st.Columns.size(); ++i) {
            std::string name = st.Columns[i].Name;
            // A descending column arrives with the word at the end of its name. DATA DESC has 9
            // characters, the last 5 match and DATA is left; the word is written again after the
            // quoted or plain identifier. The size test comes first so that size() - 5 cannot wrap
            // around.
            bool desc = name.size() > 5 && name.compare(name.size() - 5, 5, " DESC") == 0;
            if (desc) name.resize(name.size() - 5);
            sql += (i ? ", " : "") + Emitter::Identifier(Ident{name, st.Columns[i].Quoted}) + (desc ? " DESC" : "");
        }
        t.StmtKind = Translation::Kind::Ddl;
        t.Target = ObjectName(st.Target.Name);
        t.DdlSql.push_back(sql + ")");
    }

    void Drop(Statement& st, Translation& t) {
        t.Target = ObjectName(st.Target.Name);
        // A sequence is dropped without SQL: only the kind and the name are handed on. A name of
        // one part takes the catalog's name for the object when it is found, else it stays as
        // written.
        if (st.DropKind == "SEQUENCE") {
            t.StmtKind = Translation::Kind::DropSequence;
            if (st.Target.Name.size() == 1)
                if (auto info = cat_.FindObject("", st.Target.Name[0].Upper())) t.Target = info->ObjectName;
            return;
        }
        t.StmtKind = Translation::Kind::Ddl;
        // An unknown object still gives a command, with the name as written, so the engine is the
        // one to report it missing.
        t.DdlSql.push_back("DROP " + st.DropKind + " " + Resolve(st.Target.Name));
    }

    void AlterAdd(Statement& st, Translation& t) {
        std::string phys = Resolve(st.Target.Name);
        t.StmtKind = Translation::Kind::Ddl;
        t.Target = ObjectName(st.Target.Name);
        // One command for each column, because SQLite's ALTER TABLE adds a single column at a
        // time.
        for (auto& c : st.ColumnDefs) {
            std::string sql = "ALTER TABLE " + phys + " ADD COLUMN " + Emitter::Identifier(c.Name) + " " +
                              (cat_.IsServer() ? PgColumnType(c.Type) : c.Type);
            if (c.NotNull) sql += " NOT NULL";
            if (c.Default) sql += " DEFAULT (" + DefaultExpr(std::move(c.Default)) + ")";
            t.DdlSql.push_back(sql);
        }
    }

    void Dml(Statement& st, Translation& t) {
        RunPasses(st, nullptr);
        // DUAL is never written to. An update of it becomes a no-op that reports one row, with no
        // SQL, and an insert or delete is refused.
        if (st.Target.IsDual) {
            if (st.Kind != StmtKind::Update) throw EDbError(1031, "insufficient privileges (DUAL)");
            // UPDATE DUAL SET DUMMY = DUMMY: one row, nothing changes.
            t.StmtKind = Translation::Kind::NoOp;
            t.NoOpRows = 1;
            return;
        }
        Emitter em(binds_);
        // Must come before the text is emitted, since the offsets are recorded while it is
        // written.
        em.RecordLiterals(spots_);
        t.StmtKind = Translation::Kind::Dml;
        t.Sql = em.Dml(st);
        t.Target = st.Target.ObjectName;
        // rfind from 0 tests whether the physical name starts with the side schema. The server
        // does not keep these tables apart under that prefix, so the catalog is asked there.
        t.TargetsSide = st.Target.Physical.rfind(std::string(SideSchema()) + ".", 0) == 0 ||
                        (cat_.IsServer() && cat_.IsSideTable(st.Target.ObjectName));
        // These are positions in the shared bind map, in the order of the INTO list.
        for (const auto& name : st.Into) t.OutParams.push_back(binds_.IndexOf(name));
    }

    // Calls itself for the branches of an IF and for nested blocks, appending one node to out for
    // each statement in written order.
    void Block(std::vector<std::unique_ptr<BlockStmt>>& body, std::vector<BlockNode>& out) {
        for (auto& s : body) {
            BlockNode n;
            switch (s->K) {
            case BlockStmt::Kind::Sql: {
                n.K = BlockNode::Kind::Sql;
                n.Sql = std::make_shared<Translation>();
                // The inner translation gets its text and kind but no Params: the names stay in
                // the shared map and end up in the outer Translation.
                Translate(*s->Sql, *n.Sql);
                break;
            }
            case BlockStmt::Kind::Call: {
                n.K = BlockNode::Kind::Call;
                std::string name;
                // The parts are joined by points, so pkg.proc is looked up as PKG.PROC.
                for (const auto& p : s->Name) name += (name.empty() ? "" : ".") + p.Upper();
                auto r = cat_.FindRoutine(name);
                if (!r) throw EDbError(6550, "PLS-00201: identifier '" + name + "' must be declared");
                if (!r->IsProcedure) throw EDbError(6550, "PLS-00221: '" + name + "' is not a procedure");
                n.Routine = name;
                // Must run before SelectOf, which takes the arguments away. An argument that is a
                // bare bind gives its position, so a value can be written back to it; others give
                // -1. P(:A, 1 + 2) gives the position of A, then -1.
                for (const auto& a : s->Args)
                    n.ArgBinds.push_back(a->Kind == ExprKind::Bind ? binds_.IndexOf(a->Text) : -1);
                // One SELECT computes all the arguments, an item for each; it stays empty for a
                // call without arguments.
                if (!s->Args.empty()) n.ArgsSql = SelectOf(std::move(s->Args));
                break;
            }
            case BlockStmt::Kind::If: {
                n.K = BlockNode::Kind::If;
                for (auto& c : s->Conditions) {
                    // A flag (SQL%FOUND ...) is a number the server does not take as a condition.
                    const bool flag = cat_.IsServer() && c->Kind == ExprKind::Bind;
                    // The \x01 marks where the condition is written into the raw text. The result
                    // is a number, and a condition that is NULL falls to ELSE and gives 0, as
                    // PL/SQL does not take such a branch.
                    auto test = Expr::MakeRaw(flag ? "CASE WHEN \x01 <> 0 THEN 1 ELSE 0 END" : "CASE WHEN \x01 THEN 1 ELSE 0 END");
                    test->Args.push_back(std::move(c));
                    std::vector<ExprPtr> v;
                    v.push_back(std::move(test));
                    n.Conditions.push_back(SelectOf(std::move(v)));
                }
                for (auto& b : s->Branches) {
                    n.Branches.emplace_back();
                    // The reference is used up before the next emplace_back, which could move the
                    // branches.
                    Block(b, n.Branches.back());
                }
                break;
            }
            case BlockStmt::Kind::Block:
                n.K = BlockNode::Kind::Block;
                n.Branches.emplace_back();
                // A nested block keeps its whole body in the first branch.
                Block(s->Branches[0], n.Branches.back());
                break;
            case BlockStmt::Kind::Commit: n.K = BlockNode::Kind::Commit; break;
            case BlockStmt::Kind::Rollback: n.K = BlockNode::Kind::Rollback; break;
            case BlockStmt::Kind::Null: n.K = BlockNode::Kind::Null; break;
            }
            out.push_back(std::move(n));
        }
    }
};

// Fills t according to the kind of st. Block calls it again for each inner SQL statement, so it
// must not reset what the object shares between them.
void StatementTranslator::Translate(Statement& st, Translation& t) {
    switch (st.Kind) {
    case StmtKind::Select: {
        // Done before the passes, while the tree still has the shape the test looks for.
        DropCountedOrder(st);
        RunPasses(st, &t.ColumnTypes);
        Emitter em(binds_);
        em.RecordLiterals(spots_);
        t.StmtKind = Translation::Kind::Query;
        t.Sql = em.Query(*st.Query);
        // Judged on the tree as the passes left it, with the names already resolved.
        t.AtMostOneRow = AtMostOneRow(*st.Query, cat_);
        return;
    }
    case StmtKind::Insert:
    case StmtKind::Update:
    case StmtKind::Delete:
        Dml(st, t);
        return;
    case StmtKind::CreateTable: CreateTable(st, t); return;
    case StmtKind::CreateView: CreateView(st, t); return;
    case StmtKind::CreateIndex: CreateIndex(st, t); return;
    case StmtKind::CreateSequence:
        // A sequence has no SQL of its own here: its start and increment travel as fields for the
        // caller to act on.
        t.StmtKind = Translation::Kind::CreateSequence;
        t.Target = ObjectName(st.Target.Name);
        t.SeqStart = st.SeqStart;
        t.SeqIncrement = st.SeqIncrement;
        return;
    case StmtKind::Drop: Drop(st, t); return;
    case StmtKind::AlterTableAdd: AlterAdd(st, t); return;
    case StmtKind::LockTable: {
        // Resolves the target, whose physical and object names are read below.
        NamesPass(st, cat_);
        t.StmtKind = Translation::Kind::Lock;
        t.Target = st.Target.ObjectName;
        if (cat_.IsServer()) {
            // The server locks the table itself, against the other sessions' writes.
            t.Sql = "LOCK TABLE " + st.Target.Physical + " IN EXCLUSIVE MODE";
            return;
        }
        // A write that changes nothing takes the database's write lock.
        bool side = st.Target.Physical.rfind(std::string(SideSchema()) + ".", 0) == 0;
        // WHERE 0 matches no row, so the data stays as it is. A table of the side file gives an
        // empty text, and the caller must be ready to run nothing.
        t.Sql = side ? std::string() : "UPDATE DUAL SET DUMMY = DUMMY WHERE 0";
        return;
    }
    case StmtKind::SetRole: t.StmtKind = Translation::Kind::SetRole; return;
    case StmtKind::Commit: t.StmtKind = Translation::Kind::Commit; return;
    case StmtKind::Rollback: t.StmtKind = Translation::Kind::Rollback; return;
    case StmtKind::Block:
        t.StmtKind = Translation::Kind::Block;
        Block(st.Body, t.Block);
        return;
    }
}

}  // namespace

// Looks only at the first two words, without tokenizing or copying, so a caller can ask before it
// records or parses the text. Leading blanks and comments are passed over; an empty text gives
// false.
bool Translator::IsSetRole(const std::string& sql) {
    size_t i = 0;
    auto skip = [&]() {
        // Repeats until neither a blank nor a comment is next, as they may alternate.
        for (;;) {
            while (i < sql.size() && static_cast<unsigned char>(sql[i]) <= ' ') ++i;
            // At the end of the text compare sees an empty string and matches nothing; i never
            // goes past size(), where it would throw.
            if (sql.compare(i, 2, "--") == 0) {
                while (i < sql.size() && sql[i] != '\n') ++i;
            } else if (sql.compare(i, 2, "/*") == 0) {
                size_t e = sql.find("*/", i + 2);
                // A comment that is never closed takes the rest of the text, so no word is found
                // after it.
                i = e == std::string::npos ? sql.size() : e + 2;
            } else {
                return;
            }
        }
    };
    // w must be given in upper case. i moves only on a match.
    auto word = [&](std::string_view w) {
        const size_t n = w.size();
        if (i + n > sql.size()) return false;
        for (size_t k = 0; k < n; ++k) {  // compared in upper case, copying nothing
            char c = sql[i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != w[k]) return false;
        }
        // The word must end at a blank or at the end of the text, so SETTING is not taken for SET.
        if (i + n < sql.size() && static_cast<unsigned char>(sql[i + n]) > ' ') return false;
        i += n;
        return true;
    };
    skip();
    if (!word("SET")) return false;
    skip();
    return word("ROLE");
}

std::shared_ptr<const Translation> Translator::Translate(const std::string& sql,
                                                         std::vector<LiteralSpot>* spots) const {
    auto t = std::make_shared<Translation>();
    if (IsSetRole(sql)) {
        // Returned before Text is set, so the password in the statement does not stay in the
        // translation.
        t->StmtKind = Translation::Kind::SetRole;
        return t;
    }
    // Stays in scope until the return, so the parser, the passes and the emitters all work under
    // the same dialect.
    const DialectScope dialect(catalog_.IsServer() ? Dialect::PostgreSQL : Dialect::SQLite);
    auto st = Parse(sql);
    BindMap binds;
    StatementTranslator tr(catalog_, binds, spots);
    tr.Translate(*st, *t);
    // The two lists are read side by side by position, so a difference in length would give
    // parameters the wrong spelling.
    ZP_INVARIANT(binds.Names.size() == binds.Spelling.size(), "every bind keeps the spelling it was first written in");
    t->Params = std::move(binds.Names);
    t->ParamSpelling = std::move(binds.Spelling);
    // A name with % is a flag such as SQL%FOUND and not a parameter of the caller; the tokenizer
    // ends a bind's name at %, so a written one cannot hold it. Params A, SQL%FOUND, B give
    // Visible 0 and 2.
    for (size_t i = 0; i < t->Params.size(); ++i)
        if (t->Params[i].find('%') == std::string::npos) t->Visible.push_back(static_cast<int>(i));
    // ShapeCache compares the digits of later statements with this text, so it must be exactly the
    // one translated.
    t->Text = sql;
    return t;
}

}  // namespace db::ora

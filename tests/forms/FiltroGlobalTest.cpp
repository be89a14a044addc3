// The two filter dialogs on a real list query of an in-memory database:
// the expression builder (buttons, typed criteria, sort list, extra
// condition, hidden mode, refusals) and the criteria grid (rows through
// the grid, the WHERE rewrite between the markers, refusals that leave the
// list as it was); and the consultation screens' title-click sort.
#include <gtest/gtest.h>

#include "forms/C_Consult_Form5.h"
#include "forms/C_FiltroGlobal.h"
#include "forms/C_FiltroGlobal2.h"
#include "forms/SqlMarkers.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"

using namespace ui;

namespace {

// The markers are copied into strings so that they can be joined with literals when the expected
// SQL is put together.
const std::string W(MarcadorWhere);
const std::string O(MarcadorOrderBy);
const char* const kLista = "SELECT CODIGO_MATERIAL, NOME, PESO, DATA_CADASTRO FROM ZEPRA_MAT.MATERIAL";

class FiltroTest : public ::testing::Test {
protected:
    // The connection is opened by its member initialiser, so it is ready when this body runs. The
    // database component is then named and given that connection before the query refers to it by
    // the same database name. The rows are chosen for their edges: code 30 has an apostrophe in
    // its name and nulls in weight and date, and the weights 1.5, 2.25 and 0.5 separate strict
    // from inclusive comparisons.
    FiltroTest() {
        conn_->Execute(
            "CREATE TABLE ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), "
            "PESO NUMBER(15,3), DATA_CADASTRO DATE)");
        for (const char* s : {
                 "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (10, 'Picanha', 1.5, TO_DATE('10/01/2024', 'DD/MM/YYYY'))",
                 "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (20, 'Costela', 2.25, TO_DATE('01/12/2023', 'DD/MM/YYYY'))",
                 "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (30, 'D''AVILA', NULL, NULL)",
                 "INSERT INTO ZEPRA_MAT.MATERIAL VALUES (40, 'Cupim', 0.5, TO_DATE('15/01/2024', 'DD/MM/YYYY'))",
             })
            conn_->Execute(s);
        database_ = Create<db::TDatabase>(&owner_);
        database_->SetName("Database1");
        database_->SetDatabaseName("Data_Base");
        database_->SetHandle(conn_.get());
        lista_ = Create<db::TQuery>(&owner_);
        lista_->SetName("MainTable");
        lista_->SetDatabaseName("Data_Base");
        lista_->SQL().SetText(kLista);
        lista_->Open();
    }

    // The codes of the rows of a query, in order.
    static std::vector<int> Codigos(db::TQuery* q) {
        // The walk leaves the query at its end, so a test that needs a current row afterwards has
        // to move to one.
        std::vector<int> r;
        for (q->First(); !q->Eof(); q->Next()) r.push_back(q->FieldByName("CODIGO_MATERIAL")->AsInteger());
        return r;
    }
    // Runs the statement on a separate query, so checking a generated SQL does not disturb the
    // list. The query belongs to the fixture's owner and lives until the test ends.
    std::vector<int> CodigosDe(const std::string& sql) {
        auto* q = Create<db::TQuery>(&owner_);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        q->Open();
        return Codigos(q);
    }
    // Counts the rows of the table itself, independent of the list's filter, to show that a
    // refused criterion deleted nothing.
    int Linhas() { return static_cast<int>(CodigosDe("SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL").size()); }

    // An expression builder as the first-generation list gives it.
    TOwned<TF_FiltroGlobal> Construtor(const std::string& criterio = {}, const std::string& ordem = {},
                                       const std::string& extra = {}) {
        auto f = MakeOwned<TF_FiltroGlobal>(nullptr);
        f->SQL_MAINTABLE = lista_->SQL().Text();
        f->MemoWhere->SetText(criterio);
        f->CONDICAO_EXTRA = extra;
        // The sort list is given as comma text, so an item containing a space needs its own double
        // quotes: "NOME desc",PESO becomes the two items NOME desc and PESO.
        f->ListFieldOrderSelect->Items().SetCommaText(ordem);
        return f;
    }
    static void Escolhe(TListBox* lista, const std::string& item) {
        // The item is chosen by its position, looked up by name, so a test does not depend on the
        // order in which the fields are listed.
        Person::Select(lista, lista->Items().IndexOf(item));
    }
    // The builder puts the list's statement into a subquery and adds its condition outside, so a
    // WHERE already in the list stays intact. The line break before the closing parenthesis comes
    // from the SQL lines, whose text ends each line with one.
    std::string Envolto() const { return "SELECT * FROM ( " + std::string(kLista) + "\n) X"; }

    TComponent owner_{nullptr};
    std::shared_ptr<db::Connection> conn_ = db::Connection::OpenMemory();
    db::TDatabase* database_ = nullptr;
    db::TQuery* lista_ = nullptr;
    TScriptedInteraction script_;
};

// ---- Expression builder ---------------------------------------------------------

TEST_F(FiltroTest, HiddenFilterCombinesExtraConditionAndDescendingSortItems) {
    // The second argument of Filtro below selects the hidden mode, which returns the SQL without
    // showing the dialog. The suffix desc is split from the item before quoting, so NOME desc
    // becomes "NOME" desc and not one quoted name, while PESO passes unquoted.
    auto f = Construtor("", "\"NOME desc\",PESO,\"CODIGO_MATERIAL desc\"", "CODIGO_MATERIAL > 10");
    std::string sql = f->Filtro(lista_, true);
    EXPECT_EQ(sql, Envolto() + " where (CODIGO_MATERIAL > 10)" + O +
                       " order by \"NOME\" desc,PESO,\"CODIGO_MATERIAL\" desc");
    // Code 10 fails the extra condition. The others in descending name order are D'AVILA, Cupim
    // and Costela, hence 30, 40, 20.
    EXPECT_EQ(CodigosDe(sql), (std::vector<int>{30, 40, 20}));
    EXPECT_EQ(f->ParametersCount, 0);
    EXPECT_TRUE(script_.Dialogs().empty());

    // Only the extra condition: the wrap and the condition in parentheses.
    auto g = Construtor("", "", "CODIGO_MATERIAL > 10");
    EXPECT_EQ(g->Filtro(lista_, true), Envolto() + " where (CODIGO_MATERIAL > 10)");
}

TEST_F(FiltroTest, ButtonsBuildACriterionWithQuotedTextsCheckedNumbersAndDates) {
    auto f = Construtor();
    script_.OnModal("F_FiltroGlobal", [&](TForm&) {
        Escolhe(f->ListFieldWhere, "NOME");
        // The answer is queued before the click because the input box opens inside it. The
        // apostrophe is doubled in the resulting literal, so the text stays one value.
        script_.AnswerInput("D'AVILA");
        Person::Click(f->SpeedButton3);
        Person::Click(f->SpeedButton8);
        Escolhe(f->ListFieldWhere, "DATA_CADASTRO");
        script_.AnswerInput("01/01/2024").AnswerInput("31/01/2024");
        Person::Click(f->SpeedButton12);
        Person::Click(f->SpeedButton8);
        Escolhe(f->ListFieldWhere, "CODIGO_MATERIAL");
        script_.AnswerInput("20");
        Person::Click(f->SpeedButton15);
        Person::Click(f->SpeedButton9);
        Escolhe(f->ListFieldWhere, "NOME");
        // The spaces around the typed text are dropped before the percent signs are added; kept,
        // they would make the pattern miss Costela.
        script_.AnswerInput(" ost ");
        Person::Click(f->SpeedButton11);
        Person::Click(f->B_OK);
    });
    std::string sql = f->Filtro(lista_, false);
    const std::string criterio =
        " \"NOME\" = 'D''AVILA' OR  \"DATA_CADASTRO\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND "
        "TO_DATE('31/01/2024', 'DD-MM-YYYY') OR  \"CODIGO_MATERIAL\" >= 20 AND  \"NOME\" like '%ost%'";
    EXPECT_EQ(f->MemoWhere->Text(), criterio);
    EXPECT_EQ(sql, Envolto() + " where (" + criterio + ")");
    // AND binds more tightly than OR. Code 30 comes from the name, 10 and 40 from the January
    // dates, and 20 from the last pair, being at least 20 and containing "ost".
    EXPECT_EQ(CodigosDe(sql), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_TRUE(script_.Dialogs().empty());
}

TEST_F(FiltroTest, ValuesThatAreNoLiteralOfTheFieldAreRefused) {
    auto f = Construtor();
    script_.OnModal("F_FiltroGlobal", [&](TForm&) {
        Escolhe(f->ListFieldWhere, "CODIGO_MATERIAL");
        // The value goes into the criterion as a bare number, so anything beyond a number must be
        // refused here. The three refusals in this part leave the memo empty, as checked below.
        script_.AnswerInput("1 OR 1=1").Expect("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
        Person::Click(f->SpeedButton3);
        script_.AnswerInput("5; DELETE FROM ZEPRA_MAT.MATERIAL").Expect("Valor inválido");
        Person::Click(f->SpeedButton16);
        Escolhe(f->ListFieldWhere, "DATA_CADASTRO");
        script_.AnswerInput("32/01/2024").Expect("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
        Person::Click(f->SpeedButton3);
        EXPECT_EQ(f->MemoWhere->Text(), "");
        // No field chosen: a message, or the pattern buttons' error.
        f->ListFieldWhere->SetItemIndex(-1);
        // With no field chosen, this button still asks for its value and complains afterwards, so
        // an answer has to be queued. The pattern button below reports the missing field without
        // asking.
        script_.AnswerInput("x").Expect("Selecione um campo disponível!");
        Person::Click(f->SpeedButton3);
        script_.Expect("Nenhum campo foi selecionado !");
        Person::Click(f->SpeedButton7);
        Person::Click(f->B_Cancela);
    });
    // A cancelled dialog returns the list's own statement, without the subquery around it.
    EXPECT_EQ(f->Filtro(lista_, false), lista_->SQL().Text());
    EXPECT_EQ(script_.Pending(), 0);
}

TEST_F(FiltroTest, HostileTypedCriteriaAreRefusedAndTheDialogStaysOpen) {
    // Each text goes beyond a condition on the list's own columns: a parenthesis that would close
    // the surrounding group early, a subquery, a comment, a package function, a column the list
    // does not have, or a parameter nobody would fill.
    const char* const hostis[] = {
        "\"CODIGO_MATERIAL\" = 1); DELETE FROM ZEPRA_MAT.MATERIAL; --",
        "\"CODIGO_MATERIAL\" = 1) UNION SELECT 1, 'x', 1, SYSDATE FROM DUAL WHERE (1 = 1",
        "\"NOME\" IN (SELECT NOME FROM ZEPRA_MAT.MATERIAL)",
        "\"NOME\" = 'a' /* */ OR 1 = 1",
        "\"NOME\" = zepra.pkg_zepra.get_empresa",
        "SENHA = 'x'",
        "\"PESO\" > :P",
    };
    for (const char* hostil : hostis) {
        auto f = Construtor(hostil);
        script_.OnModal("F_FiltroGlobal", [&](TForm& form) {
            script_.Expect("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
            Person::Click(f->B_OK);
            // A modal result of mrNone keeps the dialog open after OK, so the user can correct the
            // text. The cancel that follows is what ends it here.
            EXPECT_EQ(form.ModalResult(), mrNone) << hostil;
            Person::Click(f->B_Cancela);
        });
        EXPECT_EQ(f->Filtro(lista_, false), lista_->SQL().Text()) << hostil;
    }
    // The table still has its four rows, so the DELETE in the first text was not carried out.
    EXPECT_EQ(Linhas(), 4);
    EXPECT_EQ(script_.Pending(), 0);

    // Hidden, the refusal reaches the caller.
    auto f = Construtor(hostis[0]);
    // In hidden mode there is no dialog to return to, so after the message the caller is stopped
    // with EAbort and gets no SQL.
    script_.Expect("Erro no filtro!");
    EXPECT_THROW(f->Filtro(lista_, true), rtl::EAbort);
}

// What a person types in the criterion: scalar functions, arithmetic,
// concatenation, LIKE with ESCAPE, national and q-quoted texts and a
// number with a decimal comma run, as do the database's functions of the
// row and the clock; aggregates, constant dates that
// cannot run and a comma outside a list are refused naming the term or the
// fault, and leave the list's SQL.
TEST_F(FiltroTest, TypedCriteriaWithFunctionsAndArithmeticRunAndOthersAreRefused) {
    // A null Recusa marks a criterion that must be accepted, with its rows in Codigos. Roda is
    // filled in just for those that are rewritten before they run; otherwise the typed text itself
    // is expected.
    struct Caso {
        const char* Criterio;
        std::vector<int> Codigos;    // accepted: the rows it gives
        const char* Recusa;          // refused: a part of the message
        const char* Roda = nullptr;  // accepted: the criterion as it runs, when it differs
    };
    // Boundary values decide most results. PESO * 2 > 3 excludes code 10, since 1.5 * 2 is exactly
    // 3, and keeps 20 with 4.5. In ROUND(PESO / 2 + 0.5, 0) = 2, code 20 gives 1.625 and rounds to
    // 2, while code 10 gives 1.25 and rounds to 1. The typed 1,5 becomes 1.5, but the commas
    // inside the IN list and the ROUND call stay separators; with a space after the comma, or with
    // a third number, no decimal reading is possible and the text is refused.
    const Caso casos[] = {
        {"UPPER(\"NOME\") LIKE 'PIC%'", {10}, nullptr},
        {"\"PESO\" * 2 > 3", {20}, nullptr},
        {"NVL(\"PESO\",0) > 1", {10, 20}, nullptr},
        {"\"NOME\" || 'x' = 'Picanhax'", {10}, nullptr},
        {"LOWER(SUBSTR(\"NOME\", 1, 2)) = 'cu' OR ROUND(\"PESO\" / 2 + 0.5, 0) = 2", {20, 40}, nullptr},
        {"\"DATA_CADASTRO\" >= TO_DATE('29/02/2024', 'DD/MM/YYYY') OR TRUNC(\"DATA_CADASTRO\") = "
         "TO_DATE('01/12/2023', 'DD/MM/YYYY')",
         {20}, nullptr},
        {"REPLACE(\"NOME\", 'a', 'b') = 'Picbnhb'", {10}, nullptr},
        {"INSTR(\"NOME\", 'a') > 0 AND \"DATA_CADASTRO\" < SYSDATE - 30", {10, 20}, nullptr},
        {"EXTRACT(MONTH FROM \"DATA_CADASTRO\") = 12 OR COALESCE(\"PESO\", 0) = 0", {20, 30}, nullptr},
        {"COUNT(\"PESO\") > 0", {}, "Termo não permitido: COUNT"},
        {"\"DATA_CADASTRO\" < TO_DATE('31/02/2024','DD/MM/YYYY')", {}, "ORA-01839"},
        {"\"DATA_CADASTRO\" < TO_DATE('01/02/2024','QQ/MM/YYYY')", {}, "ORA-01821"},
        {"\"NOME\" = (SELECT MAX(NOME) FROM ZEPRA_MAT.MATERIAL)", {}, "Termo não permitido: SELECT"},
        {"\"NOME\" LIKE 'Cup%' ESCAPE '\\' OR \"NOME\" LIKE 'Pic\\%' ESCAPE '\\'", {40}, nullptr},
        {"\"NOME\" = N'Cupim' OR \"NOME\" = q'[D'AVILA]' OR \"NOME\" = Q'{Picanha}'", {10, 30, 40}, nullptr},
        {"\"PESO\" > 1,5 AND \"CODIGO_MATERIAL\" IN (10,20,40)", {20}, nullptr,
         "\"PESO\" > 1.5 AND \"CODIGO_MATERIAL\" IN (10,20,40)"},
        {"(\"PESO\" BETWEEN 0,5 AND -1,5 + 3) AND ROUND(\"PESO\", 1) < 2", {10, 40}, nullptr,
         "(\"PESO\" BETWEEN 0.5 AND -1.5 + 3) AND ROUND(\"PESO\", 1) < 2"},
        {"\"PESO\" > 1, 5", {}, "Vírgula fora de uma lista"},
        {"\"PESO\" > 1,5,7", {}, "Vírgula fora de uma lista"},
        {"\"NOME\" = 'a', 'b'", {}, "Vírgula fora de uma lista"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Criterio);
        auto f = Construtor(c.Criterio);
        if (!c.Recusa) {
            const std::string sql = f->Filtro(lista_, true);
            EXPECT_EQ(sql, Envolto() + " where (" + (c.Roda ? c.Roda : c.Criterio) + ")");
            // The rewriting affects the SQL alone. The memo keeps what was typed, so a user who
            // reopens the filter finds the decimal comma again.
            EXPECT_EQ(f->MemoWhere->Text(), c.Criterio);
            EXPECT_EQ(CodigosDe(sql), c.Codigos);
            continue;
        }
        script_.Expect(c.Recusa);
        EXPECT_THROW(f->Filtro(lista_, true), rtl::EAbort);
        // After a refusal no half-built command may remain and the list must keep its statement.
        // The added line break is the one that the SQL lines put after their last line.
        EXPECT_EQ(f->ResultCommand, "");
        EXPECT_EQ(lista_->SQL().Text(), std::string(kLista) + "\n");
    }
    EXPECT_EQ(script_.Pending(), 0);
}

// Values typed into the value boxes: the decimal comma as in the criteria
// grid, a carriage return kept as typed, a NUL refused with its message.
TEST_F(FiltroTest, TypedValuesKeepTheirCharactersAndReadTheDecimalComma) {
    // This row shares its weight, 1.5, with code 10, so the final result is a single row only if
    // the name with the carriage return is matched as well.
    conn_->Execute("INSERT INTO ZEPRA_MAT.MATERIAL VALUES (50, 'linha' || CHR(13) || 'dois', 1.5, NULL)");
    auto f = Construtor();
    script_.OnModal("F_FiltroGlobal", [&](TForm&) {
        Escolhe(f->ListFieldWhere, "PESO");
        script_.AnswerInput("1,5");
        Person::Click(f->SpeedButton3);
        Person::Click(f->SpeedButton9);
        Escolhe(f->ListFieldWhere, "NOME");
        script_.AnswerInput("linha\rdois");
        Person::Click(f->SpeedButton3);
        // The carriage return is written as CHR(13) joined to the pieces around it, which keeps
        // the character in the value without putting a raw control character in the SQL.
        EXPECT_EQ(f->MemoWhere->Text(), " \"PESO\" = 1.5 AND  \"NOME\" = 'linha' || CHR(13) || 'dois'");
        // The length is passed explicitly because a string built from the literal alone would stop
        // at the NUL and hold just "a". The refused value adds nothing to the criterion, and the
        // OK that follows still succeeds.
        script_.AnswerInput(std::string("a\0b", 3)).Expect("caractere nulo");
        Person::Click(f->SpeedButton11);
        Person::Click(f->B_OK);
    });
    const std::string sql = f->Filtro(lista_, false);
    EXPECT_EQ(CodigosDe(sql), (std::vector<int>{50}));
    EXPECT_EQ(script_.Pending(), 0);
}

TEST_F(FiltroTest, ACriterionTheDatabaseRefusesShowsItsMessage) {
    // The criterion ends in a dangling AND. Its words are all permitted, so the fault comes to
    // light when the database tests the statement.
    auto f = Construtor("\"NOME\" = 'x' AND");
    script_.Expect("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
    EXPECT_THROW(f->Filtro(lista_, true), rtl::EAbort);
    const std::string texto = script_.Dialogs().at(0).Request.Text;
    // The shown text must be longer than the fixed introduction, which means that the database's
    // own message follows it.
    EXPECT_GT(texto.size(), std::string("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r").size());
}

TEST_F(FiltroTest, SortTabMovesFieldsAndTheListQueryParametersAreKept) {
    lista_->Close();
    lista_->SQL().SetText(std::string(kLista) + " WHERE PESO >= :PESO_MIN");
    // The parameter belongs to the list's own statement, not to the filter. The filter has to keep
    // the placeholder and also report its value, so that the caller can fill it in again.
    lista_->ParamByName("PESO_MIN")->SetAsFloat(1);
    lista_->Open();

    auto f = Construtor("\"NOME\" like 'C%'", "PESO");
    script_.OnModal("F_FiltroGlobal", [&](TForm&) {
        Person::SelectTab(f->PageControl1, f->TabSheet2);
        // A field already in the sort list is not offered a second time. Removing it below returns
        // it to the available fields.
        EXPECT_EQ(f->ListFieldOrder->Items().IndexOf("PESO"), -1);
        Escolhe(f->ListFieldOrder, "NOME");
        Person::Check(f->ckDesc, true);
        Person::Click(f->B_adiciona);
        EXPECT_EQ(f->ListFieldOrderSelect->Items().ToVector(), (std::vector<std::string>{"PESO", "NOME desc"}));
        Person::Select(f->ListFieldOrderSelect, 0);
        Person::Click(f->B_Remove);
        EXPECT_NE(f->ListFieldOrder->Items().IndexOf("PESO"), -1);
        Person::Click(f->B_OK);
    });
    std::string sql = f->Filtro(lista_, false);
    EXPECT_EQ(f->ParametersCount, 1);
    ASSERT_EQ(f->ParametersValues.size(), 1u);
    EXPECT_EQ(f->ParametersValues[0].Nome, "PESO_MIN");
    EXPECT_EQ(f->ParametersValues[0].Valor.AsFloat(), 1.0);
    // Compares just the tail of the statement: PESO was removed from the sort list, so NOME in
    // descending order is the whole ORDER BY.
    EXPECT_EQ(sql.substr(sql.size() - std::string(O + " order by \"NOME\" desc").size()), O + " order by \"NOME\" desc");

    lista_->Close();
    lista_->SQL().SetText(sql);
    // The value is set again because the SQL was replaced. With a minimum of 1, Cupim at 0.5 fails
    // the list's own condition although its name starts with C, which leaves code 20.
    lista_->ParamByName("PESO_MIN")->SetAsFloat(1);
    lista_->Open();
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{20}));
}

// ---- Criteria grid ------------------------------------------------------------------

class FiltroGradeTest : public FiltroTest {
protected:
    // Writes the criteria straight into the dialog's dataset, which must be open before rows can
    // be appended. Since the grid's controls are bypassed, values that they do not offer, such as
    // an unknown operator, can be tested too.
    TOwned<TF_FiltroGlobal2> Grade(const std::vector<TLinhaCriterio>& linhas) {
        auto f = MakeOwned<TF_FiltroGlobal2>(nullptr);
        f->Q_Criterio->Open();
        for (const TLinhaCriterio& l : linhas) {
            f->Q_Criterio->Append();
            f->Q_Criterio->FieldByName("CONECTOR")->SetAsString(l.Conector);
            f->Q_Criterio->FieldByName("CAMPO")->SetAsString(l.Campo);
            f->Q_Criterio->FieldByName("OPERADOR")->SetAsString(l.Operador);
            f->Q_Criterio->FieldByName("VALOR1")->SetAsString(l.Valor1);
            f->Q_Criterio->FieldByName("VALOR2")->SetAsString(l.Valor2);
            f->Q_Criterio->Post();
        }
        return f;
    }
    void ClicaOK(TF_FiltroGlobal2* f) {
        // Only queues the click, which happens later when Filtro shows the dialog. The lambda
        // keeps the plain pointer, so the form must live until that call has returned.
        script_.OnModal("F_FiltroGlobal2", [f](TForm&) { Person::Click(f->B_OK); });
    }
};

TEST_F(FiltroGradeTest, RowsTypedInTheGridBecomeTheWherePartAndTheSortStays) {
    lista_->Close();
    // The list starts with a filter that matches nothing. A result with rows therefore shows that
    // the old condition was replaced and not merely extended.
    lista_->SQL().AddStrings(std::vector<std::string>{W, "WHERE ", "  \"NOME\" = 'nada'", O, "ORDER BY \"NOME\""});
    lista_->Open();
    EXPECT_TRUE(Codigos(lista_).empty());

    auto f = Grade({});
    script_.OnModal("F_FiltroGlobal2", [&](TForm&) {
        Person::Navigate(f->DBNavigator1, TNavigateBtn::nbInsert);
        // A row inserted through the navigator arrives with defaults: connector E, operator IGUAL
        // and the list's first field. The second row below relies on them for its field.
        EXPECT_EQ(f->Q_Criterio->FieldByName("CONECTOR")->AsString(), "E");
        EXPECT_EQ(f->Q_Criterio->FieldByName("OPERADOR")->AsString(), "IGUAL");
        EXPECT_EQ(f->Q_Criterio->FieldByName("CAMPO")->AsString(), "CODIGO_MATERIAL");
        Person::Select(f->DBComboBox3, "OU");
        Person::Select(f->DBComboBox1, "NOME");
        Person::Select(f->DBComboBox2, "INICIADO");
        Person::Type(f->DBEdit1, "C");
        Person::Click(f->DBEdit2);
        // The second value is locked for operators that take one value, and the cursor shows it.
        // With ENTRE below, the same field accepts typing.
        EXPECT_TRUE(f->DBEdit2->ReadOnly());
        EXPECT_EQ(f->DBEdit2->Cursor(), crNo);
        // The navigator inserts above the current row: this one comes first.
        Person::Navigate(f->DBNavigator1, TNavigateBtn::nbInsert);
        Person::Select(f->DBComboBox2, "ENTRE");
        Person::Type(f->DBEdit1, "10");
        Person::Click(f->DBEdit2);
        EXPECT_FALSE(f->DBEdit2->ReadOnly());
        Person::Type(f->DBEdit2, "15");
        Person::Click(f->B_OK);
    });
    f->Filtro(lista_);
    EXPECT_TRUE(f->OK);
    // The first line carries no connector, so the default E of the upper row is dropped, while OU
    // of the lower row becomes OR. The part after the sort marker is kept word for word.
    EXPECT_EQ(lista_->SQL().ToVector(),
              (std::vector<std::string>{kLista, W, "WHERE ", "  \"CODIGO_MATERIAL\" BETWEEN 10 AND 15",
                                        "OR  \"NOME\" LIKE 'C%'", O, "ORDER BY \"NOME\""}));
    EXPECT_TRUE(lista_->Active());
    // The range 10 to 15 gives Picanha, and the names starting with C give Costela and Cupim. The
    // kept sort by name puts them in the order 20, 40, 10.
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{20, 40, 10}));
}

TEST_F(FiltroGradeTest, NoRowsRemoveTheWherePartAndKeepTheOrderBy) {
    lista_->Close();
    lista_->SQL().AddStrings(std::vector<std::string>{W, "WHERE ", "  \"NOME\" = 'nada'", O, "ORDER BY \"PESO\""});
    auto f = Grade({});
    ClicaOK(f.get());
    f->Filtro(lista_);
    EXPECT_TRUE(f->OK);
    // Without criteria the WHERE marker goes together with its lines, while the sort marker and
    // the ORDER BY stay. The list was closed before the call, so reading its rows next also shows
    // that the filter opened it.
    EXPECT_EQ(lista_->SQL().ToVector(), (std::vector<std::string>{kLista, O, "ORDER BY \"PESO\""}));
    // Nulls sort last, as on Oracle.
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{40, 10, 20, 30}));
}

TEST_F(FiltroGradeTest, NullOperatorClearsTheValuesAndTestsForNull) {
    auto f = Grade({{"E", "PESO", "IGUAL", "5", "6"}});
    script_.OnModal("F_FiltroGlobal2", [&](TForm&) {
        f->Q_Criterio->First();
        // The row is put into edit state first, so that choosing an operator can change its
        // fields.
        f->Q_Criterio->Edit();
        Person::Select(f->DBComboBox2, "NULO");
        // The row began with the values 5 and 6. Switching to NULO empties both, so no leftover
        // value can reach a condition that takes none.
        EXPECT_EQ(f->Q_Criterio->FieldByName("VALOR1")->AsString(), "");
        EXPECT_EQ(f->Q_Criterio->FieldByName("VALOR2")->AsString(), "");
        Person::Click(f->DBEdit1);
        EXPECT_TRUE(f->DBEdit1->ReadOnly());
        Person::Click(f->B_OK);
    });
    f->Filtro(lista_);
    ASSERT_TRUE(f->OK);
    EXPECT_EQ(lista_->SQL()[lista_->SQL().Count() - 1], "  \"PESO\" IS NULL ");
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{30}));
}

TEST_F(FiltroGradeTest, RefusedRowsLeaveTheListAsItWas) {
    // One fault refuses the whole set: the first case has a valid row followed by one with the
    // unknown connector X. The others have a field that is not a column name, a text as the value
    // of a number field and an unknown operator.
    const std::vector<std::vector<TLinhaCriterio>> casos = {
        {{"E", "NOME", "IGUAL", "Picanha", ""}, {"X", "PESO", "MAIOR", "1", ""}},
        {{"E", "NOME; DROP TABLE T", "IGUAL", "x", ""}},
        {{"E", "PESO", "IGUAL", "1 OR 1=1", ""}},
        {{"E", "NOME", "PARECIDO", "x", ""}},
    };
    const std::vector<std::string> antes = lista_->SQL().ToVector();
    for (const auto& linhas : casos) {
        auto f = Grade(linhas);
        ClicaOK(f.get());
        script_.Expect("Erro no Critério de Seleção!");
        f->Filtro(lista_);
        // A refused row shows its message and is reported through OK being false. Filtro returns
        // normally here, unlike the case below in which the list itself fails to run.
        EXPECT_FALSE(f->OK);
        EXPECT_EQ(lista_->SQL().ToVector(), antes);
    }
    EXPECT_EQ(Linhas(), 4);
    EXPECT_EQ(script_.Pending(), 0);

    // Cancel leaves the query untouched too.
    auto f = Grade({{"E", "NOME", "IGUAL", "Picanha", ""}});
    script_.OnModal("F_FiltroGlobal2", [&](TForm&) { Person::Click(f->B_Cancela); });
    f->Filtro(lista_);
    EXPECT_FALSE(f->OK);
    EXPECT_EQ(lista_->SQL().ToVector(), antes);
}

// A criterion the test passes but the list cannot run: the list gets its
// previous SQL back, is reopened, and the error passes on to be shown.
TEST_F(FiltroGradeTest, AFilterTheListCannotRunLeavesTheListAsItWas) {
    lista_->Close();
    // TO_NUMBER fails on a name such as Picanha, but just when a row is actually read. The old
    // condition on code 99 matches no row, so the list opens; the new condition > 0 lets rows
    // through and the conversion breaks.
    lista_->SQL().SetText("SELECT CODIGO_MATERIAL, NOME, TO_NUMBER(NOME) AS NUMERO FROM ZEPRA_MAT.MATERIAL");
    lista_->SQL().AddStrings(std::vector<std::string>{W, "WHERE ", "  \"CODIGO_MATERIAL\" = 99", O, "ORDER BY \"NOME\""});
    lista_->Open();
    const std::vector<std::string> antes = lista_->SQL().ToVector();
    auto f = Grade({{"E", "CODIGO_MATERIAL", "MAIOR", "0", ""}});
    ClicaOK(f.get());
    EXPECT_THROW(f->Filtro(lista_), std::exception);
    EXPECT_FALSE(f->OK);
    EXPECT_EQ(lista_->SQL().ToVector(), antes);
    EXPECT_TRUE(lista_->Active());
    // Still empty, because the restored statement has its condition on code 99 again.
    EXPECT_TRUE(Codigos(lista_).empty());
}

// A value with a marker's text is a value: a second filter rewrites the
// WHERE part at the statement's own marker.
TEST_F(FiltroGradeTest, AValueHoldingAMarkersTextStaysAValue) {
    conn_->Execute("INSERT INTO ZEPRA_MAT.MATERIAL VALUES (60, '" + W + "', NULL, NULL)");
    lista_->Close();
    // Both markers are present with nothing between them, so the statement starts out divided into
    // parts but without a filter.
    lista_->SQL().AddStrings(std::vector<std::string>{W, O, "ORDER BY \"NOME\""});
    lista_->Open();
    auto f = Grade({{"E", "NOME", "IGUAL", W, ""}});
    ClicaOK(f.get());
    f->Filtro(lista_);
    ASSERT_TRUE(f->OK);
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{60}));
    // The statement now holds the marker's text twice, once as its own line and once inside the
    // quoted value. Cutting at the one in the value would break the statement, and the exact list
    // of lines below would not match.
    auto g = Grade({{"E", "CODIGO_MATERIAL", "MAIOR", "30", ""}});
    ClicaOK(g.get());
    g->Filtro(lista_);
    ASSERT_TRUE(g->OK);
    EXPECT_EQ(lista_->SQL().ToVector(), (std::vector<std::string>{kLista, W, "WHERE ", "  \"CODIGO_MATERIAL\" > 30", O,
                                                                  "ORDER BY \"NOME\""}));
    // Codes above 30 are 40 and 60. The name made of the marker's text sorts before Cupim, so 60
    // comes first.
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{60, 40}));
}

// ---- Title-click sort of the consultation screens -------------------------------------

TEST_F(FiltroTest, ConsultationTitleClickSortsTheGridQuery) {
    auto tela = MakeOwned<TF_Consult_Form5>(nullptr);
    auto* fonte = new db::TDataSource(tela.get());
    fonte->SetDataSet(lista_);
    auto* grade = new TDBGrid(tela.get());
    grade->SetParent(tela.get());
    grade->SetDataSource(fonte);
    grade->OnTitleClick = [&](TColumn* c) { tela->CliqueTitulo(c); };
    tela->Show();
    // The column is looked up by its field name, so the test does not depend on the grid's column
    // order. If it is missing, the fatal check below stops the test before a click with index -1.
    int nome = -1;
    for (int i = 0; i < grade->Columns().Count(); ++i)
        if (grade->Columns()[i]->FieldName() == "NOME") nome = i;
    ASSERT_GE(nome, 0);
    Person::TitleClick(grade, nome);
    // The second click must neither reverse the direction nor add another ORDER BY, so the
    // expected statement is the same as after one click. Both markers are written even though
    // there is no filter.
    Person::TitleClick(grade, nome);
    EXPECT_EQ(lista_->SQL().ToVector(), (std::vector<std::string>{kLista, W, O, "ORDER BY \"NOME\""}));
    EXPECT_TRUE(lista_->Active());
    EXPECT_EQ(Codigos(lista_), (std::vector<int>{20, 40, 30, 10}));
}

}  // namespace

// The one-row lookup dialogs on an in-memory database: the search with its
// value bound (D'AVILA finds its row), the automatic choice of a single
// match, ROWID hidden, the WHERE line replaced by each search and kept by a
// title click, the toggling sort of a caller's SQL whose subqueries and
// literals hold "where", and the whole row kept by TF_PesquisaGlobal.
#include <gtest/gtest.h>

#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Person.h"
#include "tests/forms/PesquisaFixture.h"

using namespace ui;
using rtl::Variant;

namespace {

const char* const Clientes = "SELECT CODIGO, NOME, CIDADE FROM ZEPRA_FIN.CLIENTE";

// The values of one column of the rows a query shows, in order.
std::vector<std::string> Coluna(db::TQuery* q, const std::string& campo) {
    std::vector<std::string> r;
    for (int i = 1; i <= q->RecordCount(); ++i) r.push_back(rtl::VarToStr(q->ValueAt(i, campo)));
    return r;
}

// The library creates the four dialogs at load, before any database exists.
TEST(PesquisaCriacaoTest, TheDialogsAreCreatedWithoutTouchingTheDatabase) {
    ui::TComponent dono(nullptr);
    EXPECT_EQ(db::DefaultSession().FindDatabase("Data_Base"), nullptr);
    auto* f1 = ui::Create<TF_PesquisaGlobal>(&dono);
    auto* f2 = ui::Create<TF_PesquisaGlobal2>(&dono);
    auto* f5 = ui::Create<TF_PesquisaGlobal5>(&dono);
    auto* f5r = ui::Create<TF_PesquisaGlobal5Report>(&dono);
    for (TF_PesquisaBase* f : std::initializer_list<TF_PesquisaBase*>{f1, f2, f5, f5r}) {
        EXPECT_EQ(f->Caption(), "Pesquisa ");
        EXPECT_FALSE(f->Query->Active());
        EXPECT_FALSE(f->B_Tabela->Visible());
    }
    EXPECT_EQ(f1->Name(), "F_PesquisaGlobal");
    EXPECT_EQ(f5r->Name(), "F_PesquisaGlobal5Report");
    EXPECT_EQ(f5r->parametrosPesquisa.DefaultOperator.AsInteger(), 3);
}

class PesquisaGlobal5Test : public pesquisatest::PesquisaFixture {
protected:
    // Chooses field and operator, types the value and clicks "&Localizar".
    static void Localiza(TF_PesquisaGlobal5& f, const std::string& campo, const std::string& operador,
                         const std::string& valor) {
        Person::Select(f.ComboBox1, campo);
        Person::Select(f.ComboBox2, operador);
        Person::Type(f.Word_Search, valor);
        Person::Click(f.B_Localiza);
    }
    TF_PesquisaGlobal5* F = ui::Create<TF_PesquisaGlobal5>(&owner_);
};

TEST_F(PesquisaGlobal5Test, AValueWithAQuoteIsBoundAndASingleMatchIsChosenAtOnce) {
    std::vector<std::string> sql;
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        // Typed in lower case: the upper-case mode compares Upper("NOME").
        Localiza(*F, "NOME", "Contendo", "d'avila");
        sql = F->Query->SQL().ToVector();
        EXPECT_FALSE(F->Visible() && F->ModalResult() == mrNone) << "one match closes the dialog";
    });
    Variant r = F->Open(Clientes, 1, 2, 3, pgWordSearch, "NOME");
    ASSERT_FALSE(r.IsNull());
    EXPECT_EQ(r.AsInteger(), 1);
    EXPECT_FALSE(F->Query->Active());
    const std::vector<std::string> esperado = {"SELECT * FROM (", Clientes, ")", std::string(MarcadorWhere),
                                               "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA ",
                                               std::string(MarcadorOrderBy), "ORDER BY \"NOME\""};
    EXPECT_EQ(sql, esperado);
}

TEST_F(PesquisaGlobal5Test, TwoMatchesStayOnTheFirstAndNoneStaysOpen) {
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        Localiza(*F, "NOME", "Contendo", "xyz");
        EXPECT_EQ(F->ModalResult(), mrNone);
        EXPECT_EQ(F->Query->RecordCount(), 0);
        // F3 searches as the button does.
        Person::Select(F->ComboBox2, "Finalizado");
        Person::Type(F->Word_Search, "silva");
        Person::PressKey(F, VK_F3);
        EXPECT_EQ(F->ModalResult(), mrNone);
        EXPECT_EQ(Coluna(F->Query, "NOME"), (std::vector<std::string>{"MARIA SILVA", "PEDRO SILVA"}));
        EXPECT_EQ(F->Query->RecNo(), 1);
        F->Query->Next();
        Person::DblClick(F->DBGrid1);
    });
    EXPECT_EQ(F->Open(Clientes, 2, 2, 3, pgWordSearch, "NOME").AsString(), "PEDRO SILVA");
}

TEST_F(PesquisaGlobal5Test, SearchesReplaceTheWhereLineAndATitleClickKeepsIt) {
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        Localiza(*F, "CIDADE", "=", "pelotas");
        Localiza(*F, "CIDADE", "Iniciado", "p");
        int wheres = 0;
        for (const std::string& l : F->Query->SQL().ToVector()) wheres += l.rfind("WHERE ", 0) == 0;
        EXPECT_EQ(wheres, 1);
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"1", "3"}));

        Person::TitleClick(F->DBGrid1, 1);  // NOME
        const std::vector<std::string> sql = F->Query->SQL().ToVector();
        EXPECT_EQ(sql.back(), "ORDER BY \"NOME\"");
        EXPECT_EQ(sql[4], "WHERE Upper(\"CIDADE\") LIKE :VALOR_PESQUISA ");
        // The search value is bound again after the new sort.
        EXPECT_EQ(Coluna(F->Query, "NOME"), (std::vector<std::string>{"JOAO D'AVILA", "PEDRO SILVA"}));
        Person::Click(F->B_Cancela);
    });
    EXPECT_TRUE(F->Open(Clientes, 1, 3, 3, pgWordSearch, "").IsNull());
}

TEST_F(PesquisaGlobal5Test, RowidNeverShowsInTheGridOrTheFieldList) {
    // The pseudo-column, and a column of that name in another letter case.
    for (const char* rowid : {"ROWID", "CODIGO \"RowId\""}) {
        NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
            EXPECT_EQ(F->ComboBox1->Items().ToVector(), (std::vector<std::string>{"CODIGO", "NOME"}));
            // Default field 3 counts ROWID: it is NOME, chosen before ROWID left the list.
            EXPECT_EQ(F->ComboBox1->Text(), "NOME");
            EXPECT_EQ(F->ComboBox2->Text(), "Contendo");
            int vistas = 0;
            for (int i = 0; i < F->DBGrid1->Columns().Count(); ++i) {
                TColumn* c = F->DBGrid1->Columns()[i];
                EXPECT_EQ(c->Visible(), !rtl::SameText(c->FieldName(), "ROWID")) << c->FieldName();
                vistas += c->Visible();
            }
            EXPECT_EQ(vistas, 2);
            EXPECT_TRUE(F->Word_Search->Focused());
            Person::Click(F->B_OK);
        });
        Variant r = F->Open(std::string("SELECT ") + rowid + ", CODIGO, NOME FROM ZEPRA_FIN.CLIENTE", 2, 3, 3,
                            pgWordSearch, "CODIGO");
        EXPECT_EQ(r.AsInteger(), 1) << rowid;
    }
}

TEST_F(PesquisaGlobal5Test, SingleStyleHidesTheSearchAndFocusesTheGrid) {
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        EXPECT_FALSE(F->Panel1->Visible());
        EXPECT_FALSE(F->B_Localiza->Visible());
        EXPECT_FALSE(F->Pesquisar1->Enabled());
        EXPECT_TRUE(F->DBGrid1->Focused());
        F->Query->Last();
        Person::PressKey(F, VK_RETURN);
    });
    EXPECT_EQ(F->Open(Clientes, 1, 2, 3, pgSingle, "CODIGO").AsInteger(), 5);
}

TEST_F(PesquisaGlobal5Test, TheSearchButtonWaitsForText) {
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        EXPECT_FALSE(F->B_Localiza->Enabled());
        Person::Type(F->Word_Search, "ana");
        EXPECT_TRUE(F->B_Localiza->Enabled());
        // Enter in the box searches too: one match, chosen.
        Person::PressKey(F->Word_Search, VK_RETURN);
    });
    EXPECT_EQ(F->Open(Clientes, 2, 2, 3, pgWordSearch, "").AsString(), "ANA SOUZA");
}

class PesquisaGlobal2Test : public pesquisatest::PesquisaFixture {
protected:
    TF_PesquisaGlobal2* F = ui::Create<TF_PesquisaGlobal2>(&owner_);
};

TEST_F(PesquisaGlobal2Test, ASingleMatchIsShownNotChosenAndEnterOnTheGridChoosesIt) {
    NoDialogo("F_PesquisaGlobal2", [&](TForm&) {
        EXPECT_EQ(F->ComboBox2->Items()[0], "Contendo");
        EXPECT_EQ(F->ComboBox1->Text(), "NOME");
        EXPECT_TRUE(F->Word_Search->Focused());
        Person::Type(F->Word_Search, "d'avila");
        Person::Click(F->B_Pesquisa);
        EXPECT_EQ(F->ModalResult(), mrNone);
        EXPECT_EQ(F->Query->RecordCount(), 1);
        Person::PressKey(F->DBGrid1, VK_RETURN);
    });
    EXPECT_EQ(F->Open(Clientes, 1, 2, 1, pgWordSearch).AsInteger(), 1);
    EXPECT_FALSE(F->Query->Active());
}

TEST_F(PesquisaGlobal2Test, CancelGivesNullAndTheNextOpenStartsWithoutTheOldSearch) {
    NoDialogo("F_PesquisaGlobal2", [&](TForm&) {
        Person::Type(F->Word_Search, "silva\n");
        EXPECT_EQ(F->Query->RecordCount(), 2);
        Person::PressKey(F, VK_ESCAPE);
    });
    EXPECT_TRUE(F->Open(Clientes, 1, 2, 1, pgWordSearch).IsNull());
    NoDialogo("F_PesquisaGlobal2", [&](TForm&) {
        EXPECT_EQ(F->Query->RecordCount(), 5);
        EXPECT_EQ(F->Word_Search->Text(), "silva");
        Person::Click(F->B_Cancela);
    });
    EXPECT_TRUE(F->Open(Clientes, 1, 2, 1, pgWordSearch).IsNull());
}

// The caller's named values: bound at the opening and again after every
// search and sort of either dialog, never carried into the next lookup,
// and a name the SQL does not have refused before the dialog shows.
const char* const ClientesDaCidade =
    "SELECT CODIGO, NOME FROM ZEPRA_FIN.CLIENTE WHERE CIDADE = :CIDADE AND ATIVO <= :ATIVO";
const ValoresCondicao Pelotas = {{"CIDADE", Variant("PELOTAS")}, {"ATIVO", Variant(1)}};

TEST_F(PesquisaGlobal5Test, NamedValuesStayBoundThroughSearchesAndSorts) {
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"1", "3"}));
        Localiza(*F, "NOME", "Contendo", "o");  // both names hold an O: the dialog stays
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"1", "3"}));
        Person::TitleClick(F->DBGrid1, 0);      // CODIGO
        Person::TitleClick(F->DBGrid1, 1);      // NOME
        EXPECT_EQ(Coluna(F->Query, "NOME"), (std::vector<std::string>{"JOAO D'AVILA", "PEDRO SILVA"}));
        Localiza(*F, "NOME", "Contendo", "silva");  // MARIA SILVA lives in BAGE
    });
    EXPECT_EQ(F->Open(ClientesDaCidade, 1, 2, 3, pgWordSearch, "CODIGO", Pelotas).AsInteger(), 3);

    // The same SQL without values binds nothing of the last lookup.
    NoDialogo("F_PesquisaGlobal5", [&](TForm&) {
        EXPECT_EQ(F->Query->RecordCount(), 0);
        Person::Click(F->B_Cancela);
    });
    EXPECT_TRUE(F->Open(ClientesDaCidade, 1, 2, 3, pgSingle, "").IsNull());
}

TEST_F(PesquisaGlobal2Test, NamedValuesStayBoundThroughSearchesAndSorts) {
    NoDialogo("F_PesquisaGlobal2", [&](TForm&) {
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"1", "3"}));
        Person::Type(F->Word_Search, "silva\n");
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"3"}));
        Person::TitleClick(F->DBGrid1, 1);
        EXPECT_EQ(Coluna(F->Query, "CODIGO"), (std::vector<std::string>{"3"}));
        Person::Click(F->B_OK);
    });
    EXPECT_EQ(F->Open(ClientesDaCidade, 2, 2, 1, pgWordSearch, Pelotas).AsString(), "PEDRO SILVA");
}

TEST_F(PesquisaGlobal2Test, ANameTheSqlDoesNotHaveIsRefusedBeforeTheDialogShows) {
    for (const char* nome : {"CODIGO", "VALOR_PESQUISA"}) {
        try {
            F->Open(ClientesDaCidade, 1, 2, 1, pgSingle, {{nome, Variant(1)}});
            ADD_FAILURE() << nome;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, std::string("Parâmetro ") + nome + " não existe na pesquisa");
        }
        EXPECT_FALSE(F->Query->Active());
    }
}

class PesquisaGlobalTest : public pesquisatest::PesquisaFixture {
protected:
    void Prepara(const std::string& sql, int resultField, bool wordSearch) {
        F->Query->SQL().Clear();
        F->Query->SQL().Add(sql);
        F->ResultField = resultField;
        F->WordSearch = wordSearch;
    }
    TF_PesquisaGlobal* F = ui::Create<TF_PesquisaGlobal>(&owner_);
};

const char* const ClientesPorNome =
    "SELECT NOME \"Nome\", CODIGO \"Código\", 'where x' \"Texto\" FROM ZEPRA_FIN.CLIENTE "
    "WHERE CODIGO IN (SELECT CODIGO FROM ZEPRA_FIN.CLIENTE WHERE ATIVO = 1 OR NOME LIKE '%WHERE%') "
    "AND Upper(NOME) LIKE :WordSearch";

TEST_F(PesquisaGlobalTest, TheBoxFillsTheParameterAndTheWholeRowIsKept) {
    Prepara(ClientesPorNome, 2, true);
    NoDialogo("F_PesquisaGlobal", [&](TForm&) {
        EXPECT_TRUE(F->Panel1->Visible());
        EXPECT_TRUE(F->Word_Search->Focused());
        EXPECT_EQ(F->Query->RecordCount(), 4);  // PEDRO SILVA is inactive and not WHERE LTDA
        Person::Click(F->RadioButton2);
        Person::Type(F->Word_Search, " ana \n");
        EXPECT_TRUE(F->DBGrid1->Focused());
        EXPECT_EQ(F->Query->RecordCount(), 1);
        Person::DblClick(F->DBGrid1);
    });
    EXPECT_EQ(F->Open().AsInteger(), 4);
    EXPECT_EQ(F->GetResults(1).AsString(), "ANA SOUZA");
    EXPECT_EQ(F->GetResults(2).AsInteger(), 4);
    EXPECT_EQ(F->GetResults(3).AsString(), "where x");
    EXPECT_FALSE(F->Query->Active());

    // A cancelled lookup returns Null and keeps the last row.
    Prepara(ClientesPorNome, 1, true);
    NoDialogo("F_PesquisaGlobal", [&](TForm&) { Person::Click(F->B_Cancela); });
    EXPECT_TRUE(F->Open().IsNull());
    EXPECT_EQ(F->GetResults(1).AsString(), "ANA SOUZA");
}

TEST_F(PesquisaGlobalTest, TitleClicksToggleTheSortOfTheStatementItself) {
    Prepara(ClientesPorNome, 1, true);
    std::vector<std::vector<std::string>> ordens;
    std::string sql;
    NoDialogo("F_PesquisaGlobal", [&](TForm&) {
        Person::Type(F->Word_Search, "a\n");  // Conteúdo: every active name holding an A
        for (int i = 0; i < 3; ++i) {
            Person::TitleClick(F->DBGrid1, 1);  // "Código"
            ordens.push_back(Coluna(F->Query, "Código"));
        }
        sql = F->Query->SQL().Text();
        Person::Click(F->B_Cancela);
    });
    F->Open();
    EXPECT_EQ(ordens, (std::vector<std::vector<std::string>>{{"1", "2", "4", "5"}, {"5", "4", "2", "1"},
                                                              {"1", "2", "4", "5"}}));
    // The subquery and the literal keep their "where"; the parameter keeps its value.
    EXPECT_NE(sql.find("(SELECT CODIGO FROM ZEPRA_FIN.CLIENTE WHERE ATIVO = 1 OR NOME LIKE '%WHERE%')"),
              std::string::npos);
    EXPECT_NE(sql.find("SELECT NOME \"Nome\", CODIGO \"Código\", 'where x' \"Texto\" FROM ZEPRA_FIN.CLIENTE "),
              std::string::npos);
    EXPECT_NE(sql.find(" where CODIGO IN (SELECT"), std::string::npos);
    EXPECT_NE(sql.find(" order by \"Código\" ASC /* ORDER ASC */"), std::string::npos);
}

TEST_F(PesquisaGlobalTest, ASortThatFailsShowsTheErrorAndPutsTheOldTextBack) {
    // The second CODIGO is the field CODIGO_1, which the statement does not know.
    Prepara("SELECT CODIGO, CODIGO FROM ZEPRA_FIN.CLIENTE ORDER BY CODIGO", 1, false);
    std::string antes, depois;
    NoDialogo("F_PesquisaGlobal", [&](TForm&) {
        EXPECT_FALSE(F->Panel1->Visible());
        EXPECT_FALSE(F->Pesquisar1->Enabled());
        antes = F->Query->SQL().Text();
        script_.Expect("Erro no filtro!");
        Person::TitleClick(F->DBGrid1, 1);
        depois = F->Query->SQL().Text();
        EXPECT_TRUE(F->Query->Active());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        F->Query->Last();
        Person::Click(F->B_OK);
    });
    EXPECT_EQ(F->Open().AsInteger(), 5);
    EXPECT_EQ(depois, antes);
}

}  // namespace

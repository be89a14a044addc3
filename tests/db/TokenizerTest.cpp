// The tokenizer and the translation of names and binds: literals, quoted
// names, comments (marker comments included) and bind variables, which are
// never looked for inside literals or comments.
#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/db/translator/Ast.h"
#include "platform/db/translator/Tokenizer.h"
#include "tests/db/Fixture.h"

namespace {

using db::ora::Token;
using db::ora::TokenKind;
using db::ora::Tokenize;

// Flattens a token list into one line that a case can hold as plain text: a kind letter and a
// colon before names, texts, numbers and binds, symbols bare, the end as $. For example "x := 1"
// gives "I:x := N:1 $ ".
std::string Kinds(const std::vector<Token>& toks) {
    std::string r;
    for (const auto& t : toks) {
        switch (t.Kind) {
        case TokenKind::Identifier: r += "I:" + t.Text; break;
        case TokenKind::QuotedIdent: r += "Q:" + t.Text; break;
        case TokenKind::String: r += "S:" + t.Text; break;
        case TokenKind::Number: r += "N:" + t.Text; break;
        case TokenKind::Bind: r += "B:" + t.Text; break;
        case TokenKind::Symbol: r += t.Text; break;
        case TokenKind::End: r += "$"; break;
        }
        // The space follows the end mark too, so the expected strings finish with "$ ".
        r += ' ';
    }
    return r;
}

TEST(TokenizerTest, TokensOfTheDialect) {
    struct C {
        const char* Sql;
        const char* Tokens;
    };
    // Comments leave no token behind. The outer join mark is one symbol even when written "( + )".
    // Quotes are dropped from the text, with a doubled quote read as one, and names and binds keep
    // the case they were written in.
    const C cases[] = {
        {"select 'it''s :x' from dual", "I:select S:it's :x I:from I:dual $ "},
        {"a /* :x -- */ b -- :y\n c", "I:a I:b I:c $ "},
        {"select /*PRG# 1737*/ 1 /* Clausula WHERE */", "I:select N:1 $ "},
        {"x.id(+) = y.id (+) and z.k ( + ) = :1", "I:x . I:id (+) = I:y . I:id (+) I:and I:z . I:k (+) = B:1 $ "},
        {"\"Descrição\" \"LEVEL\" LEVEL#2", "Q:Descrição Q:LEVEL I:LEVEL#2 $ "},
        {"a||b <> c != d ^= e <= 1.5 >= .5", "I:a || I:b <> I:c != I:d ^= I:e <= N:1.5 >= N:.5 $ "},
        {":nome_api :NomeRecurso", "B:nome_api B:NomeRecurso $ "},
        {"x := 1", "I:x := N:1 $ "},
        // National and q-quoted texts; names that merely start with N or Q.
        {"N'ação' n'x' NQ'[a]' q'[it's]' Q'{a}b}' q'<x>' q'(y)' q'!a'b!' q'#:x#'",
         "S:ação S:x S:a S:it's S:a}b S:x S:y S:a'b S::x $ "},
        {"nome q1 N 'x' qtd", "I:nome I:q1 I:N S:x I:qtd $ "},
    };
    for (const auto& c : cases) EXPECT_EQ(Kinds(Tokenize(c.Sql)), c.Tokens) << c.Sql;
}

// In the last two, a q-quoted text opened with [ closes at ] followed by a quote. The quote alone
// after abc does not end it, nor does the bracket alone.
TEST(TokenizerTest, UnterminatedTextsFail) {
    EXPECT_THROW(Tokenize("select 'abc from dual"), db::ETranslateError);
    EXPECT_THROW(Tokenize("select \"abc from dual"), db::ETranslateError);
    EXPECT_THROW(Tokenize("select 1 /* no end"), db::ETranslateError);
    EXPECT_THROW(Tokenize("select q'[abc' from dual"), db::ETranslateError);
    EXPECT_THROW(Tokenize("select q'[abc]"), db::ETranslateError);
}

// The texts read as literals by the engine: national and q-quoted texts
// are ordinary text values.
TEST(TokenizerTest, NationalAndQuotedTextsAreTexts) {
    auto c = dbtest::FixtureDatabase();
    auto st = c->Prepare("SELECT N'ação' A, q'[D'AVILA]' B, LENGTH(q'{x}') C FROM DUAL WHERE 'x' LIKE q'[x]'");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnText(0), "ação");
    EXPECT_EQ(st->ColumnText(1), "D'AVILA");
    EXPECT_EQ(st->ColumnText(2), "1");
}

TEST(TokenizerTest, BindsInsideLiteralsAndCommentsAreNotParameters) {
    auto c = dbtest::FixtureDatabase();
    // The line break ends the -- comment, so the WHERE after it counts. :SIM and :sim are one
    // parameter, listed in upper case, and setting it once fills both places.
    auto st = c->Prepare("SELECT ':NAO' A, /* :TAMPOUCO */ :SIM B FROM DUAL -- :NEM\n WHERE :SIM = :sim");
    ASSERT_EQ(st->ParamCount(), 1);
    EXPECT_EQ(st->ParamName(0), "SIM");
    st->SetParam("SIM", "x");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnText(0), ":NAO");
    EXPECT_EQ(st->ColumnText(1), "x");
}

TEST(TokenizerTest, NamesAreCaseInsensitive) {
    auto c = dbtest::FixtureDatabase();
    EXPECT_EQ(dbtest::Rows(*c, "select Nome from Zepra_Mat.Material where CODIGO_material = 10"),
              std::vector<std::string>{"Picanha"});
    // The header comes back in upper case and without the alias m, however the query spells its
    // columns.
    EXPECT_EQ(dbtest::Header(*c, "select m.nome, m.Codigo_Material from ZEPRA_mat.MATERIAL m"), "NOME|CODIGO_MATERIAL");
}

// The parts of a name live inside the node up to two and on the heap past
// that: order and values survive each crossing, copies and moves.
TEST(NamePartsTest, KeepTheirOrderInsideAndOutsideTheirInlineRoom) {
    using db::ora::Ident;
    using db::ora::NameParts;
    // Joins the names with points, so order and values are compared in one string; the Quoted flag
    // does not show in it.
    auto dotted = [](const NameParts& p) {
        std::string r;
        for (const Ident& i : p) r += (r.empty() ? "" : ".") + i.Name;
        return r;
    };
    // With n = 2 the insert below takes the parts from two to three and the erase brings them
    // back, crossing the inline limit both ways.
    for (int n = 0; n <= 4; ++n) {
        NameParts p;
        std::string want;
        for (int k = 0; k < n; ++k) {
            p.push_back(Ident{"P" + std::to_string(k), false});
            want += (k ? "." : "") + std::string("P") + std::to_string(k);
        }
        ASSERT_EQ(p.size(), static_cast<size_t>(n));
        EXPECT_EQ(dotted(p), want);
        // Taken before p changes and compared at the end, so storage shared between the two would
        // show.
        NameParts copy = p;
        p.insert(p.begin(), Ident{"Q", true});
        EXPECT_EQ(dotted(p), want.empty() ? "Q" : "Q." + want);
        EXPECT_TRUE(p.front().Quoted);
        p.erase(p.begin());
        EXPECT_EQ(dotted(p), want);
        NameParts moved = std::move(p);
        EXPECT_EQ(dotted(moved), want);
        // The source must be empty after the move, which is more than the standard library
        // promises for its own types in general.
        EXPECT_TRUE(p.empty());
        EXPECT_EQ(dotted(copy), want);
        if (n > 0) {
            EXPECT_EQ(moved.back().Name, "P" + std::to_string(n - 1));
        }
        // Assigns one part over zero to four, so both kinds of storage are replaced.
        moved = {Ident{"ONLY", false}};
        EXPECT_EQ(dotted(moved), "ONLY");
    }
}

}  // namespace

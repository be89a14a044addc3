// JSON values: objects keep the order their members were added in, both when
// built and when parsed; numbers made from key texts; readable errors.
#include "platform/net/Json.h"

#include <gtest/gtest.h>

using namespace net;

namespace {

TEST(Json, ObjectsWriteMembersInInsertionOrder) {
  Json document = Json::object();
  document["documento"] = "Produtos";
  document["operacao"] = "insert";
  document["id_integracao"] = JsonNumberFromText("1234");
  Json dados = Json::object();
  dados["codigo_produto"] = 1234;
  dados["nome"] = "Lingüiça toscana";
  dados["tipo"] = "P";
  dados["codigo_familia"] = nullptr;
  document["dados"] = dados;
  EXPECT_EQ(JsonText(document),
            "{\"documento\":\"Produtos\",\"operacao\":\"insert\",\"id_integracao\":1234,"
            "\"dados\":{\"codigo_produto\":1234,\"nome\":\"Lingüiça toscana\",\"tipo\":\"P\",\"codigo_familia\":null}}");
  EXPECT_EQ(JsonText(Json("ç")), "\"ç\"");
  EXPECT_EQ(JsonText(Json("ç"), true), "\"\\u00e7\"");
}

TEST(Json, ParsedTextKeepsItsOrderAndReadsBack) {
  const std::string answer = "{\"status\":\"OK\",\"message\":\"Integrado\",\"errorCode\":\"0\"}";
  Json parsed = ParseJson(answer);
  EXPECT_EQ(JsonText(parsed), answer);
  EXPECT_EQ(parsed.begin().key(), "status");
  EXPECT_EQ(parsed["message"].get<std::string>(), "Integrado");
}

TEST(Json, NumbersFromKeyTexts) {
  struct Case {
    const char* Text;
    const char* Written;  // empty: not a number
  };
  for (Case c : {Case{"1234", "1234"}, Case{"-7", "-7"}, Case{"12.5", "12.5"}, Case{"9007199254740993", "9007199254740993"},
                 Case{"abc", ""}, Case{"", ""}, Case{"\"12\"", ""}, Case{"12,5", ""}}) {
    SCOPED_TRACE(c.Text);
    if (*c.Written)
      EXPECT_EQ(JsonText(JsonNumberFromText(c.Text)), c.Written);
    else
      EXPECT_THROW(JsonNumberFromText(c.Text), EJsonError);
  }
}

TEST(Json, BadTextGivesJsonErrors) {
  for (const char* text : {"", "{\"status\":", "{\"a\":1} x", "<html>erro</html>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseJson(text), EJsonError);
  }
  EXPECT_THROW(JsonText(Json("\xC3")), EJsonError);  // cut UTF-8 sequence
}

}  // namespace

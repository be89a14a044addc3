// Second stage of the translator: builds the syntax tree of one statement
// from its tokens. Forms it does not know fail with ETranslateError naming
// the construct and its position; nothing is guessed.
#pragma once

#include <memory>
#include <string_view>

#include "platform/db/translator/Ast.h"

namespace db::ora {

std::unique_ptr<Statement> Parse(std::string_view sql);

}  // namespace db::ora

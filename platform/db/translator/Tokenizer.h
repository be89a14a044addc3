// First stage of the Oracle-dialect translator: splits a statement into
// tokens. String literals (with '' escapes), quoted identifiers, comments
// (-- and /* */, the module's marker comments included) and bind variables
// (:name, :1) are recognised so that nothing inside a literal or a comment
// is ever taken for SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::ora {

enum class TokenKind {
    Identifier,   // unquoted name or keyword; Text is the name as written
    QuotedIdent,  // "Name"; Text is the name without quotes
    String,       // 'text'; Text is the value with '' folded to '
    Number,       // 12, 1.5, .5, 1e3
    Bind,         // :name or :1; Text is the name without the colon
    Symbol,       // operators and punctuation: ( ) , ; . + - * / || = <> != ^= < <= > >= (+) %
    End
};

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string Text;
    int Pos = 0;     // byte offset of the token in the statement
    int EndPos = 0;  // byte offset just past the token

    bool Is(TokenKind k, std::string_view text) const;
    // Case-insensitive keyword test for unquoted identifiers.
    bool IsWord(std::string_view word) const {
        if (Kind != TokenKind::Identifier || Text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = Text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != word[i]) return false;
        }
        return true;
    }
    bool IsSymbol(std::string_view sym) const {
        if (Kind != TokenKind::Symbol || Text.size() != sym.size()) return false;
        for (size_t i = 0; i < sym.size(); ++i)
            if (Text[i] != sym[i]) return false;
        return true;
    }
};

// Raises ETranslateError for an unterminated literal, quoted name or comment.
std::vector<Token> Tokenize(std::string_view sql);
// The same into out (cleared first), reusing its memory.
void Tokenize(std::string_view sql, std::vector<Token>& out);

// Uppercases ASCII letters (identifiers of the dialect are ASCII).
std::string UpperAscii(std::string_view s);

}  // namespace db::ora

// Tokenizer of the Oracle dialect (see Tokenizer.h).
#include "platform/db/translator/Tokenizer.h"

#include "platform/db/Errors.h"

namespace db::ora {

// Splits a statement into tokens in one pass, with the second Tokenize doing the work. Its loop
// tries the possible forms in a fixed order: blanks and comments, then literals and quoted names,
// then binds, numbers, names and symbols, so quoted or commented text is stepped over before a
// later branch could read it as SQL. Each branch moves i past its token and then calls push, which
// takes i as the token's end. The list closes with an End token, and text that fits no form raises
// ETranslateError.
bool Token::Is(TokenKind k, std::string_view text) const {
    return Kind == k && Text == text;
}

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    // Only the bytes a to z change, whatever the locale, so the length stays the same and UTF-8
    // sequences come through whole.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

namespace {

bool IsIdentStart(unsigned char c) {
    // Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token. The parameter is
    // unsigned because a plain char may be negative there and fail the test.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> out;
    Tokenize(sql, out);
    return out;
}

// When it throws, out keeps the tokens read before the fault.
void Tokenize(std::string_view sql, std::vector<Token>& out) {
    out.clear();
    // About one token in every four or five characters of a statement.
    out.reserve(sql.size() / 4 + 8);
    const int n = static_cast<int>(sql.size());
    int i = 0;
    // Each token is built in place in the vector: its text is copied once,
    // straight from the statement (or from the folded literal).
    auto push = [&](TokenKind k, std::string_view text, int start) {
        Token& t = out.emplace_back();
        t.Kind = k;
        t.Text.assign(text.data(), text.size());
        t.Pos = start;
        // Holds only if the caller has already moved i past the token.
        t.EndPos = i;
    };
    while (i < n) {
        const char c = sql[i];
        const int start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t close = sql.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw ETranslateError("unterminated comment", start);
            i = static_cast<int>(close) + 2;
            continue;
        }
        // A national text literal (N'...') is a text literal; the prefix goes.
        if ((c == 'N' || c == 'n') && i + 1 < n &&
            (sql[i + 1] == '\'' || ((sql[i + 1] == 'Q' || sql[i + 1] == 'q') && i + 2 < n && sql[i + 2] == '\'')))
            ++i;
        // A text literal with its own quote delimiter: q'[...]', q'{...}',
        // q'<...>', q'(...)' or q'X...X' for another character X; the text
        // ends at the closing delimiter followed by a quote.
        if ((sql[i] == 'Q' || sql[i] == 'q') && i + 2 < n && sql[i + 1] == '\'') {
            // start still points at the N or q prefix: Pos and EndPos span the whole literal while
            // Text gets only its contents.
            const char open = sql[i + 2];
            if (open == ' ' || open == '\t' || open == '\r' || open == '\n')
                throw ETranslateError("invalid quote delimiter of a q-quoted literal", start);
            const char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
            const size_t from = static_cast<size_t>(i) + 3;
            size_t end = from;
            // A closing delimiter with no quote after it belongs to the text. In q'[a]b]' the
            // bracket at 4 is followed by b, so the search goes on to the one at 6, and the
            // token's text is a]b.
            for (;; ++end) {
                end = sql.find(close, end);
                if (end == std::string_view::npos || end + 1 >= sql.size())
                    throw ETranslateError("unterminated string literal", start);
                if (sql[end + 1] == '\'') break;
            }
            i = static_cast<int>(end) + 2;
            push(TokenKind::String, sql.substr(from, end - from), start);
            continue;
        }
        if (sql[i] == '\'') {
            // The value is the text up to the closing quote; only a literal
            // holding '' is folded into a copy of its own.
            ++i;
            const int from = i;
            std::string folded;
            bool fold = false;
            for (;;) {
                // For 'it''s' the quote at 3 is doubled, so folded becomes it' and i moves to 5;
                // the quote at 6 closes the literal and adds the s, giving it's.
                size_t q = sql.find('\'', i);
                if (q == std::string_view::npos) throw ETranslateError("unterminated string literal", start);
                if (q + 1 < sql.size() && sql[q + 1] == '\'') {
                    if (!fold) folded.assign(sql.data() + from, q - from);
                    else folded.append(sql.data() + i, q - i);
                    folded += '\'';
                    fold = true;
                    i = static_cast<int>(q) + 2;
                    continue;
                }
                if (fold) folded.append(sql.data() + i, q - i);
                // A view of either folded or the statement; push copies it while folded is still
                // alive.
                const std::string_view value = fold ? std::string_view(folded) : sql.substr(from, q - from);
                i = static_cast<int>(q) + 1;
                push(TokenKind::String, value, start);
                break;
            }
            continue;
        }
        if (c == '"') {
            size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                throw ETranslateError("unterminated quoted identifier", start);
            const std::string_view text = sql.substr(i + 1, close - i - 1);
            if (text.empty()) throw ETranslateError("empty quoted identifier", start);
            i = static_cast<int>(close) + 1;
            push(TokenKind::QuotedIdent, text, start);
            continue;
        }
        // The character after the colon decides: := falls through to the symbols, and a colon
        // followed by neither a letter nor a digit is no bind.
        if (c == ':' && i + 1 < n && (IsIdentStart(static_cast<unsigned char>(sql[i + 1])) || IsDigit(sql[i + 1]))) {
            ++i;
            int s = i;
            while (i < n && IsIdentChar(static_cast<unsigned char>(sql[i]))) ++i;
            push(TokenKind::Bind, sql.substr(s, i - s), start);
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
            while (i < n && IsDigit(sql[i])) ++i;
            // A point followed by another point is not part of the number, so the 1 of 1..5 ends
            // before both. For .5 the loop above takes nothing and the point is taken here.
            if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
                ++i;
                while (i < n && IsDigit(sql[i])) ++i;
            }
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                // The e joins the number only when digits follow, after an optional sign. 1e+3 is
                // one token, while 1em gives the number 1 and the name em.
                int j = i + 1;
                if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < n && IsDigit(sql[j])) {
                    i = j;
                    while (i < n && IsDigit(sql[i])) ++i;
                }
            }
            push(TokenKind::Number, sql.substr(start, i - start), start);
            continue;
        }
        if (IsIdentStart(static_cast<unsigned char>(c))) {
            while (i < n && IsIdentChar(static_cast<unsigned char>(sql[i]))) ++i;
            push(TokenKind::Identifier, sql.substr(start, i - start), start);
            continue;
        }
        // The outer-join marker, with or without blanks inside: ( + )
        if (c == '(') {
            // j and k look ahead without moving i, so a parenthesis that does not open the marker
            // is still there for the symbol branches below. The token's text is (+) whatever
            // blanks were inside.
            int j = i + 1;
            while (j < n && (sql[j] == ' ' || sql[j] == '\t')) ++j;
            if (j < n && sql[j] == '+') {
                int k = j + 1;
                while (k < n && (sql[k] == ' ' || sql[k] == '\t')) ++k;
                if (k < n && sql[k] == ')') {
                    i = k + 1;
                    push(TokenKind::Symbol, "(+)", start);
                    continue;
                }
            }
        }
        // Tried before the single characters, or <= would come out as < and =. A lone !, ^, | or :
        // is not in the list below and ends in the error.
        static const char* const two[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
        bool matched = false;
        for (const char* t : two) {
            if (i + 1 < n && sql[i] == t[0] && sql[i + 1] == t[1]) {
                i += 2;
                push(TokenKind::Symbol, std::string_view(t, 2), start);
                matched = true;
                break;
            }
        }
        if (matched) continue;
        static const std::string_view one = "(),;.+-*/=<>%@";
        if (one.find(c) != std::string_view::npos) {
            ++i;
            push(TokenKind::Symbol, sql.substr(start, 1), start);
            continue;
        }
        throw ETranslateError(std::string("unexpected character '") + c + "'", start);
    }
    i = n;
    // A successful call thus gives at least this one token, even for an empty text.
    push(TokenKind::End, {}, n);
}

}  // namespace db::ora

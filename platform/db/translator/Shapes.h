// Texts composed at run time mostly differ from one another only in the
// numbers written into them ("... WHERE CODIGO = 1234"). A text's shape is
// the text with each run of digits blanked out. The translation of one text
// of a shape serves the later ones by writing their numbers in its place,
// where each number that varies was only compared: written through as it
// stands, as an operand of =, <>, <, <=, > or >=. Every other run of digits
// (a ROWNUM limit, a width, a column position, digits of a name, a comment
// or a string) must be the same as in the text the shape was made from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/translator/Translator.h"

namespace db::ora {

// Texts met, recalled by their hashes in a table of fixed size: a clash
// only makes it forget a text or, rarely, think one was met.
class SeenTable {
public:
    // Whether text was met since the last Clear; it is recorded as met.
    bool Seen(std::string_view text);
    void Clear();

private:
    std::unique_ptr<std::uint64_t[]> slots_;  // made on first use
};

class ShapeCache {
public:
    // The translation of sql: made from its shape's when one serves, else
    // by translator.Translate (a shape is made from the second text
    // seen of it, and checked against a translation of a third text).
    // firstTime, when given, tells whether the text was not met before
    // since the last Clear (the text of SET ROLE is never recorded).
    std::shared_ptr<const Translation> Translate(const Translator& translator, const std::string& sql,
                                                 bool* firstTime = nullptr);
    // Forgets every shape and text (the catalog or the server functions changed).
    void Clear();
    size_t Size() const { return shapes_.size(); }
    // Texts translated from a shape so far.
    size_t Served() const { return served_; }

private:
    struct Run {  // a run of digits of a text: [Pos, End)
        int Pos = 0;
        int End = 0;
        bool Varies = false;
    };
    struct Shape {
        std::shared_ptr<const Translation> T;  // null: no text of the shape is made from another
        std::vector<Run> Runs;                 // every run of digits of T->Text, in order
        // Where each run that varies is written in T->Sql: (offset, run), by offset.
        std::vector<std::pair<size_t, int>> Spots;
    };

    // The runs of digits of sql into runs_ and its shape into key_; false
    // when the text has no digits (or holds the byte that blanks them).
    bool ShapeOf(const std::string& sql);
    std::shared_ptr<const Translation> MakeShape(const Translator& translator, const std::string& sql);
    // The translation of sql (whose runs are runs) from shape s; nullptr
    // when a run that must not vary differs.
    static std::shared_ptr<Translation> Apply(const Shape& s, const std::string& sql, const std::vector<Run>& runs);

    std::unordered_map<std::string, Shape> shapes_;
    SeenTable shapesSeen_;  // a shape is only made for its second text
    SeenTable texts_;
    std::string key_;
    std::vector<Run> runs_;
    size_t served_ = 0;
};

}  // namespace db::ora

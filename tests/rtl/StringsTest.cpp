// TStrings / TStringList: editing, index errors, the joined text forms,
// name=value lines, sorting with duplicates, owned objects and change events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

using namespace rtl;

namespace {

// Drives a TStringList through its public calls and compares the resulting lines as a whole
// vector, so order, count and content are checked together. The joined text forms are tested in
// both directions, written from lines and parsed back. Several tests build on the state left by
// their earlier steps, so moving or adding a step changes the indexes expected later. Object
// ownership and change events are observed through counters that live outside the list.
std::vector<std::string> Lines(const TStrings& list) { return list.ToVector(); }

TEST(TStringList, EditingAndIndexErrors) {
    TStringList list;
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("c"), 1);
    list.Insert(1, "b");
    // An index equal to the count is accepted and appends; index 5 on a list of three, further
    // down, is refused.
    list.Insert(3, "d");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    list.Delete(0);
    list.Put(0, "B");
    EXPECT_EQ(list[0], "B");
    EXPECT_EQ(list.Count(), 3);
    // From B, c, d the exchange gives d, c, B; the move then takes d out and puts it back at index
    // 1, giving c, d, B.
    list.Exchange(0, 2);
    list.Move(0, 1);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"c", "d", "B"}));
    for (int bad : {-1, 3}) {
        try {
            (void)list.Strings(bad);
            // ADD_FAILURE lets the loop go on to the other index, where FAIL would leave the test.
            ADD_FAILURE() << bad;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(bad) + ")");
        }
    }
    EXPECT_THROW(list.Delete(3), EListError);
    EXPECT_THROW(list.Insert(5, "x"), EListError);
    EXPECT_EQ(list.IndexOf("b"), 2);  // case-insensitive by default
    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOf("b"), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStringList, Text) {
    TStringList list;
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(list.Text(), "a\nb\n");
    // Either "\r\n", "\n" or a lone "\r" ends a line. After z comes a lone "\r" and then "\r\n",
    // which ends one empty line; the final break does not start a further one.
    list.SetText("x\r\ny\nz\r\r\n");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "y", "z", ""}));
    list.SetText("p\rq\n\nr");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"p", "q", "", "r"}));
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    // A sorted list sorts the lines given and keeps one of equal lines;
    // the list tells of the change once.
    int changes = 0;
    list.OnChange = [&](TStringList&) { ++changes; };
    // The single change expected below covers this call too, so turning sorting on for an empty
    // list must raise no event.
    list.SetSorted(true);
    list.SetText("b\nA\nc\na\n");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(changes, 1);
}

TEST(TStringList, CommaText) {
    TStringList list;
    for (const char* s : {"a", "b c", "", "d\"e", "f,g"}) list.Add(s);
    // An empty line among others needs no quotes, as the commas mark its place; a space, comma or
    // quote inside a line does, and inner quotes are doubled.
    EXPECT_EQ(list.CommaText(), "a,\"b c\",,\"d\"\"e\",\"f,g\"");
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(back), Lines(list));

    // Spaces separate items as well as commas, and a comma at the end leaves one more, empty,
    // item.
    back.SetCommaText("a b, c ,");
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"a", "b", "c", ""}));
    back.Clear();
    // A lone empty line has no comma to show it, so it is written as a pair of quotes.
    back.Add("");
    EXPECT_EQ(back.CommaText(), "\"\"");
    back.SetCommaText("\"\"");
    EXPECT_EQ(Lines(back), (std::vector<std::string>{""}));
}

TEST(TStringList, DelimitedTextWithStrictDelimiter) {
    TStringList list;
    list.Delimiter = ';';
    list.StrictDelimiter = true;
    // Strict means only the delimiter splits: the space stays inside "a b", and the line is
    // written back without quotes.
    list.SetDelimitedText("a b;c;;d");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a b", "c", "", "d"}));
    EXPECT_EQ(list.DelimitedText(), "a b;c;;d");
}

TEST(TStringList, NamesAndValues) {
    TStringList list;
    list.Add("SERVER NAME=orcl");
    list.Add("USER NAME=zepra");
    list.Add("sem separador");
    list.Add("VAZIO=");
    EXPECT_EQ(list.Names(0), "SERVER NAME");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("user name"), "zepra");
    EXPECT_EQ(list.Values("nada"), "");
    EXPECT_EQ(list.ValueFromIndex(0), "orcl");
    EXPECT_EQ(list.IndexOfName("VAZIO"), 3);
    // The name ends at the first '=', so the value may hold more of them.
    list.SetValue("USER NAME", "outro=com igual");
    EXPECT_EQ(list[1], "USER NAME=outro=com igual");
    EXPECT_EQ(list.Values("USER NAME"), "outro=com igual");
    // Setting an empty value deletes the line, although a line such as "VAZIO=" can be added
    // directly.
    list.SetValue("SERVER NAME", "");
    EXPECT_EQ(list.IndexOfName("SERVER NAME"), -1);
    list.SetValue("LANGUAGE", "1");
    EXPECT_EQ(list[list.Count() - 1], "LANGUAGE=1");
}

TEST(TStringList, SortedWithDuplicates) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"Zeca", "Érica", "ana", "Eduardo", "ANA"}) list.Add(s);
    // ANA equals ana without regard to case and is dropped silently. Érica sorts as if unaccented,
    // after Eduardo; by bytes it would come after Zeca.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"ana", "Eduardo", "Érica", "Zeca"}));
    int index;
    EXPECT_TRUE(list.Find("érica", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("Bruno", index));
    // When nothing is found, the index is where the text would be inserted: Bruno belongs between
    // ana and Eduardo.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf("ZECA"), 3);
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    list.Duplicates = TDuplicates::dupError;
    try {
        list.Add("Ana");
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "String list does not allow duplicates");
    }
    list.Duplicates = TDuplicates::dupAccept;
    list.Add("Ana");
    // Four lines plus the accepted one; the Add refused above left nothing behind.
    EXPECT_EQ(list.Count(), 5);
}

class Tracked : public TObject {
public:
    // The counter is held by reference, so it has to outlive the object.
    explicit Tracked(int& counter) : counter_(counter) {}
    ~Tracked() override { ++counter_; }

private:
    int& counter_;
};

TEST(TStringList, OwnedObjectsAreFreed) {
    int freed = 0;
    {
        TStringList list(true);
        list.AddObject("a", new Tracked(freed));
        list.AddObject("b", new Tracked(freed));
        list.AddObject("c", new Tracked(freed));
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        EXPECT_NE(list.Objects(0), nullptr);
        EXPECT_EQ(list.IndexOfObject(list.Objects(1)), 1);
    }
    // One was freed by Delete, the other two when the owning list went out of scope.
    EXPECT_EQ(freed, 3);
    Tracked kept(freed);
    {
        TStringList list;  // does not own
        // The object is on the stack, so a list that deleted it would corrupt memory as well as
        // raise the count.
        list.AddObject("a", &kept);
        list.Clear();
    }
    EXPECT_EQ(freed, 3);
}

TEST(TStringList, ChangeEventsOncePerUpdate) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TStringList&) { ++changes; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.EndUpdate();
    // Two additions between BeginUpdate and EndUpdate count as one change, raising the total from
    // 1 to 2.
    EXPECT_EQ(changes, 2);
    list.SetCommaText("x,y,z");
    EXPECT_EQ(changes, 3);
}

TEST(TStringList, AssignAndAddStrings) {
    TStringList a, b;
    a.SetCommaText("1,2");
    b.Assign(a);
    // Source and target are the same list, so only the two lines present at the start may be
    // copied, not those being appended.
    b.AddStrings(b);
    EXPECT_EQ(Lines(b), (std::vector<std::string>{"1", "2", "1", "2"}));
}

}  // namespace

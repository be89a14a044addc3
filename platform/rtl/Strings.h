// TStrings / TStringList: lists of text lines with an optional object per
// line, the joined forms Text, CommaText and DelimitedText, and name=value
// access. Controls hand out TStrings (a memo's Lines, a combo's Items);
// TStringList adds sorting, duplicate control and ownership of the objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Object.h"

namespace rtl {

// Line break used by Text (the platform's: "\n"). SetText accepts CR LF,
// LF and CR alike.
extern const char* const sLineBreak;

class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    ~TStrings() override;

    int Count() const { return static_cast<int>(items_.size()); }

    // Index errors raise EStringListError "List index out of bounds (%d)".
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    virtual void Put(int index, const std::string& s);
    void SetStrings(int index, const std::string& s) { Put(index, s); }
    TObject* Objects(int index) const;
    virtual void PutObject(int index, TObject* object);

    int Add(const std::string& s) { return AddObject(s, nullptr); }
    virtual int AddObject(const std::string& s, TObject* object);
    void Append(const std::string& s) { Add(s); }
    void AddStrings(const TStrings& other);
    void AddStrings(const std::vector<std::string>& lines);
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    virtual void InsertObject(int index, const std::string& s, TObject* object);
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    // Copies lines and object pointers; a list that owns its objects must not
    // be given the objects of another owning list.
    virtual void Assign(const TStrings& source);

    virtual int IndexOf(const std::string& s) const;
    int IndexOfName(const std::string& name) const;
    int IndexOfObject(const TObject* object) const;

    // Lines joined, each followed by sLineBreak; setting splits into lines.
    std::string Text() const;
    void SetText(const std::string& text);
    // Items separated by Delimiter; an item holding a blank, a control
    // character, the delimiter or the quote char is quoted (quotes doubled);
    // setting parses that form back (blanks separate items unless
    // StrictDelimiter).
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& text);
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    // name=value lines (NameValueSeparator). Names(i) is "" for a line without
    // the separator. SetValue with "" deletes the line; otherwise replaces the
    // value or appends name=value.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);

    std::vector<std::string> ToVector() const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;
    bool CaseSensitive = false;

protected:
    struct Item {
        std::string S;
        TObject* Object = nullptr;
    };
    // Called after every change (when not inside BeginUpdate/EndUpdate).
    virtual void Changed();
    // Called before every change.
    virtual void Changing();
    virtual int CompareStrings(const std::string& a, const std::string& b) const;
    // Frees the object of a line being removed when the list owns it.
    virtual void ReleaseObject(TObject* object);
    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* object);
    void InsertItem(int index, std::string&& s, TObject* object);
    // Adds a line of SetText: as Add does, the line handed over. A list
    // that overrides AddObject overrides this too, or leaves it as it is.
    virtual int AddLine(std::string&& s);

    std::vector<Item> items_;

private:
    int updateCount_ = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : OwnsObjects(ownsObjects) {}
    ~TStringList() override;

    int AddObject(const std::string& s, TObject* object) override;
    // On a sorted list raises EStringListError "Operation not allowed on sorted list".
    void InsertObject(int index, const std::string& s, TObject* object) override;
    void Put(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(const std::string& s) const override;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Binary search of a sorted list: true and the index when found, else
    // false and the place where s would go.
    bool Find(const std::string& s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    // dupError raises EStringListError "String list does not allow duplicates"
    // (sorted lists only, as Delphi's).
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    bool OwnsObjects = false;
    std::function<void(TStringList&)> OnChange;
    std::function<void(TStringList&)> OnChanging;

protected:
    void Changed() override;
    void Changing() override;
    void ReleaseObject(TObject* object) override;
    int AddLine(std::string&& s) override;

private:
    bool sorted_ = false;
};

}  // namespace rtl

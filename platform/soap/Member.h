// Access to the members of message classes: every member of a class's member
// table carries a MemberAccess, made by contract code from pointers to the
// member's field and specified flag. The writer reads a member through a
// ValueSink, the reader fills one through a ValueSource; a value read is
// stored as the member's setter stores it (field, then specified flag).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/soap/Remotable.h"

namespace soap {

// What the writer offers for one member's value; it knows the member's type.
class ValueSink {
public:
    virtual void PutText(const std::string& value) = 0;
    virtual void PutInt(std::int64_t value) = 0;
    virtual void PutDouble(double value) = 0;
    virtual void PutBool(bool value) = 0;
    virtual void PutVariant(const rtl::Variant& value) = 0;
    virtual void PutDocument(const IXMLDocumentPtr& value) = 0;
    virtual void PutDateTime(const TXSDateTime* value) = 0;
    virtual void PutDecimal(const TXSDecimal* value) = 0;
    virtual void PutObject(const TRemotable* value) = 0;
    virtual void PutEnum(std::uint8_t ordinal) = 0;
    virtual void BeginList(std::size_t count) = 0;   // the items follow
    virtual void EndList() = 0;

protected:
    ~ValueSink() = default;
};

// What the reader offers for one member's value, read from its element.
class ValueSource {
public:
    virtual std::string TakeText() = 0;
    virtual std::int64_t TakeInt() = 0;   // range checked by the member's type
    virtual double TakeDouble() = 0;
    virtual bool TakeBool() = 0;
    virtual rtl::Variant TakeVariant() = 0;
    virtual IXMLDocumentPtr TakeDocument() = 0;
    virtual std::unique_ptr<TXSDateTime> TakeDateTime() = 0;
    virtual std::unique_ptr<TXSDecimal> TakeDecimal() = 0;
    virtual std::unique_ptr<TRemotable> TakeObject() = 0;   // of the declared class or a descendant
    virtual std::uint8_t TakeEnum() = 0;
    virtual std::size_t BeginList() = 0;   // number of items
    virtual void NextItem() = 0;           // before each item
    virtual void EndList() = 0;

protected:
    ~ValueSource() = default;
};

class MemberAccess {
public:
    // The member's stored test: its specified flag, or true when it has none.
    virtual bool Stored(const TRemotable& object) const = 0;
    virtual void Write(const TRemotable& object, ValueSink& sink) const = 0;
    virtual void Read(TRemotable& object, ValueSource& source) const = 0;

protected:
    constexpr MemberAccess() = default;
    ~MemberAccess() = default;
};

namespace detail {

template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
void Put(ValueSink& sink, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        sink.PutText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        sink.PutBool(value);
    } else if constexpr (std::is_enum_v<T>) {
        sink.PutEnum(static_cast<std::uint8_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        sink.PutInt(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        sink.PutDouble(value);
    } else if constexpr (std::is_same_v<T, rtl::Variant>) {
        sink.PutVariant(value);
    } else if constexpr (std::is_same_v<T, IXMLDocumentPtr>) {
        sink.PutDocument(value);
    } else if constexpr (std::is_same_v<T, std::unique_ptr<TXSDateTime>>) {
        sink.PutDateTime(value.get());
    } else if constexpr (std::is_same_v<T, std::unique_ptr<TXSDecimal>>) {
        sink.PutDecimal(value.get());
    } else if constexpr (IsUniquePtr<T>::value) {
        sink.PutObject(value.get());
    } else if constexpr (IsVector<T>::value) {
        sink.BeginList(value.size());
        for (const auto& item : value) Put(sink, item);
        sink.EndList();
    } else {
        static_assert(sizeof(T) == 0, "member type without a wire form");
    }
}

template <class T>
void Take(ValueSource& source, T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        value = source.TakeText();
    } else if constexpr (std::is_same_v<T, bool>) {
        value = source.TakeBool();
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(source.TakeEnum());
    } else if constexpr (std::is_integral_v<T>) {
        value = static_cast<T>(source.TakeInt());
    } else if constexpr (std::is_same_v<T, double>) {
        value = source.TakeDouble();
    } else if constexpr (std::is_same_v<T, rtl::Variant>) {
        value = source.TakeVariant();
    } else if constexpr (std::is_same_v<T, IXMLDocumentPtr>) {
        value = source.TakeDocument();
    } else if constexpr (std::is_same_v<T, std::unique_ptr<TXSDateTime>>) {
        value = source.TakeDateTime();
    } else if constexpr (std::is_same_v<T, std::unique_ptr<TXSDecimal>>) {
        value = source.TakeDecimal();
    } else if constexpr (IsUniquePtr<T>::value) {
        // The reader creates objects of the member's declared class or of a
        // class registered as its descendant.
        value.reset(static_cast<typename T::element_type*>(source.TakeObject().release()));
    } else if constexpr (IsVector<T>::value) {
        std::size_t count = source.BeginList();
        value.clear();
        value.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            source.NextItem();
            typename T::value_type item{};
            Take(source, item);
            value.push_back(std::move(item));
        }
        source.EndList();
    } else {
        static_assert(sizeof(T) == 0, "member type without a wire form");
    }
}

}  // namespace detail

// The access of one member of class C with field type T; Specified is null
// for a member without the optional bit.
template <class C, class T>
class Member final : public MemberAccess {
public:
    constexpr Member(T C::*field, bool C::*specified) : field_(field), specified_(specified) {}

    bool Stored(const TRemotable& object) const override {
        return specified_ == nullptr || static_cast<const C&>(object).*specified_;
    }
    void Write(const TRemotable& object, ValueSink& sink) const override {
        detail::Put(sink, static_cast<const C&>(object).*field_);
    }
    void Read(TRemotable& object, ValueSource& source) const override {
        T value{};
        detail::Take(source, value);
        C& target = static_cast<C&>(object);
        target.*field_ = std::move(value);
        if (specified_ != nullptr) target.*specified_ = true;
    }

private:
    T C::*field_;
    bool C::*specified_;
};

}  // namespace soap

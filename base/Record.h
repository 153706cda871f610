#pragma once
// Compile-time member tables of data records. A record declares, next to its members, the
// list of (key, pointer-to-member) pairs that the JSON reader and writer walk, and that
// copies and comparisons can walk too. No run-time reflection: the table is a constexpr
// list, so every visit is resolved at compile time.
//
// Declaring a record (inside its body; private members may be listed too):
//
//     struct MinMaxFloat {
//         float Min = 0.0f;
//         float Max = 1.0f;
//         BASE_RECORD(MinMaxFloat, Min, Max)
//     };
//
//     struct CarComponentExportData : CardExportData {   // the base's members come first
//         int32_t Speed = 0;
//         std::vector<int32_t> Levels;
//         BASE_RECORD_DERIVED(CarComponentExportData, CardExportData, Speed, Levels)
//     };
//
// A key that differs from the C++ name is given with the explicit form:
//
//     struct Product {
//         std::string Id;
//         friend constexpr auto RecordMembers(base::RecordTag<Product>) {
//             return base::Fields(base::Field("id", &Product::Id));
//         }
//     };
//
// Visiting: ForEachField<T>(f) calls f(field) for every entry, in declaration order;
// ForEachMember(record, f) calls f(key, member); ForEachMember(a, b, f) calls
// f(key, a.member, b.member), for copies and comparisons.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace base {

// The argument that finds a record's table by argument-dependent lookup, so that a table
// may be a hidden friend of its record.
template <typename T>
struct RecordTag {};

// One table entry: the document key and the member it names.
template <typename Owner, typename Value>
struct FieldInfo {
    using OwnerType = Owner;
    using ValueType = Value;
    std::string_view name;
    Value Owner::* member;

    constexpr Value& Of(Owner& record) const { return record.*member; }
    constexpr const Value& Of(const Owner& record) const { return record.*member; }
};

template <typename Owner, typename Value>
constexpr FieldInfo<Owner, Value> Field(std::string_view name, Value Owner::* member) {
    return {name, member};
}

namespace detail {
template <std::size_t I, typename F>
struct FieldSlot {
    F field;
};

template <std::size_t I, typename F>
constexpr const F& SlotField(const FieldSlot<I, F>& slot) {
    return slot.field;
}

template <typename Indices, typename... Fields>
struct FieldListBase;

// Flat (not recursive) storage: wide records stay cheap to compile.
template <std::size_t... I, typename... Fields>
struct FieldListBase<std::index_sequence<I...>, Fields...> : FieldSlot<I, Fields>... {
    constexpr explicit FieldListBase(Fields... fields) : FieldSlot<I, Fields>{fields}... {}

    template <typename Fn>
    constexpr void ForEach(Fn&& fn) const {
        (fn(static_cast<const FieldSlot<I, Fields>&>(*this).field), ...);
    }
};
}  // namespace detail

// A record's table: its FieldInfo entries in declaration order.
template <typename... Fields>
struct FieldList : detail::FieldListBase<std::index_sequence_for<Fields...>, Fields...> {
    static constexpr std::size_t kSize = sizeof...(Fields);

    constexpr explicit FieldList(Fields... fields)
        : detail::FieldListBase<std::index_sequence_for<Fields...>, Fields...>(fields...) {}

    template <std::size_t I>
    constexpr const auto& Get() const {
        return detail::SlotField<I>(*this);
    }
};

template <typename... Entries>
constexpr FieldList<Entries...> Fields(Entries... entries) {
    return FieldList<Entries...>(entries...);
}

template <typename... A, typename... B>
constexpr FieldList<A..., B...> ConcatFields(const FieldList<A...>& a, const FieldList<B...>& b) {
    return [&]<std::size_t... I, std::size_t... J>(std::index_sequence<I...>, std::index_sequence<J...>) {
        return FieldList<A..., B...>(a.template Get<I>()..., b.template Get<J>()...);
    }(std::index_sequence_for<A...>{}, std::index_sequence_for<B...>{});
}

template <typename T>
concept Record = requires { RecordMembers(RecordTag<std::remove_cv_t<T>>{}); };

// Records that a nested JSON object fills in place instead of replacing (see JsonReader.h).
template <typename T>
concept RecordReadsInPlace = Record<T> && requires { RecordReadsInPlaceTag(RecordTag<std::remove_cv_t<T>>{}); };

// The table of a record.
template <Record T>
constexpr auto FieldsOf() {
    return RecordMembers(RecordTag<std::remove_cv_t<T>>{});
}

template <Record T>
inline constexpr std::size_t kFieldCount = decltype(FieldsOf<T>())::kSize;

template <Record T, typename F>
constexpr void ForEachField(F&& f) {
    FieldsOf<T>().ForEach(f);
}

template <Record T, typename F>
constexpr void ForEachMember(T& record, F&& f) {
    ForEachField<std::remove_const_t<T>>([&](const auto& field) { f(field.name, field.Of(record)); });
}

template <Record T, Record U, typename F>
    requires std::is_same_v<std::remove_const_t<T>, std::remove_const_t<U>>
constexpr void ForEachMember(T& a, U& b, F&& f) {
    ForEachField<std::remove_const_t<T>>(
        [&](const auto& field) { f(field.name, field.Of(a), field.Of(b)); });
}

}  // namespace base

// Preprocessor iteration over up to 256 member names (C++20 __VA_OPT__ rescanning).
#define BASE_RECORD_PARENS ()
#define BASE_RECORD_EXPAND(...) BASE_RECORD_EXPAND4(BASE_RECORD_EXPAND4(BASE_RECORD_EXPAND4(BASE_RECORD_EXPAND4(__VA_ARGS__))))
#define BASE_RECORD_EXPAND4(...) BASE_RECORD_EXPAND3(BASE_RECORD_EXPAND3(BASE_RECORD_EXPAND3(BASE_RECORD_EXPAND3(__VA_ARGS__))))
#define BASE_RECORD_EXPAND3(...) BASE_RECORD_EXPAND2(BASE_RECORD_EXPAND2(BASE_RECORD_EXPAND2(BASE_RECORD_EXPAND2(__VA_ARGS__))))
#define BASE_RECORD_EXPAND2(...) BASE_RECORD_EXPAND1(BASE_RECORD_EXPAND1(BASE_RECORD_EXPAND1(BASE_RECORD_EXPAND1(__VA_ARGS__))))
#define BASE_RECORD_EXPAND1(...) __VA_ARGS__
#define BASE_RECORD_FIELDS(Type, ...) \
    ::base::Fields(__VA_OPT__(BASE_RECORD_EXPAND(BASE_RECORD_FIELD_STEP(Type, __VA_ARGS__))))
#define BASE_RECORD_FIELD_STEP(Type, name, ...) \
    ::base::Field(#name, &Type::name) __VA_OPT__(, BASE_RECORD_FIELD_AGAIN BASE_RECORD_PARENS(Type, __VA_ARGS__))
#define BASE_RECORD_FIELD_AGAIN() BASE_RECORD_FIELD_STEP

// The table of a record whose keys are its member names, in the order given.
#define BASE_RECORD(Type, ...) \
    friend constexpr auto RecordMembers(::base::RecordTag<Type>) { return BASE_RECORD_FIELDS(Type, __VA_ARGS__); }

// The same for a record that extends another record: the base's entries come first.
#define BASE_RECORD_DERIVED(Type, BaseType, ...)                                                   \
    friend constexpr auto RecordMembers(::base::RecordTag<Type>) {                                 \
        return ::base::ConcatFields(::base::FieldsOf<BaseType>(), BASE_RECORD_FIELDS(Type, __VA_ARGS__)); \
    }

// Marks a record as filled in place when it is read as a nested value (see JsonReader.h).
#define BASE_RECORD_READS_IN_PLACE(Type) \
    friend constexpr bool RecordReadsInPlaceTag(::base::RecordTag<Type>) { return true; }

#pragma once
// Wire mode of the member tables (base/Record.h): the JSON form the backend speaks and the
// client's own caches are written in. Design-data records keep their tables and forms; a
// wire record declares a second kind of table with:
//   - two member lists, its properties and its fields. The keys run: the record's own
//     properties, then those of each base (nearest first); then its own fields, then
//     those of each base. A reply over BaseResponse<T> therefore begins "user", "serverId",
//     "requestId", "serverTime", "nextSessionNonce";
//   - a direction: Written records are written in full; ReceiveOnly records write nothing
//     at all (not even null). A written record may nest only written records: the check
//     runs when the table is first used, so a mix fails to build;
//   - optionally, explicit wire names (base::Field("ES-MX", &T::ES_MX) in a hand-written
//     table), a value-type mark (JSON null is then an error, not "no record") and a
//     constructor hook (the record is built from the values read, then the read members
//     are assigned).
//
//     struct UserAppProfile {
//         std::optional<std::string> quarnId;
//         int32_t flags = 0;
//         BASE_WIRE(UserAppProfile, void, Written, (quarnId, flags), ())
//     };
//     struct LoginResponse : BaseResponse<QZUserAppProfile> {
//         std::optional<std::string> accessToken;
//         BASE_WIRE(LoginResponse, BaseResponse<QZUserAppProfile>, ReceiveOnly, (), (accessToken))
//     };
//
// Member types and their JSON forms are listed in base/JsonWireReader.h. Enumerations are
// written by name; they need a name table: BASE_WIRE_ENUM(E, A, B, C) in E's namespace.

#include "base/Record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace base {

enum class WireMode : uint8_t { ReceiveOnly, Written };

// The usual member types of wire records: a text that may be null, an array that may be
// null, and an array of records (each element may be null).
using WireText = std::optional<std::string>;
template <typename T>
using WireArray = std::optional<std::vector<T>>;
template <typename R>
using WireRecordArray = std::optional<std::vector<std::shared_ptr<R>>>;

template <typename Self, typename Base, WireMode Mode, typename Props, typename FieldsT>
struct WireTable {
    using SelfType = Self;
    using BaseType = Base;
    static constexpr WireMode kMode = Mode;
    Props properties;
    FieldsT fields;
};

template <typename Self, typename Base, WireMode Mode, typename Props, typename FieldsT>
constexpr WireTable<Self, Base, Mode, Props, FieldsT> MakeWireTable(Props props, FieldsT fields) {
    return {props, fields};
}

template <typename T>
concept WireRecord = requires { WireMembers(RecordTag<std::remove_cv_t<T>>{}); };

// Value-type records: JSON null where one is expected fails with
// "typecode is null, struct not supported".
template <typename T>
concept WireValueRecord = WireRecord<T> && requires { WireValueTypeTag(RecordTag<std::remove_cv_t<T>>{}); };

// Records built through a constructor: the reader calls WireConstruct(tag, locals) with a
// record holding the values read (members not seen at their zero value) and then assigns
// the members that were seen.
template <typename T>
concept WireConstructedRecord = WireRecord<T> && requires(const T& locals) {
    { WireConstruct(RecordTag<T>{}, locals) } -> std::same_as<T>;
};

namespace wire_detail {

template <WireRecord T>
constexpr auto OwnTable() {
    return WireMembers(RecordTag<std::remove_cv_t<T>>{});
}

template <WireRecord T>
using TableType = decltype(OwnTable<T>());

template <WireRecord T>
constexpr auto AllProperties() {
    using Base = typename TableType<T>::BaseType;
    if constexpr (std::is_void_v<Base>) {
        return OwnTable<T>().properties;
    } else {
        return ConcatFields(OwnTable<T>().properties, AllProperties<Base>());
    }
}

template <WireRecord T>
constexpr auto AllFields() {
    using Base = typename TableType<T>::BaseType;
    if constexpr (std::is_void_v<Base>) {
        return OwnTable<T>().fields;
    } else {
        return ConcatFields(OwnTable<T>().fields, AllFields<Base>());
    }
}

// Unwraps the containers and holders of a member type down to what they hold.
template <typename T> struct Inner { using Type = T; };
template <typename T> struct Inner<std::optional<T>> : Inner<T> {};
template <typename T> struct Inner<std::shared_ptr<T>> : Inner<T> {};
template <typename T, typename A> struct Inner<std::vector<T, A>> : Inner<T> {};
template <typename T, typename A> struct Inner<std::list<T, A>> : Inner<T> {};
template <typename T, typename C, typename A> struct Inner<std::set<T, C, A>> : Inner<T> {};
template <typename K, typename V, typename C, typename A> struct Inner<std::map<K, V, C, A>> : Inner<V> {};
template <typename K, typename V, typename H, typename E, typename A>
struct Inner<std::unordered_map<K, V, H, E, A>> : Inner<V> {};

template <typename T>
constexpr bool IsWritten() {
    if constexpr (WireRecord<T>) {
        return TableType<T>::kMode == WireMode::Written;
    } else {
        return true;  // plain values are always written
    }
}

}  // namespace wire_detail

// The whole key table of a record, in wire order.
template <WireRecord T>
constexpr auto WireFieldsOf() {
    return ConcatFields(wire_detail::AllProperties<T>(), wire_detail::AllFields<T>());
}

template <WireRecord T>
inline constexpr std::size_t kWireFieldCount = decltype(WireFieldsOf<T>())::kSize;

// The same table as one constant, so that readers and writers index it without rebuilding it
// on every member.
template <WireRecord T>
inline constexpr auto kWireFields = WireFieldsOf<T>();

template <WireRecord T>
inline constexpr bool kWireWritten = wire_detail::IsWritten<T>();

namespace wire_detail {

template <WireRecord T>
constexpr bool AllMembersWritten() {
    bool ok = true;
    WireFieldsOf<T>().ForEach([&](const auto& field) {
        using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
        ok = ok && IsWritten<typename Inner<Value>::Type>();
    });
    return ok;
}

// True when the record may be used: a written record nests only written records.
template <WireRecord T>
constexpr bool CheckTable() {
    if constexpr (kWireWritten<T>) {
        static_assert(AllMembersWritten<T>(),
                      "a written wire record holds a receive-only record: mark the nested record Written "
                      "or this one ReceiveOnly");
    }
    return true;
}

}  // namespace wire_detail

// The keys of a record in wire order (for tests and tools).
template <WireRecord T>
constexpr auto WireKeys() {
    static_assert(wire_detail::CheckTable<T>());
    std::array<std::string_view, kWireFieldCount<T>> keys{};
    std::size_t i = 0;
    WireFieldsOf<T>().ForEach([&](const auto& field) { keys[i++] = field.name; });
    return keys;
}

// Enumeration name tables for the wire: BASE_WIRE_ENUM(E, A, B) declares
// WireEnumMembers(EnumTag<E>) in E's namespace, found by argument-dependent lookup.
template <typename E>
struct EnumTag {};

template <typename E>
struct WireEnumMember {
    std::string_view name;
    E value;
};

template <typename E>
concept WireEnum = std::is_enum_v<E> && requires { WireEnumMembers(EnumTag<E>{}); };

template <WireEnum E>
inline constexpr auto kWireEnumMembers = WireEnumMembers(EnumTag<E>{});

// The member name of a value, or an empty view for a value without one.
template <WireEnum E>
constexpr std::string_view WireEnumName(E value) {
    for (const auto& member : kWireEnumMembers<E>) {
        if (member.value == value) return member.name;
    }
    return {};
}

template <WireEnum E>
constexpr std::optional<E> WireEnumParse(std::string_view name) {
    for (const auto& member : kWireEnumMembers<E>) {
        if (member.name == name) return member.value;
    }
    return std::nullopt;
}

// The reader and writer of one record, out of line: JsonWireReader.h and JsonWireWriter.h define
// them, and every nested record is read and written through them. A record family compiles
// them once for its records (BASE_WIRE_INSTANTIATE in the family's own .cpp) and declares them
// compiled (BASE_WIRE_EXTERN at the end of its header), so that no other file that reads or
// writes those records compiles them again. A record left out of both is compiled, as any
// template, in every file that reads or writes it: slower to build, never wrong.
namespace wire_detail {
class WireReader;
struct WireObject;  // a JSON object being read (base/JsonWireReader.h)
template <typename T>
void ReadRecordFrom(WireReader& reader, WireObject& object, T& out);
template <typename T>
void WriteRecordTo(std::string& out, const T& value);
template <typename T>
T Filled(int salt);  // the test filler (base/JsonWireTesting.h)
}  // namespace wire_detail

// What a document decodes into: a shared record for class records (empty for null), the
// value itself for everything else.
template <typename T>
using WireResult = std::conditional_t<WireRecord<T> && !WireValueRecord<T>, std::shared_ptr<T>, T>;

// Decodes a document (base/JsonWireReader.h).
template <typename T>
WireResult<T> ReadWire(std::string_view bytes, std::string_view documentName);

// The deep comparison of tests (base/JsonWireTesting.h).
template <typename T>
bool WireEqual(const T& a, const T& b);

}  // namespace base

#define BASE_WIRE_STRIP(...) __VA_ARGS__
#define BASE_WIRE_LIST_I(Type, ...) BASE_RECORD_FIELDS(Type, __VA_ARGS__)
#define BASE_WIRE_LIST(Type, list) BASE_WIRE_LIST_I(Type, BASE_WIRE_STRIP list)

// The wire table of a record: BASE_WIRE(Type, Base or void, Written or ReceiveOnly,
// (properties...), (fields...)). Members are keyed by their C++ names.
#define BASE_WIRE(Type, BaseType, Mode, props, fields)                                                 \
    friend constexpr auto WireMembers(::base::RecordTag<Type>) {                                       \
        return ::base::MakeWireTable<Type, BaseType, ::base::WireMode::Mode>(BASE_WIRE_LIST(Type, props), \
                                                                             BASE_WIRE_LIST(Type, fields)); \
    }

// Marks a wire record as a value type (see WireValueRecord).
#define BASE_WIRE_VALUE_TYPE(Type) \
    friend constexpr bool WireValueTypeTag(::base::RecordTag<Type>) { return true; }

#define BASE_WIRE_ENUM_STEP(E, name, ...) \
    ::base::WireEnumMember<E>{#name, E::name} __VA_OPT__(, BASE_WIRE_ENUM_AGAIN BASE_RECORD_PARENS(E, __VA_ARGS__))
#define BASE_WIRE_ENUM_AGAIN() BASE_WIRE_ENUM_STEP

// The wire names of an enumeration's members; use in the enumeration's namespace.
#define BASE_WIRE_ENUM(E, ...)                                                              \
    [[maybe_unused]] constexpr auto WireEnumMembers(::base::EnumTag<E>) {                   \
        return std::array{BASE_RECORD_EXPAND(BASE_WIRE_ENUM_STEP(E, __VA_ARGS__))};         \
    }

// The record families' compile-once rule (see wire_detail::ReadRecordFrom above). A family
// header names its records once, in a list macro, at its end and outside every namespace:
//
//     #define PITLUNE_WIRE_CLUB_RECORDS pitlune::ClubDTO, pitlune::ClubMemberDTO
//     BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_RECORDS)
//
// its own <Header>Wire.cpp (base/JsonWireReader.h and base/JsonWireWriter.h included, and the
// headers of every record they hold: a record only declared there fails with "only wire records
// are held through shared_ptr") compiles their reader and writer:
//
//     BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_RECORDS)
//
// and its <Header>WireTesting.cpp (base/JsonWireTesting.h included) the test helpers' filler
// and deep comparison, with BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_RECORDS). A name in
// the list but not compiled fails the link; a record missing from the list is only compiled
// more often. Names are fully qualified; a template record lists each instance it is used with.
#define BASE_WIRE_EXTERN(...) BASE_WIRE_EACH_I(BASE_WIRE_EXTERN_ONE, __VA_ARGS__)
#define BASE_WIRE_INSTANTIATE(...) BASE_WIRE_EACH_I(BASE_WIRE_INSTANTIATE_ONE, __VA_ARGS__)
#define BASE_WIRE_INSTANTIATE_TESTING(...) BASE_WIRE_EACH_I(BASE_WIRE_INSTANTIATE_TESTING_ONE, __VA_ARGS__)
#define BASE_WIRE_EACH_I(Step, ...) BASE_RECORD_EXPAND(BASE_WIRE_EACH_STEP(Step, __VA_ARGS__))
#define BASE_WIRE_EACH_STEP(Step, T, ...) Step(T) __VA_OPT__(BASE_WIRE_EACH_AGAIN BASE_RECORD_PARENS(Step, __VA_ARGS__))
#define BASE_WIRE_EACH_AGAIN() BASE_WIRE_EACH_STEP
#define BASE_WIRE_EXTERN_ONE(T)                                                                              \
    extern template void base::wire_detail::ReadRecordFrom<T>(base::wire_detail::WireReader&,              \
                                                              base::wire_detail::WireObject&, T&);         \
    extern template void base::wire_detail::WriteRecordTo<T>(std::string&, const T&);                    \
    extern template base::WireResult<T> base::ReadWire<T>(std::string_view, std::string_view);            \
    extern template T base::wire_detail::Filled<T>(int);                                                \
    extern template bool base::WireEqual<T>(const T&, const T&);
#define BASE_WIRE_INSTANTIATE_ONE(T)                                                                         \
    template void base::wire_detail::ReadRecordFrom<T>(base::wire_detail::WireReader&,                     \
                                                       base::wire_detail::WireObject&, T&);                \
    template void base::wire_detail::WriteRecordTo<T>(std::string&, const T&);                           \
    template base::WireResult<T> base::ReadWire<T>(std::string_view, std::string_view);
#define BASE_WIRE_INSTANTIATE_TESTING_ONE(T)                                                                 \
    template T base::wire_detail::Filled<T>(int);                                                           \
    template bool base::WireEqual<T>(const T&, const T&);

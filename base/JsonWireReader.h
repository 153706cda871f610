#pragma once
// Reads wire records (base/JsonWire.h) from UTF-8 JSON bytes, straight from simdjson's
// on-demand parser into the records, by the backend's rules:
//   - keys are compared as the bytes sent, escapes left as they are, case-sensitive; a key
//     spelled with a \u escape is therefore unknown; unknown keys are skipped whole;
//     absent keys keep what the record's constructor set; a repeated key is read again and
//     the later value stands;
//   - a class record is held through std::shared_ptr (null: no record); a value-type
//     record is held by value and null fails with the InvalidOperationException
//     "typecode is null, struct not supported";
//   - text: std::optional<std::string> (null and "" differ), or std::string where the
//     member cannot be null (null reads as "");
//   - integers of any width: a JSON integer within the member's range; float and double:
//     any JSON number (beyond the float range: infinity); bool: true or false;
//   - Guid: 32 hex digits, or 36 with hyphens in the 8-4-4-4-12 places, either case;
//     DateTime: the forms of ParseWireDateTime (base/JsonWireText.h);
//   - enumerations: a JSON string naming a member exactly, or a JSON integer taken as the
//     underlying value;
//   - std::optional<X>: null or X; vectors, lists and sets: a JSON array (null empties
//     them; wrap them in std::optional to keep null apart); maps with text, integer or
//     Guid keys: a JSON object.
// Every other shape (malformed text, a wrong kind, a bad GUID, date or enumeration name,
// trailing text, nesting deeper than the parser's limit) fails the whole document with a
// base::FormatException that names the document and the key path ("user.seriesFlags[2]").
//
//     std::shared_ptr<LoginResponse> login = base::ReadWire<LoginResponse>(body, "LoginResponse");

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "base/JsonWire.h"
#include "base/JsonWireText.h"

#include <simdjson.h>

#include <bitset>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace base {

namespace wire_detail {

using Value = simdjson::ondemand::value;

class WireReader : public json_detail::Reader {
public:
    using json_detail::Reader::Reader;

    [[noreturn]] void Malformed(simdjson::error_code error) const;
    // A wrong kind or a number out of range; `value` is looked at for the message.
    [[noreturn]] void Unexpected(Value& value, simdjson::error_code error, std::string_view expected) const;
    [[noreturn]] void StructNull() const;
};

// The raw (still escaped) bytes of a key.
std::string_view RawKey(simdjson::ondemand::raw_json_string key);

bool IsNull(WireReader& reader, Value& value);
int64_t ReadSigned(WireReader& reader, Value& value, int64_t min, int64_t max);
uint64_t ReadUnsigned(WireReader& reader, Value& value, uint64_t max);
double ReadDouble(WireReader& reader, Value& value);
float ReadFloat(WireReader& reader, Value& value);
bool ReadBool(WireReader& reader, Value& value);
std::string_view ReadText(WireReader& reader, Value& value);
Guid ReadGuid(WireReader& reader, Value& value);
DateTime ReadDateTime(WireReader& reader, Value& value);
// The member of an enumeration: its name or its number (`number` set, `name` empty).
struct EnumToken {
    std::string_view name;
    int64_t number = 0;
};
EnumToken ReadEnumToken(WireReader& reader, Value& value);
[[noreturn]] void UnknownEnumName(WireReader& reader, std::string_view name);
simdjson::ondemand::object ReadObject(WireReader& reader, Value& value);
simdjson::ondemand::array ReadArray(WireReader& reader, Value& value);
int64_t ParseSignedKey(WireReader& reader, std::string_view key, int64_t min, int64_t max);
uint64_t ParseUnsignedKey(WireReader& reader, std::string_view key, uint64_t max);
Guid ParseGuidKey(WireReader& reader, std::string_view key);

template <typename T> struct IsSequence : std::false_type {};
template <typename T, typename A> struct IsSequence<std::vector<T, A>> : std::true_type {};
template <typename T, typename A> struct IsSequence<std::list<T, A>> : std::true_type {};
template <typename T> struct IsSet : std::false_type {};
template <typename T, typename C, typename A> struct IsSet<std::set<T, C, A>> : std::true_type {};

template <typename T>
void ReadValue(WireReader& reader, Value& value, T& out);

// The index of a raw key in a record's key table, or N for none. Keys mostly come in
// table order, so the search starts after the last key found.
template <std::size_t N>
std::size_t FindKey(const std::array<std::string_view, N>& keys, std::string_view key, std::size_t hint) {
    for (std::size_t step = 0; step < N; ++step) {
        const std::size_t i = hint + step < N ? hint + step : hint + step - N;
        if (keys[i] == key) return i;
    }
    return N;
}

template <WireRecord T>
inline constexpr auto kKeys = WireKeys<T>();

template <WireRecord T, std::size_t... I>
void ReadMemberAt(WireReader& reader, Value& value, T& out, std::size_t index, std::index_sequence<I...>) {
    constexpr auto fields = WireFieldsOf<T>();
    (void)((index == I ? (ReadValue(reader, value, fields.template Get<I>().Of(out)), true) : false) || ...);
}

template <WireRecord T, std::size_t... I>
void MoveSeen(T& to, T& from, const std::bitset<sizeof...(I)>& seen, std::index_sequence<I...>) {
    constexpr auto fields = WireFieldsOf<T>();
    ((seen[I] ? (void)(fields.template Get<I>().Of(to) = std::move(fields.template Get<I>().Of(from))) : (void)0), ...);
}

// Reads the members the object names into `out`; returns which were seen.
template <WireRecord T>
std::bitset<kWireFieldCount<T>> ReadMembers(WireReader& reader, Value& value, T& out) {
    constexpr std::size_t count = kWireFieldCount<T>;
    std::bitset<count> seen;
    simdjson::ondemand::object object = ReadObject(reader, value);
    std::size_t hint = 0;
    for (auto item : object) {
        simdjson::ondemand::field field;
        if (const auto error = std::move(item).get(field)) reader.Malformed(error);
        const std::string_view key = RawKey(field.key());
        const std::size_t index = FindKey(kKeys<T>, key, hint);
        if (index == count) continue;  // the iteration skips the value whole
        hint = index + 1 == count ? 0 : index + 1;
        json_detail::Reader::Scope scope(reader, key);
        ReadMemberAt(reader, field.value(), out, index, std::make_index_sequence<count>{});
        seen.set(index);
    }
    return seen;
}

// Reads a record from a value known not to be null.
template <WireRecord T>
void ReadRecord(WireReader& reader, Value& value, T& out) {
    if constexpr (WireConstructedRecord<T>) {
        T locals{};
        const auto seen = ReadMembers(reader, value, locals);
        out = WireConstruct(RecordTag<T>{}, locals);
        MoveSeen(out, locals, seen, std::make_index_sequence<kWireFieldCount<T>>{});
    } else {
        out = T{};
        ReadMembers(reader, value, out);
    }
}

template <typename K>
K ReadMapKey(WireReader& reader, std::string_view key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(key);
    } else if constexpr (std::is_same_v<K, Guid>) {
        return ParseGuidKey(reader, key);
    } else if constexpr (std::is_signed_v<K>) {
        return static_cast<K>(ParseSignedKey(reader, key, std::numeric_limits<K>::min(), std::numeric_limits<K>::max()));
    } else {
        return static_cast<K>(ParseUnsignedKey(reader, key, std::numeric_limits<K>::max()));
    }
}

template <typename T>
void ReadValue(WireReader& reader, Value& value, T& out) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        out = ReadBool(reader, value);
    } else if constexpr (kIsJsonInteger<T>) {
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<T>(ReadSigned(reader, value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        } else {
            out = static_cast<T>(ReadUnsigned(reader, value, std::numeric_limits<T>::max()));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        out = ReadFloat(reader, value);
    } else if constexpr (std::is_same_v<T, double>) {
        out = ReadDouble(reader, value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(WireEnum<T>, "an enumeration on the wire needs BASE_WIRE_ENUM (base/JsonWire.h)");
        const EnumToken token = ReadEnumToken(reader, value);
        if (token.name.data() == nullptr) {
            using U = std::underlying_type_t<T>;
            if (token.number < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
                static_cast<uint64_t>(token.number) > static_cast<uint64_t>(std::numeric_limits<U>::max())) {
                reader.Fail("the enumeration value " + std::to_string(token.number) + " is out of range");
            }
            out = static_cast<T>(static_cast<U>(token.number));
        } else {
            const auto parsed = WireEnumParse<T>(token.name);
            if (!parsed) UnknownEnumName(reader, token.name);
            out = *parsed;
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (IsNull(reader, value)) {
            out.clear();
        } else {
            out.assign(ReadText(reader, value));
        }
    } else if constexpr (std::is_same_v<T, Guid>) {
        out = ReadGuid(reader, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out = ReadDateTime(reader, value);
    } else if constexpr (IsOptional<T>::value) {
        if (IsNull(reader, value)) {
            out.reset();
        } else {
            if (!out) out.emplace();
            ReadValue(reader, value, *out);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        using Item = typename T::element_type;
        static_assert(WireRecord<Item>, "only wire records are held through shared_ptr");
        if (IsNull(reader, value)) {
            out.reset();
        } else {
            auto item = std::make_shared<Item>();
            ReadRecord(reader, value, *item);
            out = std::move(item);
        }
    } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
        out.clear();
        if (IsNull(reader, value)) return;
        simdjson::ondemand::array array = ReadArray(reader, value);
        std::size_t index = 0;
        for (auto item : array) {
            Value element;
            if (const auto error = std::move(item).get(element)) reader.Malformed(error);
            json_detail::Reader::Scope scope(reader, index++);
            typename T::value_type decoded{};
            ReadValue(reader, element, decoded);
            if constexpr (IsSet<T>::value) {
                out.insert(std::move(decoded));
            } else {
                out.push_back(std::move(decoded));
            }
        }
    } else if constexpr (IsMap<T>::value) {
        out.clear();
        if (IsNull(reader, value)) return;
        simdjson::ondemand::object object = ReadObject(reader, value);
        for (auto item : object) {
            simdjson::ondemand::field field;
            if (const auto error = std::move(item).get(field)) reader.Malformed(error);
            std::string_view key;
            if (const auto error = field.unescaped_key().get(key)) reader.Malformed(error);
            std::string keyCopy(key);  // the next string read reuses the parser's buffer
            json_detail::Reader::Scope scope(reader, keyCopy);
            auto mapKey = ReadMapKey<typename T::key_type>(reader, keyCopy);
            typename T::mapped_type decoded{};
            ReadValue(reader, field.value(), decoded);
            out.insert_or_assign(std::move(mapKey), std::move(decoded));
        }
    } else if constexpr (WireRecord<T>) {
        static_assert(WireValueRecord<T>,
                      "a class wire record is held through std::shared_ptr (null is no record); "
                      "only value-type records are held by value");
        if (IsNull(reader, value)) reader.StructNull();
        ReadRecord(reader, value, out);
    } else {
        static_assert(json_detail::kAlwaysFalse<T>, "this type has no wire form; give it a wire table (base/JsonWire.h)");
    }
}

// A padded copy of the bytes and the parser, kept per thread and reused.
struct Session {
    simdjson::ondemand::parser* parser;
    simdjson::padded_string_view bytes;
};
Session BeginSession(std::string_view bytes);
// The document's root value; `isNull` tells a null root apart.
Value RootValue(WireReader& reader, simdjson::ondemand::document& document, bool& isNull);
void ExpectEnd(WireReader& reader, simdjson::ondemand::document& document);
simdjson::ondemand::document Iterate(WireReader& reader, simdjson::ondemand::parser& parser,
                                     simdjson::padded_string_view bytes);

}  // namespace wire_detail

// What a document decodes into: a shared record for class records (empty for null), the
// value itself for everything else.
template <typename T>
using WireResult = std::conditional_t<WireRecord<T> && !WireValueRecord<T>, std::shared_ptr<T>, T>;

// Decodes padded bytes (at least simdjson::SIMDJSON_PADDING readable bytes after the end).
template <typename T>
WireResult<T> ReadWirePadded(simdjson::ondemand::parser& parser, simdjson::padded_string_view bytes,
                             std::string_view documentName) {
    wire_detail::WireReader reader(documentName);
    simdjson::ondemand::document document = wire_detail::Iterate(reader, parser, bytes);
    bool isNull = false;
    WireResult<T> result{};
    if constexpr (WireRecord<T> && !WireValueRecord<T>) {
        static_assert(wire_detail::CheckTable<T>());
        wire_detail::Value root = wire_detail::RootValue(reader, document, isNull);
        if (!isNull) {
            result = std::make_shared<T>();
            wire_detail::ReadRecord(reader, root, *result);
        }
    } else {
        wire_detail::Value root = wire_detail::RootValue(reader, document, isNull);
        if (isNull) {
            if constexpr (WireValueRecord<T>) reader.StructNull();
            if constexpr (!WireValueRecord<T> && !json_detail::IsOptional<T>::value) reader.Fail("expected a value but found null");
        } else {
            wire_detail::ReadValue(reader, root, result);
        }
    }
    wire_detail::ExpectEnd(reader, document);
    return result;
}

// Decodes UTF-8 JSON bytes; see the rules above.
template <typename T>
WireResult<T> ReadWire(std::string_view bytes, std::string_view documentName) {
    const wire_detail::Session session = wire_detail::BeginSession(bytes);
    return ReadWirePadded<T>(*session.parser, session.bytes, documentName);
}

}  // namespace base

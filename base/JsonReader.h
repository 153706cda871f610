#pragma once
// Builds typed values from JSON documents by the design-data rules:
//   - a record (see base/Record.h) is a JSON object; a key takes the member of exactly its
//     name, or else the first member whose name differs only in ASCII letter case; keys that
//     match no member are skipped; a member without a key keeps the value it already has
//     (its constructor's default when the record is built fresh);
//   - a nested record given in the document is built fresh from its own default state, so
//     it replaces the member's whole value; lists and maps given in the document replace
//     the member's contents too;
//   - integers must be whole JSON numbers within the member's range; enumerations are read
//     from their integer values; a float member takes the decimal text read as a double and
//     then rounded to float, so a value the backend wrote reads back to the same float; "NaN", "Infinity" and
//     "-Infinity" strings are accepted for float members (the writer's form of them);
//   - a record that declares BASE_RECORD_READS_IN_PLACE(Type) is filled in place when it
//     is nested, keeping the members its owner set (stored files and backend documents
//     leave such members out and expect the owner's values to stand); a shared one is copied first, never changed;
//   - a Guid is its text in any accepted form, a DateTime its ISO 8601 text;
//   - null empties an optional or shared pointer, and resets a string, list, map or record
//     to its empty (default) value; null for a number, boolean or enumeration is an error.
// Any malformed text or value of the wrong type fails with a base::FormatException whose
// message names the document and the key path ("Data[3].Stats.Speed").
//
//     auto rules = base::ReadJson<GameRules>(text, "QZGameRulesData/GameRules");
//     auto list  = base::ReadJson<std::vector<CarStats>>(text, "AiStatsConfig/Hard");

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonDocument.h"
#include "base/JsonText.h"
#include "base/JsonTypes.h"
#include "base/Record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

namespace json_detail {

class Reader {
public:
    explicit Reader(std::string_view documentName) : m_documentName(documentName) {}

    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void WrongKind(JsonValue value, std::string_view expected) const;
    [[noreturn]] void OutOfRange(JsonValue value) const;

    // The key path of the value being read, kept as a stack for error messages.
    class Scope {
    public:
        Scope(Reader& reader, std::string_view key) : m_reader(reader) { reader.m_path.push_back({key, 0}); }
        Scope(Reader& reader, std::size_t index) : m_reader(reader) { reader.m_path.push_back({{}, index + 1}); }
        ~Scope() { m_reader.m_path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& m_reader;
    };

private:
    struct Step {
        std::string_view key;
        std::size_t indexPlusOne;  // 0 for a key
    };
    std::string Path() const;

    std::string_view m_documentName;
    std::vector<Step> m_path;
};

// The index of the member that a key selects, or names.size() for none.
std::size_t MatchKey(std::span<const std::string_view> names, std::string_view key);

double ReadFloatingPoint(Reader& reader, JsonValue value);
int64_t ReadSigned(Reader& reader, JsonValue value, int64_t min, int64_t max);
uint64_t ReadUnsigned(Reader& reader, JsonValue value, uint64_t max);
void ExpectKind(Reader& reader, JsonValue value, JsonKind kind);
Guid ReadGuid(Reader& reader, JsonValue value);
DateTime ReadDateTime(Reader& reader, JsonValue value);
int64_t ParseSignedKey(Reader& reader, std::string_view key, int64_t min, int64_t max);
uint64_t ParseUnsignedKey(Reader& reader, std::string_view key, uint64_t max);
Guid ParseGuidKey(Reader& reader, std::string_view key);
DateTime ParseDateTimeKey(Reader& reader, std::string_view key);

template <typename T>
void Read(Reader& reader, JsonValue value, T& out);

template <typename T>
T ReadInteger(Reader& reader, JsonValue value) {
    if constexpr (std::is_signed_v<T>) {
        return static_cast<T>(ReadSigned(reader, value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
        return static_cast<T>(ReadUnsigned(reader, value, std::numeric_limits<T>::max()));
    }
}

template <typename K>
K ReadMapKey(Reader& reader, std::string_view key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(key);
    } else if constexpr (std::is_same_v<K, Guid>) {
        return ParseGuidKey(reader, key);
    } else if constexpr (std::is_same_v<K, DateTime>) {
        return ParseDateTimeKey(reader, key);
    } else if constexpr (NamedEnumKey<K>) {
        // The exact member name, or the number of a value (named or not).
        for (const auto& entry : JsonKeyNames(RecordTag<K>{})) {
            if (entry.name == key) return entry.value;
        }
        return static_cast<K>(ReadMapKey<std::underlying_type_t<K>>(reader, key));
    } else if constexpr (std::is_signed_v<K>) {
        return static_cast<K>(ParseSignedKey(reader, key, std::numeric_limits<K>::min(), std::numeric_limits<K>::max()));
    } else {
        return static_cast<K>(ParseUnsignedKey(reader, key, std::numeric_limits<K>::max()));
    }
}

template <Record T>
constexpr auto FieldNames() {
    std::array<std::string_view, kFieldCount<T>> names{};
    std::size_t i = 0;
    ForEachField<T>([&](const auto& field) { names[i++] = field.name; });
    return names;
}

template <Record T>
inline constexpr auto kFieldNames = FieldNames<T>();

template <Record T, std::size_t... I>
void ReadFieldAt(Reader& reader, JsonValue value, T& out, std::size_t index, std::index_sequence<I...>) {
    constexpr auto fields = FieldsOf<T>();
    (void)((index == I ? (Read(reader, value, fields.template Get<I>().Of(out)), true) : false) || ...);
}

template <Record T>
void ReadRecord(Reader& reader, JsonValue value, T& out) {
    ExpectKind(reader, value, JsonKind::Object);
    for (JsonValue member : value) {
        const std::size_t index = MatchKey(kFieldNames<T>, member.Key());
        if (index == kFieldCount<T>) continue;
        Reader::Scope scope(reader, member.Key());
        ReadFieldAt(reader, member, out, index, std::make_index_sequence<kFieldCount<T>>{});
    }
}

template <typename T>
void Read(Reader& reader, JsonValue value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        ExpectKind(reader, value, JsonKind::Bool);
        out = value.Bool();
    } else if constexpr (kIsJsonInteger<T>) {
        out = ReadInteger<T>(reader, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(ReadFloatingPoint(reader, value));
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(reader, value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.IsNull()) {
            out.clear();
            return;
        }
        ExpectKind(reader, value, JsonKind::String);
        out.assign(value.String());
    } else if constexpr (std::is_same_v<T, Guid>) {
        out = ReadGuid(reader, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out = ReadDateTime(reader, value);
    } else if constexpr (std::is_same_v<T, JsonText>) {
        out = JsonText::FromValue(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value.IsNull()) {
            out.reset();
            return;
        }
        typename T::value_type item{};
        Read(reader, value, item);
        out = std::move(item);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value.IsNull()) {
            out.reset();
            return;
        }
        using Item = typename T::element_type;
        // A new object in every case: the current one may be shared with other owners.
        auto item = (RecordReadsInPlace<Item> && out) ? std::make_shared<Item>(*out) : std::make_shared<Item>();
        Read(reader, value, *item);
        out = std::move(item);
    } else if constexpr (IsVector<T>::value) {
        T items;
        if (!value.IsNull()) {
            ExpectKind(reader, value, JsonKind::Array);
            items.reserve(value.Size());
            std::size_t index = 0;
            for (JsonValue element : value) {
                Reader::Scope scope(reader, index++);
                typename T::value_type item{};
                Read(reader, element, item);
                items.push_back(std::move(item));
            }
        }
        out = std::move(items);
    } else if constexpr (IsMap<T>::value) {
        static_assert(kIsMapKey<typename T::key_type>, "map keys must be strings, integers, GUIDs, dates or named enumerations");
        T items;
        if (!value.IsNull()) {
            ExpectKind(reader, value, JsonKind::Object);
            for (JsonValue member : value) {
                Reader::Scope scope(reader, member.Key());
                auto key = ReadMapKey<typename T::key_type>(reader, member.Key());
                typename T::mapped_type item{};
                Read(reader, member, item);
                items.insert_or_assign(std::move(key), std::move(item));  // the last of equal keys wins
            }
        }
        out = std::move(items);
    } else if constexpr (Record<T>) {
        if (value.IsNull()) {
            out = T{};
        } else if constexpr (RecordReadsInPlace<T>) {
            ReadRecord(reader, value, out);
        } else {
            T fresh{};
            ReadRecord(reader, value, fresh);
            out = std::move(fresh);
        }
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON form; give it a member table (base/Record.h)");
    }
}

}  // namespace json_detail

namespace json_detail {
template <typename T>
void ReadRoot(T& target, std::string_view text, std::string_view documentName) {
    JsonDocument document = JsonDocument::Parse(text, documentName);
    Reader reader(documentName);
    if constexpr (Record<T>) {
        ReadRecord(reader, document.Root(), target);
    } else {
        Read(reader, document.Root(), target);
    }
}
}  // namespace json_detail

// Builds a fresh value from a document.
template <typename T>
T ReadJson(std::string_view text, std::string_view documentName) {
    T result{};
    json_detail::ReadRoot(result, text, documentName);
    return result;
}

// Fills an existing value from a document: a record keeps the members the document leaves
// out. On failure the target is left unchanged.
template <typename T>
void ReadJsonInto(T& target, std::string_view text, std::string_view documentName) {
    T result = target;
    json_detail::ReadRoot(result, text, documentName);
    target = std::move(result);
}

}  // namespace base

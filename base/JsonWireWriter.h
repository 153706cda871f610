#pragma once
// Writes wire records (base/JsonWire.h) as compact JSON: every member in key order, each
// key pre-encoded with its brace or comma ({"k": then ,"k":), no whitespace, a null text,
// record, optional or container as null. A ReceiveOnly record writes nothing at all, not
// even null. Value forms: integers in decimal; floats as the shortest text that reads back
// to the same value (NaN and infinities as the strings "NaN", "Infinity", "-Infinity");
// GUIDs lower-case 8-4-4-4-12; dates as AppendWireDateTime (base/JsonWireText.h);
// enumerations by member name (a value without a name as its number); maps as objects
// with their keys as text (an unordered map in key order).
//
//     std::string text = base::WriteWire(profile);

#include "base/JsonWire.h"
#include "base/JsonWireText.h"
#include "base/JsonWriter.h"

#include <algorithm>
#include <array>
#include <string>

namespace base {

namespace wire_detail {

void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

// One pre-encoded key: '{' or ',', the quoted key and ':'.
struct KeyPrefix {
    std::array<char, 124> bytes{};
    std::size_t size = 0;
};

template <WireRecord T>
constexpr auto MakePrefixes() {
    constexpr auto keys = WireKeys<T>();
    std::array<KeyPrefix, keys.size()> prefixes{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        KeyPrefix& p = prefixes[i];
        p.bytes[p.size++] = i == 0 ? '{' : ',';
        p.bytes[p.size++] = '"';
        for (char c : keys[i]) p.bytes[p.size++] = c;  // wire keys hold nothing to escape
        p.bytes[p.size++] = '"';
        p.bytes[p.size++] = ':';
    }
    return prefixes;
}

template <WireRecord T>
inline constexpr auto kPrefixes = MakePrefixes<T>();

template <typename T>
void WriteValue(std::string& out, const T& value);

template <typename T>
inline constexpr bool kIsReceiveOnlyPointer = false;
template <typename T>
inline constexpr bool kIsReceiveOnlyPointer<std::shared_ptr<T>> = !IsWritten<T>();

// Writes a record (declared in base/JsonWire.h).
template <typename T>
void WriteRecordTo(std::string& out, const T& value) {
    static_assert(WireRecord<T> && CheckTable<T>());
    if constexpr (kWireWritten<T>) {
        if constexpr (kWireFieldCount<T> == 0) {
            out += "{}";
        } else {
            std::size_t i = 0;
            kWireFields<T>.ForEach([&](const auto& field) {
                const KeyPrefix& prefix = kPrefixes<T>[i++];
                out.append(prefix.bytes.data(), prefix.size);
                WriteValue(out, field.Of(value));
            });
            out += '}';
        }
    }
}

template <typename K>
void WriteMapKey(std::string& out, const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        json_detail::AppendString(out, key);
    } else if constexpr (std::is_same_v<K, Guid>) {
        out += '"';
        out += key.ToString();
        out += '"';
    } else {
        out += '"';
        WriteValue(out, key);
        out += '"';
    }
}

template <typename T>
void WriteValue(std::string& out, const T& value) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (kIsJsonInteger<T>) {
        if constexpr (std::is_signed_v<T>) {
            AppendNumber(out, static_cast<int64_t>(value));
        } else {
            AppendNumber(out, static_cast<uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(WireEnum<T>, "an enumeration on the wire needs BASE_WIRE_ENUM (base/JsonWire.h)");
        const std::string_view name = WireEnumName(value);
        if (name.empty()) {
            WriteValue(out, static_cast<std::underlying_type_t<T>>(value));
        } else {
            out += '"';
            out += name;
            out += '"';
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, Guid>) {
        out += '"';
        out += value.ToString();
        out += '"';
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out += '"';
        AppendWireDateTime(out, value);
        out += '"';
    } else if constexpr (kIsReceiveOnlyPointer<T>) {
        // A receive-only record writes nothing, whatever it holds.
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) {
            WriteValue(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (IsMap<T>::value) {
        out += '{';
        auto entry = [&, first = true](const auto& key, const auto& item) mutable {
            if (!first) out += ',';
            first = false;
            WriteMapKey(out, key);
            out += ':';
            WriteValue(out, item);
        };
        if constexpr (IsUnorderedMap<T>::value) {
            std::vector<const typename T::value_type*> entries;
            entries.reserve(value.size());
            for (const auto& item : value) entries.push_back(&item);
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            for (const auto* item : entries) entry(item->first, item->second);
        } else {
            for (const auto& [key, item] : value) entry(key, item);
        }
        out += '}';
    } else if constexpr (requires { value.begin(); value.end(); typename T::value_type; }) {
        static_assert(IsWritten<typename Inner<T>::Type>(), "a list of receive-only records has no written form");
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, item);
        }
        out += ']';
    } else if constexpr (WireRecord<T>) {
        WriteRecordTo(out, value);
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no wire form; give it a wire table (base/JsonWire.h)");
    }
}

}  // namespace wire_detail

// Appends the wire form of a value (nothing for a receive-only record).
template <typename T>
void WriteWire(std::string& out, const T& value) {
    wire_detail::WriteValue(out, value);
}

template <typename T>
std::string WriteWire(const T& value) {
    std::string out;
    wire_detail::WriteValue(out, value);
    return out;
}

}  // namespace base

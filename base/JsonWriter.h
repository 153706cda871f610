#pragma once
// Compact JSON text of values that have a member table (base/Record.h), in the form the
// backend reads and stored files hold: members in declaration
// order under their keys (a base record's members first), no whitespace, null for empty
// optionals and pointers, enumerations as their integers, floats as the shortest text
// that reads back to the same float and always with a decimal point or an exponent
// (300 is written 300.0), NaN and infinities as the strings "NaN", "Infinity" and
// "-Infinity", GUIDs as lower-case 8-4-4-4-12 text and dates as ISO 8601 text. Map
// members are objects; an unordered map is written in key order so the same value always
// gives the same text.
//
//     std::string text = base::WriteJson(rules);

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonText.h"
#include "base/JsonTypes.h"
#include "base/Record.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

namespace json_detail {

void AppendString(std::string& out, std::string_view text);
void AppendNumber(std::string& out, float value);
void AppendNumber(std::string& out, double value);
void AppendNumber(std::string& out, int64_t value);
void AppendNumber(std::string& out, uint64_t value);

template <typename T>
void Write(std::string& out, const T& value);

template <typename K>
void WriteKey(std::string& out, const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        AppendString(out, key);
    } else if constexpr (std::is_same_v<K, Guid> || std::is_same_v<K, DateTime>) {
        Write(out, key);
    } else if constexpr (NamedEnumKey<K>) {
        for (const auto& entry : JsonKeyNames(RecordTag<K>{})) {
            if (entry.value == key) return AppendString(out, entry.name);
        }
        out += '"';  // a value without a name: its number
        Write(out, static_cast<std::underlying_type_t<K>>(key));
        out += '"';
    } else {
        out += '"';
        Write(out, key);
        out += '"';
    }
}

template <typename M>
void WriteMap(std::string& out, const M& map) {
    static_assert(kIsMapKey<typename M::key_type>, "map keys must be strings, integers, GUIDs, dates or named enumerations");
    out += '{';
    auto writeEntry = [&, first = true](const auto& key, const auto& item) mutable {
        if (!first) out += ',';
        first = false;
        WriteKey(out, key);
        out += ':';
        Write(out, item);
    };
    if constexpr (IsUnorderedMap<M>::value) {
        std::vector<const typename M::value_type*> entries;
        entries.reserve(map.size());
        for (const auto& entry : map) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (const auto* entry : entries) writeEntry(entry->first, entry->second);
    } else {
        for (const auto& [key, item] : map) writeEntry(key, item);
    }
    out += '}';
}

template <typename T>
void Write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (kIsJsonInteger<T>) {
        if constexpr (std::is_signed_v<T>) {
            AppendNumber(out, static_cast<int64_t>(value));
        } else {
            AppendNumber(out, static_cast<uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        AppendNumber(out, value);
    } else if constexpr (std::is_enum_v<T>) {
        Write(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<T, Guid> || std::is_same_v<T, DateTime>) {
        // Digits, hyphens, colons, points and letters: nothing to escape.
        out += '"';
        if constexpr (std::is_same_v<T, Guid>) {
            value.AppendText(out);
        } else {
            value.AppendIsoString(out);
        }
        out += '"';
    } else if constexpr (std::is_same_v<T, JsonText>) {
        out += value.Text();
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) {
            Write(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            Write(out, static_cast<const typename T::value_type&>(item));
        }
        out += ']';
    } else if constexpr (IsMap<T>::value) {
        WriteMap(out, value);
    } else if constexpr (Record<T>) {
        out += '{';
        bool first = true;
        ForEachMember(value, [&](std::string_view name, const auto& member) {
            if (!first) out += ',';
            first = false;
            AppendString(out, name);
            out += ':';
            Write(out, member);
        });
        out += '}';
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON form; give it a member table (base/Record.h)");
    }
}

}  // namespace json_detail

template <typename T>
void WriteJson(std::string& out, const T& value) {
    json_detail::Write(out, value);
}

template <typename T>
std::string WriteJson(const T& value) {
    std::string out;
    json_detail::Write(out, value);
    return out;
}

}  // namespace base

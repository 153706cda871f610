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
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace base {

namespace json_detail {

// The text being written: characters go straight into the string's own storage, which
// grows in steps (zero-filled, then overwritten), and the string is cut to what was
// written when the sink ends. Nothing else may touch the string meanwhile.
class Sink {
public:
    // Receives the text a spilling sink has written so far (see below).
    using Spill = void (*)(void* context, std::string_view written);

    // `step`: the least growth; 0 grows by what each write needs.
    explicit Sink(std::string& out, std::size_t step = 8192)
        : m_out(out), m_next(out.data() + out.size()), m_end(m_next), m_step(step) {}
    // A sink that hands the string's whole content to `spill` whenever it needs room while at
    // least `threshold` characters are waiting, and then writes from the string's front again,
    // so the string never holds much more than `threshold` (the save manager writes each piece
    // to the file while it makes the next). What is waiting when the sink ends stays in the
    // string.
    Sink(std::string& out, std::size_t threshold, Spill spill, void* context)
        : m_out(out), m_next(out.data() + out.size()), m_end(m_next), m_step(8192), m_spill(spill),
          m_context(context), m_threshold(threshold) {}
    ~Sink() { m_out.resize(static_cast<std::size_t>(m_next - m_out.data())); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    // Where the next `size` characters go; Commit(end) after writing them. A pointer from
    // Room is good only until the next call of Room.
    char* Room(std::size_t size) {
        if (static_cast<std::size_t>(m_end - m_next) < size) Grow(size);
        return m_next;
    }
    void Commit(char* end) { m_next = end; }
    // Takes back the last `count` characters written since the last call of Room (a
    // spilling sink may have handed out anything older).
    void Back(std::size_t count) { m_next -= count; }

    void Put(char c) {
        char* p = Room(1);
        *p = c;
        m_next = p + 1;
    }
    void Put(std::string_view text) {
        char* p = Room(text.size());
        std::memcpy(p, text.data(), text.size());
        m_next = p + text.size();
    }

private:
    void Grow(std::size_t size);

    std::string& m_out;
    char* m_next;
    char* m_end;
    std::size_t m_step;
    Spill m_spill = nullptr;
    void* m_context = nullptr;
    std::size_t m_threshold = 0;
};

void AppendString(std::string& out, std::string_view text);
void AppendString(Sink& out, std::string_view text);
// The same between two separators, each left out when it is '\0' (",\"key\":" in one step).
void AppendString(Sink& out, std::string_view text, char before, char after);
// A GUID or date in quotes between separators, likewise.
void AppendQuoted(Sink& out, const Guid& value, char before, char after);
void AppendQuoted(Sink& out, const DateTime& value, char before, char after);
// An integer in quotes (a map key) between separators, likewise.
void AppendQuotedNumber(Sink& out, int64_t value, char before, char after);
void AppendQuotedNumber(Sink& out, uint64_t value, char before, char after);
void AppendNumber(std::string& out, float value);
void AppendNumber(std::string& out, double value);
void AppendNumber(std::string& out, int64_t value);
void AppendNumber(std::string& out, uint64_t value);
void AppendNumber(Sink& out, float value);
void AppendNumber(Sink& out, double value);
void AppendNumber(Sink& out, int64_t value);
void AppendNumber(Sink& out, uint64_t value);

template <typename T>
void Write(Sink& out, const T& value);

// A record's keys laid out once per type: '{' or ',', the quoted key and ':' each. A key
// holding a character that needs escaping is written through AppendString instead.
template <Record T>
inline constexpr std::size_t kKeyBytes = [] {
    std::size_t size = 0;
    ForEachField<T>([&](const auto& field) { size += field.name.size() + 4; });
    return size;
}();

template <Record T>
struct RecordKeys {
    std::array<char, kKeyBytes<T>> bytes{};
    std::array<std::size_t, kFieldCount<T> + 1> offsets{};
    bool plain = true;
};

template <Record T>
inline constexpr RecordKeys<T> kRecordKeys = [] {
    RecordKeys<T> keys;
    std::size_t size = 0;
    std::size_t i = 0;
    ForEachField<T>([&](const auto& field) {
        keys.offsets[i] = size;
        keys.bytes[size++] = i == 0 ? '{' : ',';
        keys.bytes[size++] = '"';
        for (char c : field.name) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') keys.plain = false;
            keys.bytes[size++] = c;
        }
        keys.bytes[size++] = '"';
        keys.bytes[size++] = ':';
        ++i;
    });
    keys.offsets[i] = size;
    return keys;
}();

// A map key between the separator before it and its colon.
template <typename K>
void WriteKey(Sink& out, const K& key, char before) {
    if constexpr (std::is_same_v<K, std::string>) {
        AppendString(out, key, before, ':');
    } else if constexpr (std::is_same_v<K, Guid> || std::is_same_v<K, DateTime>) {
        AppendQuoted(out, key, before, ':');
    } else if constexpr (NamedEnumKey<K>) {
        for (const auto& entry : JsonKeyNames(RecordTag<K>{})) {
            if (entry.value == key) return AppendString(out, entry.name, before, ':');
        }
        WriteKey(out, static_cast<std::underlying_type_t<K>>(key), before);  // a value without a name: its number
    } else if constexpr (std::is_signed_v<K>) {
        AppendQuotedNumber(out, static_cast<int64_t>(key), before, ':');
    } else {
        AppendQuotedNumber(out, static_cast<uint64_t>(key), before, ':');
    }
}

template <typename M>
void WriteMap(Sink& out, const M& map) {
    static_assert(kIsMapKey<typename M::key_type>, "map keys must be strings, integers, GUIDs, dates or named enumerations");
    if (map.empty()) {
        out.Put("{}");
        return;
    }
    auto writeEntry = [&, first = true](const auto& key, const auto& item) mutable {
        WriteKey(out, key, first ? '{' : ',');
        first = false;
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
    out.Put('}');
}

// A value after a separator: texts, GUIDs and dates take it into their one step.
template <typename T>
void WriteAfter(Sink& out, char before, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value, before, 0);
    } else if constexpr (std::is_same_v<T, Guid> || std::is_same_v<T, DateTime>) {
        AppendQuoted(out, value, before, 0);
    } else {
        out.Put(before);
        Write(out, value);
    }
}

template <typename T>
void Write(Sink& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out.Put(value ? std::string_view("true") : std::string_view("false"));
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
        AppendString(out, value, 0, 0);
    } else if constexpr (std::is_same_v<T, Guid> || std::is_same_v<T, DateTime>) {
        // Digits, hyphens, colons, points and letters: nothing to escape.
        AppendQuoted(out, value, 0, 0);
    } else if constexpr (std::is_same_v<T, JsonText>) {
        out.Put(value.Text());
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) {
            Write(out, *value);
        } else {
            out.Put("null");
        }
    } else if constexpr (IsVector<T>::value) {
        if (value.empty()) {
            out.Put("[]");
            return;
        }
        char before = '[';
        for (const auto& item : value) {
            WriteAfter(out, before, static_cast<const typename T::value_type&>(item));
            before = ',';
        }
        out.Put(']');
    } else if constexpr (IsMap<T>::value) {
        WriteMap(out, value);
    } else if constexpr (Record<T>) {
        constexpr const RecordKeys<T>& keys = kRecordKeys<T>;
        if constexpr (kFieldCount<T> == 0) {
            out.Put("{}");
        } else if constexpr (!keys.plain) {
            char before = '{';
            ForEachMember(value, [&](std::string_view name, const auto& member) {
                AppendString(out, name, before, ':');
                before = ',';
                Write(out, member);
            });
            out.Put('}');
        } else {
            std::size_t i = 0;
            ForEachMember(value, [&](std::string_view, const auto& member) {
                out.Put(std::string_view(keys.bytes.data() + keys.offsets[i], keys.offsets[i + 1] - keys.offsets[i]));
                ++i;
                Write(out, member);
            });
            out.Put('}');
        }
    } else {
        static_assert(kAlwaysFalse<T>, "this type has no JSON form; give it a member table (base/Record.h)");
    }
}

}  // namespace json_detail

template <typename T>
void WriteJson(std::string& out, const T& value) {
    json_detail::Sink sink(out);
    json_detail::Write(sink, value);
}

template <typename T>
std::string WriteJson(const T& value) {
    std::string out;
    WriteJson(out, value);
    return out;
}

}  // namespace base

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
// trailing text, nesting deeper than kJsonMaxDepth) fails the whole document with a
// base::FormatException that names the document and the key path ("user.seriesFlags[2]").
//
//     std::shared_ptr<LoginResponse> login = base::ReadWire<LoginResponse>(body, "LoginResponse");

#include "base/Exceptions.h"
#include "base/JsonDepth.h"
#include "base/JsonReader.h"
#include "base/JsonWire.h"
#include "base/JsonWireText.h"
#include "base/TypeTraits.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace base {

namespace wire_detail {

using Value = simdjson::ondemand::value;

// A failure inside a document, carrying the key path back up to the top of the read, where it
// becomes a base::FormatException. Paths are built only on failure, so reading costs nothing
// for them.
struct WireError {
    struct Step {
        std::string key;
        std::size_t indexPlusOne = 0;  // 0 for a key
    };
    std::string problem;
    std::vector<Step> path;  // innermost first
};

class WireReader {
public:
    explicit WireReader(std::string_view documentName) : m_documentName(documentName) {}

    [[noreturn]] void Fail(std::string problem) const;
    [[noreturn]] void Malformed(simdjson::error_code error) const;
    // A wrong kind or a number out of range; `value` is looked at for the message.
    [[noreturn]] void Unexpected(Value& value, simdjson::error_code error, std::string_view expected) const;
    [[noreturn]] void StructNull() const;
    // The FormatException for a failure, with the document's name and the key path.
    [[noreturn]] void Throw(const WireError& error) const;

private:
    std::string_view m_documentName;
};

// Runs `read`, adding the key (or the index) to the path of a failure inside it.
template <typename Read>
void AtKey(std::string_view key, Read&& read) {
    try {
        read();
    } catch (WireError& error) {
        error.path.push_back({std::string(key), 0});
        throw;
    }
}

template <typename Read>
void AtIndex(std::size_t index, Read&& read) {
    try {
        read();
    } catch (WireError& error) {
        error.path.push_back({{}, index + 1});
        throw;
    }
}

// The raw (still escaped) bytes of a key, from just after its opening quote.
std::string_view RawKey(const char* raw);

// The same, and whether they hold an escape: a key without one is found a word at a time (the
// input's padding keeps the loads inside the buffer).
inline std::string_view RawKeyBytes(const char* raw, bool& escaped) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101;
        constexpr uint64_t kHighs = 0x8080808080808080;
        for (std::size_t at = 0;; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, raw + at, sizeof word);
            const uint64_t quotes = word ^ (kOnes * '"');
            const uint64_t backslashes = word ^ (kOnes * '\\');
            // The lowest marked byte is the first quote or backslash (bytes above it may be
            // marked wrongly, and are not looked at).
            const uint64_t marks = (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighs;
            if (marks != 0) {
                const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                escaped = raw[first] == '\\';
                return escaped ? RawKey(raw) : std::string_view(raw, first);
            }
        }
    }
    const std::string_view key = RawKey(raw);
    escaped = key.find('\\') != std::string_view::npos;
    return key;
}

[[noreturn]] void OutOfRange(WireReader& reader, std::string number);
// Passes over the value of an unknown key; an array or object nested deeper than
// kJsonMaxDepth (base/JsonDepth.h) fails the document.
void SkipUnknown(WireReader& reader, Value value);
double ReadSpecialDouble(WireReader& reader, Value& value, simdjson::error_code error);
float ReadFloat(WireReader& reader, Value& value);

inline bool IsNull(WireReader& reader, Value& value) {
    bool isNull = false;
    if (const auto error = value.is_null().get(isNull)) reader.Malformed(error);
    return isNull;
}

inline int64_t ReadSigned(WireReader& reader, Value& value, int64_t min, int64_t max) {
    int64_t number = 0;
    if (const auto error = value.get_int64().get(number)) reader.Unexpected(value, error, "an integer");
    if (number < min || number > max) OutOfRange(reader, std::to_string(number));
    return number;
}

inline uint64_t ReadUnsigned(WireReader& reader, Value& value, uint64_t max) {
    uint64_t number = 0;
    if (const auto error = value.get_uint64().get(number)) reader.Unexpected(value, error, "a non-negative integer");
    if (number > max) OutOfRange(reader, std::to_string(number));
    return number;
}

inline double ReadDouble(WireReader& reader, Value& value) {
    double number = 0;
    if (const auto error = value.get_double().get(number)) return ReadSpecialDouble(reader, value, error);
    return number;
}

inline bool ReadBool(WireReader& reader, Value& value) {
    bool flag = false;
    if (const auto error = value.get_bool().get(flag)) reader.Unexpected(value, error, "a boolean");
    return flag;
}

// True when none of the `size` bytes at `text` is a backslash. Reads whole words, which the
// input's padding keeps inside the buffer.
inline bool HasNoBackslash(const char* text, std::size_t size) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    for (std::size_t at = 0; at < size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text + at, sizeof word);
        word ^= kOnes * '\\';
        uint64_t zeroBytes = (word - kOnes) & ~word & kHighs;
        if (size - at < 8) zeroBytes &= std::endian::native == std::endian::little
                                             ? (uint64_t{1} << (8 * (size - at))) - 1
                                             : ~(~uint64_t{0} >> (8 * (size - at)));
        if (zeroBytes != 0) return false;
    }
    return true;
}

// A string value's text. Text without escapes is the bytes as sent (the parser checked the
// whole input when it began, and such text unescapes to itself); only text with escapes is
// unescaped into the parser's buffer. The view lasts until the next string read.
inline simdjson::error_code GetText(Value& value, std::string_view& text) {
    const std::string_view token = value.raw_json_token();  // the value up to the next token
    if (!token.empty() && token.front() == '"') {
        std::size_t close = token.size() - 1;
        while (close > 0 && token[close] != '"') --close;  // only blanks follow the closing quote
        if (close > 0 && HasNoBackslash(token.data() + 1, close - 1)) {
            simdjson::ondemand::raw_json_string raw;
            if (const auto error = value.get_raw_json_string().get(raw)) return error;
            text = token.substr(1, close - 1);
            return simdjson::SUCCESS;
        }
    }
    return value.get_string().get(text);
}

inline std::string_view ReadText(WireReader& reader, Value& value) {
    std::string_view text;
    if (const auto error = GetText(value, text)) reader.Unexpected(value, error, "a string");
    return text;
}
Guid ReadGuid(WireReader& reader, Value& value);
DateTime ReadDateTime(WireReader& reader, Value& value);
// The member of an enumeration: its name or its number (`number` set, `name` empty).
struct EnumToken {
    std::string_view name;
    int64_t number = 0;
};
EnumToken ReadEnumToken(WireReader& reader, Value& value);
[[noreturn]] void UnknownEnumName(WireReader& reader, std::string_view name);
// A JSON object being read; declared in base/JsonWire.h so that record headers can name the
// record reader without simdjson.
struct WireObject : simdjson::ondemand::object {};

inline WireObject ReadObject(WireReader& reader, Value& value) {
    WireObject object;
    if (const auto error = value.get_object().get(object)) reader.Unexpected(value, error, "an object");
    return object;
}

inline simdjson::ondemand::array ReadArray(WireReader& reader, Value& value) {
    simdjson::ondemand::array array;
    if (const auto error = value.get_array().get(array)) reader.Unexpected(value, error, "an array");
    return array;
}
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

template <typename T>
inline constexpr bool kIsOptionalSequence = false;
template <typename X>
inline constexpr bool kIsOptionalSequence<std::optional<X>> = IsSequence<X>::value || IsSet<X>::value;
template <typename T>
inline constexpr bool kIsOptionalMap = false;
template <typename X>
inline constexpr bool kIsOptionalMap<std::optional<X>> = json_detail::IsMap<X>::value;

// A table key's first sixteen bytes and its closing quote, as two words to compare against the
// first sixteen bytes of a key as sent (the input's padding keeps those loads inside the
// buffer): a key of up to fifteen bytes is matched by these compares alone.
struct KeyPattern {
    uint64_t word = 0;
    uint64_t mask = 0;
    uint64_t nextWord = 0;  // bytes 8 to 15; mask 0 for keys shorter than eight bytes
    uint64_t nextMask = 0;
};

constexpr KeyPattern MakeKeyPattern(std::string_view key) {
    KeyPattern pattern;
    for (std::size_t i = 0; i < 16 && i <= key.size(); ++i) {
        const uint64_t byte = static_cast<uint8_t>(i < key.size() ? key[i] : '"');
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 8 * (7 - i % 8);
        (i < 8 ? pattern.word : pattern.nextWord) |= byte << shift;
        (i < 8 ? pattern.mask : pattern.nextMask) |= uint64_t{0xFF} << shift;
    }
    return pattern;
}

template <std::size_t N>
constexpr std::array<KeyPattern, N> MakeKeyPatterns(const std::array<std::string_view, N>& keys) {
    std::array<KeyPattern, N> patterns{};
    for (std::size_t i = 0; i < N; ++i) patterns[i] = MakeKeyPattern(keys[i]);
    return patterns;
}

// The index of a key in a record's key table, or N for none. `raw` points at the key's bytes
// as sent, just after its opening quote: a table key matches when its bytes are followed by the
// closing quote, so an escaped spelling never matches. The input's padding keeps the compare
// inside the buffer. Keys mostly come in table order, so the search starts after the last key
// found.
template <std::size_t N>
[[gnu::always_inline]] inline std::size_t FindKey(const std::array<std::string_view, N>& keys,
                                                  const std::array<KeyPattern, N>& patterns, const char* raw,
                                                  std::size_t hint) {
    // Table keys this long could reach past the padding; they are compared by the key's length.
    constexpr std::size_t kLongKey = simdjson::SIMDJSON_PADDING / 2;
    uint64_t head = 0;
    std::memcpy(&head, raw, sizeof head);
    std::size_t rawLength = std::string_view::npos;
    for (std::size_t step = 0; step < N; ++step) {
        const std::size_t i = hint + step < N ? hint + step : hint + step - N;
        if ((head & patterns[i].mask) != patterns[i].word) continue;
        const std::string_view candidate = keys[i];
        if (candidate.size() < 8) return i;  // the word held the whole key and its quote
        uint64_t next = 0;
        std::memcpy(&next, raw + 8, sizeof next);
        if ((next & patterns[i].nextMask) != patterns[i].nextWord) continue;
        if (candidate.size() < 16) return i;  // the two words held the whole key and its quote
        if (candidate.size() >= kLongKey) {
            if (rawLength == std::string_view::npos) rawLength = RawKey(raw).size();
            if (rawLength != candidate.size()) continue;
        }
        if (std::char_traits<char>::compare(candidate.data() + 16, raw + 16, candidate.size() - 16) == 0 &&
            raw[candidate.size()] == '"') {
            return i;
        }
    }
    return N;
}

template <WireRecord T>
inline constexpr auto kKeys = WireKeys<T>();
template <WireRecord T>
inline constexpr auto kKeyPatterns = MakeKeyPatterns(kKeys<T>);

template <WireRecord T, std::size_t I>
void ReadMember(WireReader& reader, Value& value, T& out) {
    ReadValue(reader, value, kWireFields<T>.template Get<I>().Of(out));
}

template <WireRecord T, std::size_t... I>
void ReadMemberAt(std::size_t index, WireReader& reader, Value& value, T& out, std::index_sequence<I...>) {
    (void)((index == I ? (ReadMember<T, I>(reader, value, out), true) : false) || ...);
}

// Reads the member at `index` in the key table: a direct branch per member, so the small
// readers are inlined.
template <WireRecord T>
void ReadMemberAt(std::size_t index, WireReader& reader, Value& value, T& out) {
    ReadMemberAt(index, reader, value, out, std::make_index_sequence<kWireFieldCount<T>>{});
}

template <WireRecord T, std::size_t... I>
void MoveSeen(T& to, T& from, const std::bitset<sizeof...(I)>& seen, std::index_sequence<I...>) {
    constexpr const auto& fields = kWireFields<T>;
    ((seen[I] ? (void)(fields.template Get<I>().Of(to) = std::move(fields.template Get<I>().Of(from))) : (void)0), ...);
}

// The field or element an iteration step holds, used where it lies: copying it out costs a
// stalled load of the stores that just built it.
template <typename Item>
Item& InPlace(simdjson::simdjson_result<Item>& result) {
    return result.value_unsafe();
}

// Reads the members the object names into `out`; returns which were seen.
template <WireRecord T>
std::bitset<kWireFieldCount<T>> ReadMembers(WireReader& reader, simdjson::ondemand::object& object, T& out) {
    constexpr std::size_t count = kWireFieldCount<T>;
    std::bitset<count> seen;
    std::size_t hint = 0;
    for (auto item : object) {
        if (const auto error = item.error()) reader.Malformed(error);
        simdjson::ondemand::field& field = InPlace(item);
        const std::size_t index = FindKey(kKeys<T>, kKeyPatterns<T>, field.key().raw(), hint);
        if (index == count) {  // the iteration skips the value whole, once its depth is seen to be bounded
            SkipUnknown(reader, field.value());
            continue;
        }
        hint = index + 1 == count ? 0 : index + 1;
        AtKey(kKeys<T>[index], [&] { ReadMemberAt(index, reader, field.value(), out); });
        seen.set(index);
    }
    return seen;
}

// Reads a record from an object into a freshly constructed `out` (declared in base/JsonWire.h).
template <typename T>
void ReadRecordFrom(WireReader& reader, WireObject& object, T& out) {
    static_assert(WireRecord<T>);
    if constexpr (WireConstructedRecord<T>) {
        T locals{};
        const auto seen = ReadMembers(reader, object, locals);
        out = WireConstruct(RecordTag<T>{}, locals);
        MoveSeen(out, locals, seen, std::make_index_sequence<kWireFieldCount<T>>{});
    } else {
        ReadMembers(reader, object, out);
    }
}

// Reads a record from a value known not to be null, replacing what `out` held.
template <WireRecord T>
void ReadRecord(WireReader& reader, Value& value, T& out) {
    WireObject object = ReadObject(reader, value);
    out = T{};
    ReadRecordFrom(reader, object, out);
}

// The common kind is tried first; null is looked for only when it fails. False for null.
inline bool ReadNullableText(WireReader& reader, Value& value, std::string_view& text) {
    const auto error = GetText(value, text);
    if (!error) return true;
    if (IsNull(reader, value)) return false;
    reader.Unexpected(value, error, "a string");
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

// The elements of the vectors being read, per element type and nesting level, kept per thread
// so that their capacity is reused: each vector read then gets one allocation of its final
// size instead of its growth steps (the parser cannot tell an array's length without walking
// it, and that walk costs more than the growth).
template <typename Item>
struct ScratchItems {
    std::vector<std::unique_ptr<std::vector<Item>>> levels;
    std::size_t depth = 0;
};

template <typename Item>
class ScratchLevel {
public:
    ScratchLevel() : m_scratch(Scratch()) {
        if (m_scratch.depth == m_scratch.levels.size()) m_scratch.levels.push_back(std::make_unique<std::vector<Item>>());
        m_items = m_scratch.levels[m_scratch.depth++].get();
    }
    ~ScratchLevel() {
        m_items->clear();
        --m_scratch.depth;
    }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    std::vector<Item>& Items() { return *m_items; }

private:
    static ScratchItems<Item>& Scratch() {
        thread_local ScratchItems<Item> scratch;
        return scratch;
    }
    ScratchItems<Item>& m_scratch;
    std::vector<Item>* m_items;
};

// Small class records that own nothing beyond their own bytes (a drop rate: a number and two
// bounds) are made in blocks of up to 64 that share one allocation: each record's pointer shares
// the block's ownership, so a reply of a thousand such records makes a few allocations instead
// of a thousand. Records stay apart (each has its own slot, never reused); a record kept holds
// its block, at most 1 KiB, alive.
template <typename Item>
concept WireBlockRecord = std::is_trivially_destructible_v<Item> && sizeof(Item) <= 64;

template <WireBlockRecord Item>
class RecordBlocks {
public:
    static constexpr std::size_t kPerBlock = std::min<std::size_t>(64, 1024 / sizeof(Item));

    // A value-initialised record in the thread's current block (a new block once it is full).
    static std::shared_ptr<Item> Make() {
        thread_local Current current;
        if (current.used == kPerBlock || current.block == nullptr) {
            current.block = std::make_shared<Block>();
            current.used = 0;
        }
        Item* item = ::new (static_cast<void*>(current.block->slots + current.used * sizeof(Item))) Item();
        ++current.used;
        return std::shared_ptr<Item>(current.block, item);
    }

private:
    struct Block {
        alignas(Item) std::byte slots[kPerBlock * sizeof(Item)];
    };
    struct Current {
        std::shared_ptr<Block> block;
        std::size_t used = 0;
    };
};

template <typename Item>
std::shared_ptr<Item> MakeRecord() {
    if constexpr (WireBlockRecord<Item>) {
        return RecordBlocks<Item>::Make();
    } else {
        return std::make_shared<Item>();
    }
}

// Reads a list, set or map; false (and the container left empty) for null.
template <typename T>
bool ReadSequence(WireReader& reader, Value& value, T& out) {
    out.clear();
    simdjson::ondemand::array array;
    if (const auto error = value.get_array().get(array)) {
        if (!IsNull(reader, value)) reader.Unexpected(value, error, "an array");
        return false;
    }
    if constexpr (IsVector<T>::value && !std::is_same_v<typename T::value_type, bool>) {
        ScratchLevel<typename T::value_type> level;
        std::vector<typename T::value_type>& items = level.Items();
        std::size_t index = 0;
        for (auto item : array) {
            if (const auto error = item.error()) reader.Malformed(error);
            Value& element = InPlace(item);
            AtIndex(index++, [&] { ReadValue(reader, element, items.emplace_back()); });
        }
        out.reserve(items.size());
        out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return true;
    }
    std::size_t index = 0;
    for (auto item : array) {
        if (const auto error = item.error()) reader.Malformed(error);
        Value& element = InPlace(item);
        typename T::value_type decoded{};
        AtIndex(index++, [&] { ReadValue(reader, element, decoded); });
        if constexpr (IsSet<T>::value) {
            out.insert(std::move(decoded));
        } else {
            out.push_back(std::move(decoded));
        }
    }
    return true;
}

template <typename T>
bool ReadMap(WireReader& reader, Value& value, T& out) {
    out.clear();
    simdjson::ondemand::object object;
    if (const auto error = value.get_object().get(object)) {
        if (!IsNull(reader, value)) reader.Unexpected(value, error, "an object");
        return false;
    }
    for (auto item : object) {
        if (const auto error = item.error()) reader.Malformed(error);
        simdjson::ondemand::field& field = InPlace(item);
        // A key without escapes is its bytes as sent, which stay put; an escaped one is
        // unescaped into the parser's buffer, which the next string read reuses, so it is copied.
        bool escaped = false;
        std::string_view key = RawKeyBytes(field.key().raw(), escaped);
        std::string unescaped;
        if (escaped) {
            if (const auto error = field.unescaped_key().get(key)) reader.Malformed(error);
            unescaped.assign(key);
            key = unescaped;
        }
        AtKey(key, [&] {
            // The entry is made first and its value read in place; a repeated key reads into the
            // entry it already has, so the later value stands. Keys mostly come in order, so the
            // end is tried first.
            typename T::iterator entry;
            if constexpr (std::is_same_v<typename T::key_type, std::string>) {
                entry = out.emplace_hint(out.end(), std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
            } else {
                entry = out.emplace_hint(out.end(), std::piecewise_construct,
                                         std::forward_as_tuple(ReadMapKey<typename T::key_type>(reader, key)),
                                         std::forward_as_tuple());
            }
            ReadValue(reader, field.value(), entry->second);
        });
    }
    return true;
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
            // Compared as signed: a negative member of a signed enumeration (a status of -1)
            // is in range.
            if (token.number < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
                (token.number > 0 &&
                 static_cast<uint64_t>(token.number) > static_cast<uint64_t>(std::numeric_limits<U>::max()))) {
                reader.Fail("the enumeration value " + std::to_string(token.number) + " is out of range");
            }
            out = static_cast<T>(static_cast<U>(token.number));
        } else {
            const auto parsed = WireEnumParse<T>(token.name);
            if (!parsed) UnknownEnumName(reader, token.name);
            out = *parsed;
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        std::string_view text;
        if (ReadNullableText(reader, value, text)) {
            out.assign(text);
        } else {
            out.clear();
        }
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        std::string_view text;
        if (!ReadNullableText(reader, value, text)) {
            out.reset();
        } else if (out) {
            out->assign(text);
        } else {
            out.emplace(text);  // a fresh record's text: built at its size, not assigned over ""
        }
    } else if constexpr (std::is_same_v<T, Guid>) {
        out = ReadGuid(reader, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out = ReadDateTime(reader, value);
    } else if constexpr (kIsOptionalSequence<T>) {
        if (!out) out.emplace();
        if (!ReadSequence(reader, value, *out)) out.reset();
    } else if constexpr (kIsOptionalMap<T>) {
        if (!out) out.emplace();
        if (!ReadMap(reader, value, *out)) out.reset();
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
        WireObject object;
        if (const auto error = value.get_object().get(object)) {
            if (!IsNull(reader, value)) reader.Unexpected(value, error, "an object");
            out.reset();
        } else {
            auto item = MakeRecord<Item>();
            ReadRecordFrom(reader, object, *item);
            out = std::move(item);
        }
    } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
        ReadSequence(reader, value, out);
    } else if constexpr (IsMap<T>::value) {
        ReadMap(reader, value, out);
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

namespace wire_detail {

template <typename T>
WireResult<T> ReadDocument(WireReader& reader, simdjson::ondemand::parser& parser, simdjson::padded_string_view bytes) {
    simdjson::ondemand::document document = Iterate(reader, parser, bytes);
    bool isNull = false;
    WireResult<T> result{};
    Value root = RootValue(reader, document, isNull);
    if constexpr (WireRecord<T> && !WireValueRecord<T>) {
        static_assert(CheckTable<T>());
        if (!isNull) {
            result = std::make_shared<T>();
            ReadRecord(reader, root, *result);
        }
    } else if (isNull) {
        if constexpr (WireValueRecord<T>) reader.StructNull();
        if constexpr (!WireValueRecord<T> && !json_detail::IsOptional<T>::value) {
            reader.Fail("expected a value but found null");
        }
    } else if constexpr (WireValueRecord<T>) {
        ReadRecord(reader, root, result);
    } else if constexpr (json_detail::IsOptional<T>::value) {
        result.emplace();
        ReadValue(reader, root, *result);
    } else {
        ReadValue(reader, root, result);
    }
    ExpectEnd(reader, document);
    return result;
}

}  // namespace wire_detail

// Decodes padded bytes (at least simdjson::SIMDJSON_PADDING readable bytes after the end).
template <typename T>
WireResult<T> ReadWirePadded(simdjson::ondemand::parser& parser, simdjson::padded_string_view bytes,
                             std::string_view documentName) {
    wire_detail::WireReader reader(documentName);
    try {
        return wire_detail::ReadDocument<T>(reader, parser, bytes);
    } catch (const wire_detail::WireError& error) {
        reader.Throw(error);
    }
}

// Decodes UTF-8 JSON bytes; see the rules above. The root is a record, a container or an
// optional one of them (a scalar root is not a document the backend sends).
template <typename T>
WireResult<T> ReadWire(std::string_view bytes, std::string_view documentName) {
    const wire_detail::Session session = wire_detail::BeginSession(bytes);
    return ReadWirePadded<T>(*session.parser, session.bytes, documentName);
}

}  // namespace base

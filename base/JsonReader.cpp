#include "base/JsonReader.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace base::json_detail {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// A key is written after a dot when it looks like a name, else in brackets and quotes.
bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string ValueText(JsonValue value) {
    switch (value.Kind()) {
        case JsonKind::Int64: return std::to_string(value.Int64());
        case JsonKind::Uint64: return std::to_string(value.Uint64());
        case JsonKind::Double: return ShortestText(value.Number());
        default: return std::string(JsonKindName(value.Kind()));
    }
}

template <typename Int>
Int ParseKey(Reader& reader, std::string_view key) {
    Int parsed{};
    const char* first = key.data();
    const char* last = key.data() + key.size();
    auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc{} || end != last) {
        reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    }
    return parsed;
}

}  // namespace

std::string Reader::Path() const {
    std::string path;
    for (const Step& step : m_path) {
        if (step.indexPlusOne != 0) {
            path += '[' + std::to_string(step.indexPlusOne - 1) + ']';
        } else if (IsPlainKey(step.key)) {
            if (!path.empty()) path += '.';
            path.append(step.key);
        } else {
            path += "['";
            path.append(step.key);
            path += "']";
        }
    }
    return path;
}

void Reader::Fail(std::string_view problem) const {
    std::string message = "Cannot read the JSON document \"" + std::string(m_documentName) + "\" at ";
    message += m_path.empty() ? std::string("its root") : Path();
    message += ": ";
    message.append(problem);
    message += '.';
    throw FormatException(message);
}

void Reader::WrongKind(JsonValue value, std::string_view expected) const {
    Fail("expected " + std::string(expected) + " but found " + std::string(JsonKindName(value.Kind())));
}

void Reader::OutOfRange(JsonValue value) const {
    Fail("the value " + ValueText(value) + " is out of the member's range");
}

std::size_t MatchKey(std::span<const std::string_view> names, std::string_view key) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == key) return i;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringCase(names[i], key)) return i;
    }
    return names.size();
}

void ExpectKind(Reader& reader, JsonValue value, JsonKind kind) {
    if (value.Kind() == kind) return;
    reader.WrongKind(value, JsonKindName(kind));
}

double ReadFloatingPoint(Reader& reader, JsonValue value) {
    if (value.IsNumber()) return value.Number();
    if (value.Kind() == JsonKind::String) {
        const std::string_view text = value.String();
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    reader.WrongKind(value, "a number");
}

int64_t ReadSigned(Reader& reader, JsonValue value, int64_t min, int64_t max) {
    if (value.Kind() == JsonKind::Int64) {
        if (value.Int64() < min || value.Int64() > max) reader.OutOfRange(value);
        return value.Int64();
    }
    if (value.Kind() == JsonKind::Uint64) reader.OutOfRange(value);  // above INT64_MAX
    reader.WrongKind(value, "an integer");
}

uint64_t ReadUnsigned(Reader& reader, JsonValue value, uint64_t max) {
    if (value.Kind() == JsonKind::Int64) {
        if (value.Int64() < 0 || static_cast<uint64_t>(value.Int64()) > max) reader.OutOfRange(value);
        return static_cast<uint64_t>(value.Int64());
    }
    if (value.Kind() == JsonKind::Uint64) {
        if (value.Uint64() > max) reader.OutOfRange(value);
        return value.Uint64();
    }
    reader.WrongKind(value, "an integer");
}

Guid ReadGuid(Reader& reader, JsonValue value) {
    ExpectKind(reader, value, JsonKind::String);
    const auto guid = Guid::TryParse(value.String());
    if (!guid) reader.Fail("\"" + std::string(value.String()) + "\" is not a GUID");
    return *guid;
}

DateTime ReadDateTime(Reader& reader, JsonValue value) {
    ExpectKind(reader, value, JsonKind::String);
    const auto date = DateTime::TryParseIso(value.String());
    if (!date) reader.Fail("\"" + std::string(value.String()) + "\" is not an ISO 8601 date and time");
    return *date;
}

int64_t ParseSignedKey(Reader& reader, std::string_view key, int64_t min, int64_t max) {
    const auto parsed = ParseKey<int64_t>(reader, key);
    if (parsed < min || parsed > max) reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    return parsed;
}

uint64_t ParseUnsignedKey(Reader& reader, std::string_view key, uint64_t max) {
    const auto parsed = ParseKey<uint64_t>(reader, key);
    if (parsed > max) reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    return parsed;
}

Guid ParseGuidKey(Reader& reader, std::string_view key) {
    const auto guid = Guid::TryParse(key);
    if (!guid) reader.Fail("the key \"" + std::string(key) + "\" is not a GUID");
    return *guid;
}

DateTime ParseDateTimeKey(Reader& reader, std::string_view key) {
    const auto date = DateTime::TryParseIso(key);
    if (!date) reader.Fail("the key \"" + std::string(key) + "\" is not an ISO 8601 date and time");
    return *date;
}

}  // namespace base::json_detail

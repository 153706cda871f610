/*
 * Turns JSON bytes into the scalars, keys and error messages that the record templates of the
 * header are built on. A read runs in a fixed order: BeginSession copies the input, Iterate starts
 * the parser on the copy, RootValue opens the top value, the readers take values from it front to
 * back, and ExpectEnd closes the document. A failure leaves a reader as a WireError, gathers its
 * key path while it unwinds, and becomes a FormatException in Throw. The parser and the buffer
 * belong to the thread, so one read must finish before the next begins there.
 */
#include "base/JsonWireReader.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cstring>
#include <vector>

namespace base::wire_detail {
namespace {

std::string_view KindName(Value& value) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type)) return "a malformed value";
    switch (type) {
        case simdjson::ondemand::json_type::array: return "an array";
        case simdjson::ondemand::json_type::object: return "an object";
        case simdjson::ondemand::json_type::number: {
            simdjson::ondemand::number_type numberType;
            if (!value.get_number_type().get(numberType) &&
                numberType == simdjson::ondemand::number_type::floating_point_number) {
                return "a decimal number";
            }
            return "an integer";
        }
        case simdjson::ondemand::json_type::string: return "a string";
        case simdjson::ondemand::json_type::boolean: return "a boolean";
        case simdjson::ondemand::json_type::null: return "null";
    }
    return "a value";
}

// Decides how Throw prints a key: user is joined with a dot, while a-b, or an empty key, goes in
// brackets and quotes so that the path stays readable.
bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

// from_chars takes no leading blank or plus sign and stops at the first byte that does not fit, so
// the end must be compared too: "12a" parses as 12 but stops short of the end and fails.
template <typename Int>
Int ParseKeyNumber(WireReader& reader, std::string_view key) {
    Int parsed{};
    const char* last = key.data() + key.size();
    auto [end, error] = std::from_chars(key.data(), last, parsed);
    if (error != std::errc{} || end != last || key.empty()) {
        reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    }
    return parsed;
}

// The document, its values and the text views taken from them point into these two members, so
// none may be kept past the next BeginSession on the thread.
struct ThreadState {
    simdjson::ondemand::parser parser;
    std::vector<char> buffer;
};

}  // namespace

// Called outside AtKey, so a failure here names the enclosing record's path and not the unknown
// key.
void SkipUnknown(WireReader& reader, Value value) {
    const std::string_view token = value.raw_json_token();
    // A scalar cannot nest; it is left unread, and the caller's iteration passes over it.
    if (token.empty() || (token[0] != '[' && token[0] != '{')) return;
    // The levels around the value (the document's top value is at depth 1, its members at 2).
    const std::size_t outer = static_cast<std::size_t>(std::max(value.current_depth() - 1, 0));
    std::string_view text;
    simdjson::error_code error;
    if (token[0] == '[') {
        simdjson::ondemand::array array;
        error = value.get_array().get(array);
        if (!error) error = array.raw_json().get(text);
    } else {
        simdjson::ondemand::object object;
        error = value.get_object().get(object);
        if (!error) error = object.raw_json().get(text);
    }
    if (error) reader.Malformed(error);
    // The first test also keeps the subtraction from wrapping below zero. An unknown member of the
    // root object sits at depth 2, so outer is 1 and its own text may use kJsonMaxDepth - 1
    // levels.
    if (outer >= kJsonMaxDepth || JsonNestsDeeper(text, kJsonMaxDepth - outer)) {
        reader.Fail("the value nests deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
}

// The path starts empty; AtKey and AtIndex add one step each as the exception passes through them.
void WireReader::Fail(std::string problem) const { throw WireError{std::move(problem), {}}; }

void WireReader::Malformed(simdjson::error_code error) const {
    Fail(std::string("the text is malformed (") + simdjson::error_message(error) + ")");
}

// Sorts a parser error into three messages: a number too large, broken text, or a wrong kind. With
// 1.5 in an integer member it says "expected an integer but found a decimal number".
void WireReader::Unexpected(Value& value, simdjson::error_code error, std::string_view expected) const {
    if (error == simdjson::NUMBER_OUT_OF_RANGE) Fail("the number is out of the member's range");
    if (error != simdjson::INCORRECT_TYPE && error != simdjson::NUMBER_ERROR) Malformed(error);
    Fail("expected " + std::string(expected) + " but found " + std::string(KindName(value)));
}

// Not a WireError, so it passes the handlers of AtKey and ReadWirePadded untouched and reaches the
// caller without a document name or path.
void WireReader::StructNull() const { throw InvalidOperationException("typecode is null, struct not supported"); }

void WireReader::Throw(const WireError& error) const {
    std::string path;
    // Steps were added from the inside out, so they are walked backwards: index 2 (held as 3),
    // seriesFlags, user prints as user.seriesFlags[2].
    for (auto step = error.path.rbegin(); step != error.path.rend(); ++step) {
        if (step->indexPlusOne != 0) {
            path += '[' + std::to_string(step->indexPlusOne - 1) + ']';
        } else if (IsPlainKey(step->key)) {
            if (!path.empty()) path += '.';
            path += step->key;
        } else {
            path += "['" + step->key + "']";
        }
    }
    throw FormatException("Cannot read the JSON document \"" + std::string(m_documentName) + "\" at " +
                          (path.empty() ? std::string("its root") : path) + ": " + error.problem + ".");
}

void OutOfRange(WireReader& reader, std::string number) {
    reader.Fail("the value " + number + " is out of the member's range");
}

std::string_view RawKey(const char* start) {
    // The parser has already matched the quotes, so the closing one is the first quote
    // that an even number of backslashes precedes.
    const char* p = start;
    while (*p != '"') p += *p == '\\' ? 2 : 1;
    return {start, static_cast<std::size_t>(p - start)};
}




// Reached only after get_double has failed, with that error passed in. The three spellings must
// match exactly; a number in quotes such as "1.5" is still refused.
double ReadSpecialDouble(WireReader& reader, Value& value, simdjson::error_code error) {
    // The writer's form of the values JSON has no number for.
    std::string_view text;
    if (!value.get_string().get(text)) {
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    reader.Unexpected(value, error, "a number");
}

float ReadFloat(WireReader& reader, Value& value) {
    const double number = ReadDouble(reader, value);
    // Halfway between the largest float and the next power of two: beyond it the number
    // rounds to infinity (a plain conversion would be undefined there).
    constexpr double kOverflow = 3.4028235677973366e38;
    // The bound itself counts as overflow, because a tie rounds to even, which here is infinity.
    // So 1e39 becomes infinity, and NaN fails both tests and is converted as NaN.
    if (number >= kOverflow) return std::numeric_limits<float>::infinity();
    if (number <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}



// Takes a string value whose bytes were read where they lie.
void SkipString(WireReader& reader, Value& value) {
    // Taken in raw form, which moves the parser past the value without unescaping it.
    simdjson::ondemand::raw_json_string raw;
    if (const auto error = value.get_raw_json_string().get(raw)) reader.Malformed(error);
}

Guid ReadGuid(WireReader& reader, Value& value) {
    // The usual forms, 36 or 32 characters, parsed where they lie: the parse takes hex digits
    // and hyphens only, so the quote after them closes the text and it holds no escape.
    const std::string_view token = value.raw_json_token();
    // The token may end in blanks before the next one, so the closing quote is looked for at its
    // computed place: token[37] for 36 characters, token[33] for 32. The 2 added to the size is
    // for both quotes.
    for (const std::size_t size : {std::size_t{36}, std::size_t{32}}) {
        if (token.size() >= size + 2 && token[0] == '"' && token[size + 1] == '"') {
            if (const auto guid = ParseWireGuid(token.substr(1, size))) {
                SkipString(reader, value);
                return *guid;
            }
        }
    }
    // Anything else comes here, including a GUID spelled with escapes, which is valid once
    // unescaped.
    const std::string_view text = ReadText(reader, value);
    const auto guid = ParseWireGuid(text);
    if (!guid) reader.Fail("\"" + std::string(text) + "\" is not a GUID");
    return *guid;
}

DateTime ReadDateTime(WireReader& reader, Value& value) {
    // The usual form, parsed where it lies: it ends in 'Z', so the quote after it closes the
    // text, and it holds no escape.
    const std::string_view token = value.raw_json_token();
    // Twenty characters between two quotes make 22 bytes. The size is tested first because the
    // parse receives a bare pointer with no length.
    if (token.size() >= 22 && token[0] == '"' && token[21] == '"') {
        if (const auto date = ParseWireUtcSeconds(token.data() + 1)) {
            SkipString(reader, value);
            return *date;
        }
    }
    const std::string_view text = ReadText(reader, value);
    const auto date = ParseWireDateTime(text);
    if (!date) reader.Fail("\"" + std::string(text) + "\" is not a date and time");
    return *date;
}

// The name is a view that the next string read may overwrite, so it has to be looked up before
// reading on.
EnumToken ReadEnumToken(WireReader& reader, Value& value) {
    simdjson::ondemand::json_type type;
    if (const auto error = value.type().get(type)) reader.Malformed(error);
    if (type == simdjson::ondemand::json_type::string) return {ReadText(reader, value), 0};
    if (type == simdjson::ondemand::json_type::number) {
        int64_t number = 0;
        if (const auto error = value.get_int64().get(number)) reader.Unexpected(value, error, "an enumeration name or integer");
        // The null data pointer of the default view is what tells ReadValue that this is a number;
        // an empty JSON string has a non-null pointer and is looked up as a name.
        return {{}, number};
    }
    reader.Fail("expected an enumeration name or integer but found " + std::string(KindName(value)));
}

void UnknownEnumName(WireReader& reader, std::string_view name) {
    reader.Fail("\"" + std::string(name) + "\" names no member of the enumeration");
}



// Parses at full width and then applies the limits of the real key type: "300" for an int8_t key
// parses, but exceeds 127 and fails.
int64_t ParseSignedKey(WireReader& reader, std::string_view key, int64_t min, int64_t max) {
    const auto parsed = ParseKeyNumber<int64_t>(reader, key);
    if (parsed < min || parsed > max) reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    return parsed;
}

// Separate from the signed form so that keys above the int64_t maximum fit. "-1" fails in the
// parse, since from_chars takes no minus sign for an unsigned type.
uint64_t ParseUnsignedKey(WireReader& reader, std::string_view key, uint64_t max) {
    const auto parsed = ParseKeyNumber<uint64_t>(reader, key);
    if (parsed > max) reader.Fail("the key \"" + std::string(key) + "\" is not an integer in range");
    return parsed;
}

Guid ParseGuidKey(WireReader& reader, std::string_view key) {
    const auto guid = ParseWireGuid(key);
    if (!guid) reader.Fail("the key \"" + std::string(key) + "\" is not a GUID");
    return *guid;
}

Session BeginSession(std::string_view bytes) {
    thread_local ThreadState state;
    state.buffer.resize(bytes.size() + simdjson::SIMDJSON_PADDING);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(state.buffer.data(), bytes.data(), bytes.size());
    // The reused buffer may still hold bytes of a longer earlier document; zeroing them keeps the
    // padding the same for each read.
    std::memset(state.buffer.data() + bytes.size(), 0, simdjson::SIMDJSON_PADDING);
    return {&state.parser, simdjson::padded_string_view(state.buffer.data(), bytes.size(), state.buffer.size())};
}

simdjson::ondemand::document Iterate(WireReader& reader, simdjson::ondemand::parser& parser,
                                     simdjson::padded_string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::string_view view(bytes.data(), bytes.size());
    // A text shorter than three bytes simply compares unequal, so no length test is needed.
    if (view.substr(0, bom.size()) == bom) {
        // The capacity shrinks by the same three bytes as the start moves, so the padding after
        // the end stays as large as before.
        bytes = simdjson::padded_string_view(bytes.data() + bom.size(), bytes.size() - bom.size(),
                                             bytes.capacity() - bom.size());
    }
    simdjson::ondemand::document document;
    if (const auto error = parser.iterate(bytes).get(document)) reader.Malformed(error);
    return document;
}

// Null is handled apart because the parser gives no value for a scalar root; another scalar, such
// as 5, fails at get_value.
Value RootValue(WireReader& reader, simdjson::ondemand::document& document, bool& isNull) {
    simdjson::ondemand::json_type type;
    if (const auto error = document.type().get(type)) reader.Malformed(error);
    isNull = type == simdjson::ondemand::json_type::null;
    if (isNull) {
        // The type is judged by the first character alone, so is_null has to confirm the whole
        // word. It also consumes it, which ExpectEnd relies on.
        bool confirmed = false;
        if (const auto error = document.is_null().get(confirmed)) reader.Malformed(error);
        if (!confirmed) reader.Malformed(simdjson::N_ATOM_ERROR);
        // An empty Value that must not be read; the caller tests isNull first.
        return {};
    }
    Value root;
    if (const auto error = document.get_value().get(root)) reader.Malformed(error);
    return root;
}

// Call it only once the root has been read to its end. OUT_OF_BOUNDS means that no token is left;
// any other result, even another error, counts as trailing text.
void ExpectEnd(WireReader& reader, simdjson::ondemand::document& document) {
    const char* location = nullptr;
    if (document.current_location().get(location) != simdjson::OUT_OF_BOUNDS) {
        reader.Fail("the text goes on after the value");
    }
}

}  // namespace base::wire_detail

/*
 * Reads typed values out of a decoded JSON object that copies of a helper share read-only. A
 * getter calls Typed, which looks the key up with Find and hands the value to the Convert overload
 * for the wanted type; the integer overloads all lean on WholeNumber for parsing, rounding and
 * range checks. Failure travels back as false and becomes a log line plus the caller's default. A
 * helper whose text or value was no object keeps a null pointer, so its lookups all miss.
 */
#include "backend/sync/ResponseHelper.h"

#include "base/AsciiCase.h"
#include "base/JsonDepth.h"
#include "base/NumberText.h"
#include "engine/Log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace QZClient {
namespace response_detail {
namespace {

using Json = nlohmann::ordered_json;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Any JSON value as a whole number, the way the backend's profile values are taken: texts are
// parsed (an optional sign, digits, surrounding blanks), floats rounded half to even,
// booleans 1 or 0.
bool WholeNumber(const Json& value, int64_t min, int64_t max, int64_t& out) {
    // The library's is_number_integer is also true for unsigned values, so these are excluded here
    // and get the overflow check of the next branch.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        out = value.get<int64_t>();
    } else if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // A value above the signed maximum would turn negative in the cast, so it is refused.
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(number);
    } else if (value.is_number_float()) {
        // In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        const double rounded = std::nearbyint(value.get<double>());
        // The bounds are -2^63 inclusive and 2^63 exclusive, since casting a double outside them
        // is undefined. The negated test also refuses NaN, for which both comparisons are false.
        if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18)) return false;
        out = static_cast<int64_t>(rounded);
    } else if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
    } else if (value.is_string()) {
        std::string_view text = Trimmed(value.get_ref<const std::string&>());
        // from_chars accepts a leading minus but no plus, so the plus is dropped first.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        const char* last = text.data() + text.size();
        const auto [end, error] = std::from_chars(text.data(), last, out);
        // The whole text must be consumed: "12" passes, but "12abc" and "3.0" fail, although the
        // JSON number 3.0 converts.
        if (error != std::errc{} || end != last || text.empty()) return false;
    } else {
        return false;
    }
    // When this is false, out may already hold the out-of-range number, so callers must not use
    // it.
    return out >= min && out <= max;
}

}  // namespace

bool Convert(const Json& value, std::string& out) {
    if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_boolean()) {
        out = value.get<bool>() ? "True" : "False";
    } else if (value.is_number_float()) {
        // Floats are handled before the general number test, which would match them too and format
        // them with dump instead.
        out = base::ShortestText(value.get<double>());
    } else if (value.is_number()) {
        out = value.dump();
    } else {
        return false;
    }
    return true;
}

bool Convert(const Json& value, int64_t& out) {
    return WholeNumber(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out);
}

bool Convert(const Json& value, int32_t& out) {
    int64_t number = 0;
    // Parsing into a 64-bit local lets the range be checked before narrowing: 3000000000 is
    // refused, not wrapped, and out stays untouched.
    if (!WholeNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), number)) return false;
    out = static_cast<int32_t>(number);
    return true;
}

bool Convert(const Json& value, uint8_t& out) {
    int64_t number = 0;
    if (!WholeNumber(value, 0, 255, number)) return false;
    out = static_cast<uint8_t>(number);
    return true;
}

bool Convert(const Json& value, float& out) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_boolean()) {
        number = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_string()) {
        const std::string_view text = Trimmed(value.get_ref<const std::string&>());
        const char* last = text.data() + text.size();
        const auto [end, error] = std::from_chars(text.data(), last, number);
        if (error != std::errc{} || end != last || text.empty()) return false;
    } else {
        return false;
    }
    // A double beyond the float range, such as 1e39, is refused before the narrowing cast.
    if (std::fabs(number) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(number);
    return true;
}

bool Convert(const Json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
    } else if (value.is_number()) {
        out = value.get<double>() != 0.0;
    } else if (value.is_string()) {
        const std::string text = base::AsciiLowered(Trimmed(value.get_ref<const std::string&>()));
        // Text must spell the word, in any case: " TRUE " gives true, but "1" fails even though
        // the number 1 converts to true.
        if (text != "true" && text != "false") return false;
        out = text == "true";
    } else {
        return false;
    }
    return true;
}

bool Convert(const Json& value, base::DateTime& out) {
    if (!value.is_string()) return false;
    const auto parsed = base::DateTime::TryParseIso(value.get_ref<const std::string&>());
    if (!parsed) return false;
    out = *parsed;
    return true;
}

// The pointer argument only selects the overload by type and is never read, so callers can pass a
// typed null.
std::string_view TypeName(const std::string*) { return "string"; }
std::string_view TypeName(const int64_t*) { return "long"; }
std::string_view TypeName(const int32_t*) { return "int"; }
std::string_view TypeName(const uint8_t*) { return "byte"; }
std::string_view TypeName(const float*) { return "float"; }
std::string_view TypeName(const bool*) { return "bool"; }
std::string_view TypeName(const base::DateTime*) { return "DateTime"; }

}  // namespace response_detail

// The definition sits in this source file because only the getters below instantiate it. Convert
// is chosen by T, and kind is only the wording for the log.
template <typename T>
T ResponseHelper::Typed(const std::string& key, T def, std::string_view kind) const {
    const Dictionary* value = Find(key);
    // A missing key and an explicit null are both ordinary absence: they give the default without
    // a log line.
    if (value == nullptr || value->is_null()) return def;
    // Conversion goes into a separate value, so a failed attempt that wrote something cannot spoil
    // the default returned below.
    T converted{};
    if (response_detail::Convert(*value, converted)) return converted;
    LogError("'" + key + "' could not be converted into " + std::string(kind) + ".");
    return def;
}

ResponseHelper::ResponseHelper(std::string_view data, ErrorLog log) : m_log(std::move(log)) {
    // Text nested deeper than the bound is no dictionary: its values are dumped and copied by recursion.
    if (base::JsonNestsDeeper(data)) return;
    // With exceptions switched off, malformed text comes back as a discarded value, which is not
    // an object, so m_data stays null.
    auto parsed = Dictionary::parse(data, nullptr, false);
    if (parsed.is_object()) m_data = std::make_shared<const Dictionary>(std::move(parsed));
}

ResponseHelper::ResponseHelper(Dictionary data, ErrorLog log) : m_log(std::move(log)) {
    if (data.is_object()) m_data = std::make_shared<const Dictionary>(std::move(data));
}

void ResponseHelper::LogError(std::string_view message) const {
    if (m_log) {
        m_log(message);
    } else {
        kiln::Debug::LogError(message);
    }
}

// The returned pointer looks into m_data, so it is valid only while some helper still holds that
// data.
const ResponseHelper::Dictionary* ResponseHelper::Find(const std::string& key) const {
    if (!m_data) return nullptr;
    const auto it = m_data->find(key);
    return it == m_data->end() ? nullptr : &*it;
}

// The child owns a copy of the nested object and of the log, so it may outlive its parent. A
// missing key gives a child with an empty object, whose getters return their defaults.
ResponseHelper ResponseHelper::GetResponseHelper(const std::string& key) const {
    return ResponseHelper(GetDictionary(key), m_log);
}

ResponseHelper::Dictionary ResponseHelper::GetDictionary(const std::string& key) const {
    const Dictionary* value = Find(key);
    if (value != nullptr && value->is_object()) return *value;
    return Dictionary::object();
}

// True for a key whose value is null as well; ValueNotNullAndExists is the stricter test.
bool ResponseHelper::ContainsKey(const std::string& key) const { return Find(key) != nullptr; }

bool ResponseHelper::ValueNotNullAndExists(const std::string& key) const {
    const Dictionary* value = Find(key);
    return value != nullptr && !value->is_null();
}

std::string ResponseHelper::GetString(const std::string& key, std::string def) const {
    return Typed(key, std::move(def), "a string");
}

int64_t ResponseHelper::GetLong(const std::string& key, int64_t def) const {
    return Typed(key, def, "a long");
}

int32_t ResponseHelper::GetInt(const std::string& key, int32_t def) const {
    return Typed(key, def, "an int");
}

float ResponseHelper::GetFloat(const std::string& key, float def) const {
    return Typed(key, def, "a float");
}

bool ResponseHelper::GetBool(const std::string& key, bool def) const {
    return Typed(key, def, "a bool");
}

uint8_t ResponseHelper::GetByte(const std::string& key, uint8_t def) const {
    return Typed(key, def, "a byte");
}

base::DateTime ResponseHelper::GetDateTime(const std::string& key, base::DateTime def) const {
    if (def == base::DateTime::MinValue) def = def.ToUniversalTime();
    // The conversion to UTC wraps the whole call, so it covers a parsed value and the fallback
    // alike.
    return Typed(key, def, "a DateTime").ToUniversalTime();
}

}  // namespace QZClient

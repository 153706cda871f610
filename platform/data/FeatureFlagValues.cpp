/*
 * Turns three differently shaped inputs (a typed record, a JSON object and a list of flags) into
 * the same map from key to value. For the first two the requested keys drive the loop and are
 * looked up in the input; the list is walked itself, and its ids are matched back to keys. Helpers
 * answer nullopt for input that does not read, and the loops then add no entry. A key missing from
 * the result therefore means that nothing was delivered, which is different from a delivered
 * false. No state is kept between calls.
 */
#include "platform/data/FeatureFlagValues.h"

#include "base/AsciiCase.h"
#include "base/JsonWire.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace pitlune {
namespace {

// The callback takes an unsigned char because std::isspace is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string Trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For text of blanks alone, first is the end and last is the beginning, so the comparison
    // gives empty text instead of building a string from a reversed range.
    return first < last ? std::string(first, last) : std::string();
}

// {"IsEnabled": bool, "TestID": text}; a missing or mistyped member gives false or no test id.
FeatureFlagData FromObject(const nlohmann::json& object) {
    FeatureFlagData data;
    if (const auto found = object.find("IsEnabled"); found != object.end() && found->is_boolean()) data.IsEnabled = found->get<bool>();
    if (const auto found = object.find("TestID"); found != object.end() && found->is_string()) data.TestID = found->get<std::string>();
    return data;
}

// The plain words are tried first, since a bare true is valid JSON but not an object and would be
// refused below. " TRUE " trims to TRUE and gives true with no test id; "1" parses as a number and
// gives nullopt; "{}" is an object, so it counts as a delivered false. The parse runs with
// exceptions off: malformed text yields a discarded value, which also fails the object test.
std::optional<FeatureFlagData> FromText(const base::WireText& text) {
    if (!text || text->empty()) return std::nullopt;
    const std::string word = Trimmed(*text);
    const bool isTrue = base::EqualsIgnoreAsciiCase(word, "true");
    if (isTrue || base::EqualsIgnoreAsciiCase(word, "false")) return FeatureFlagData{isTrue, ""};
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return FromObject(parsed);
}

std::optional<FeatureFlagData> FromFlag(const std::optional<bool>& value) {
    if (!value) return std::nullopt;
    return FeatureFlagData{*value, ""};
}

// The link between keys and record fields is written out by hand, so a new field of the record is
// read after it gets a case here.
std::optional<FeatureFlagData> ServerField(const RemoteConfigDTO& record, FeatureFlagKey key) {
    switch (key) {
        case FeatureFlagKey::ClubsEnabled: return FromText(record.ClubsEnabled);
        case FeatureFlagKey::ClubTournamentsEnabled: return FromText(record.ClubTournamentsEnabled);
        case FeatureFlagKey::PitPassEnabled: return FromFlag(record.PitPassEnabled);
        case FeatureFlagKey::AccountDeletionEnabled: return FromFlag(record.AccountDeletionEnabled);
        case FeatureFlagKey::CollectionMilestonesEnabled: return FromFlag(record.CollectionMilestonesEnabled);
        default: return std::nullopt;  // the record has no field of that name
    }
}

// The name is tried before the number. The number must use up the whole text, so "12abc" is
// refused because parsing stops at the a, and so is " 12", as from_chars skips no blanks. The cast
// accepts numbers without an enumerator, hence the last check that the key has a name.
std::optional<FeatureFlagKey> KeyOfId(const std::string& id) {
    if (const auto named = base::WireEnumParse<FeatureFlagKey>(id)) return named;
    int32_t number = 0;
    const char* end = id.data() + id.size();
    const auto [at, error] = std::from_chars(id.data(), end, number);
    if (id.empty() || error != std::errc() || at != end) return std::nullopt;
    const auto key = static_cast<FeatureFlagKey>(number);
    if (base::WireEnumName(key).empty()) return std::nullopt;
    return key;
}

bool Asked(const std::vector<FeatureFlagKey>& keys, FeatureFlagKey key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

FeatureFlagsData FeatureFlagsFromServerRecord(const RemoteConfigDTO& record, const std::vector<FeatureFlagKey>& keys) {
    FeatureFlagsData data;
    for (const FeatureFlagKey key : keys) {
        // The value is tested before data[key] is touched, because the index operator alone would
        // insert an entry and so count as a delivery.
        if (auto value = ServerField(record, key)) data[key] = std::move(*value);
    }
    return data;
}

FeatureFlagsData FeatureFlagsFromRemoteConfig(const nlohmann::json& config, const std::vector<FeatureFlagKey>& keys) {
    FeatureFlagsData data;
    if (!config.is_object()) return data;
    for (const FeatureFlagKey key : keys) {
        const auto found = config.find(std::string(base::WireEnumName(key)));
        if (found == config.end()) continue;
        if (found->is_boolean()) {
            data[key] = FeatureFlagData{found->get<bool>(), ""};
        } else if (found->is_object()) {
            data[key] = FromObject(*found);
        }
    }
    return data;
}

FeatureFlagsData FeatureFlagsFromSdkList(const std::vector<SdkFeatureFlag>& flags, const std::vector<FeatureFlagKey>& keys,
                                         const std::function<void(const std::string&)>& logError) {
    FeatureFlagsData data;
    for (const SdkFeatureFlag& flag : flags) {
        const std::optional<FeatureFlagKey> key = KeyOfId(flag.id);
        // This check comes before the property check, so flags that are unknown or not asked for
        // are dropped without an error line.
        if (!key || !Asked(keys, *key)) continue;
        const auto property = flag.properties.is_object() ? flag.properties.find("isEnabled") : flag.properties.end();
        if (!flag.properties.is_object() || property == flag.properties.end() || !property->is_boolean()) {
            if (logError) {
                logError("Failed to find property isEnabled among feature flag key " + std::string(base::WireEnumName(*key)) +
                         " properties. Ignoring.");
            }
            continue;
        }
        FeatureFlagData value{flag.enabled && property->get<bool>(), ""};
        if (const auto test = flag.properties.find("testID"); test != flag.properties.end() && test->is_string()) {
            value.TestID = test->get<std::string>();
        }
        // The whole value is replaced: after true with test id "a", a later flag of the same key
        // without "testID" leaves an empty test id. A later flag that was skipped above leaves the
        // earlier value standing.
        data[*key] = std::move(value);
    }
    return data;
}

}  // namespace pitlune

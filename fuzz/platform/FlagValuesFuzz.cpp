// The flag providers' readers on any bytes: as the server record's flag texts, as the vendor's
// remote configuration and as the marketing SDK's flag list (a JSON list of {id, enabled,
// properties}). Nothing throws, and a delivery holds only keys that were asked for.
#include "platform/data/FeatureFlagValues.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::vector<pitlune::FeatureFlagKey> k_keys = {pitlune::FeatureFlagKey::ClubsEnabled, pitlune::FeatureFlagKey::PitPassEnabled,
                                                     pitlune::FeatureFlagKey::ClubTournamentsEnabled,
                                                     pitlune::FeatureFlagKey::WebStoreEnabled};

void RequireAsked(const pitlune::FeatureFlagsData& data) {
    for (const auto& [key, value] : data) {
        if (std::find(k_keys.begin(), k_keys.end(), key) == k_keys.end()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    pitlune::RemoteConfigDTO record;
    record.ClubsEnabled = text;
    record.ClubTournamentsEnabled = text.substr(0, size / 2);
    const pitlune::FeatureFlagsData server = pitlune::FeatureFlagsFromServerRecord(record, k_keys);
    RequireAsked(server);
    if (text.empty() && !server.empty()) std::abort();

    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    RequireAsked(pitlune::FeatureFlagsFromRemoteConfig(parsed, k_keys));

    std::vector<pitlune::SdkFeatureFlag> flags;
    if (parsed.is_array()) {
        for (const auto& entry : parsed) {
            pitlune::SdkFeatureFlag flag;
            if (entry.is_object()) {
                if (const auto id = entry.find("id"); id != entry.end() && id->is_string()) flag.id = id->get<std::string>();
                if (const auto on = entry.find("enabled"); on != entry.end() && on->is_boolean()) flag.enabled = on->get<bool>();
                if (const auto p = entry.find("properties"); p != entry.end()) flag.properties = *p;
            }
            flags.push_back(std::move(flag));
        }
    }
    RequireAsked(pitlune::FeatureFlagsFromSdkList(flags, k_keys, [](const std::string&) {}));
    return 0;
}

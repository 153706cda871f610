#pragma once
// The flag values each provider delivers, read from what it receives: the game server's
// remote-config record (every sync), the engine vendor's remote configuration (a JSON object,
// every fetch) and the marketing SDK's flag list (every change). Only the keys asked for are
// read; a value that reads as neither a flag nor a flag object leaves its key out of the
// delivery, and the other keys still go.

#include "platform/data/FeatureFlagsManager.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

// The server record's fields named as keys: ClubsEnabled and ClubTournamentsEnabled are texts
// ("true"/"false" in any case with blanks around, or a JSON object {"IsEnabled", "TestID"});
// PitPassEnabled, AccountDeletionEnabled and CollectionMilestonesEnabled are booleans. Empty
// text, an absent value, a key with no field, and text that is neither: left out.
FeatureFlagsData FeatureFlagsFromServerRecord(const RemoteConfigDTO& record, const std::vector<FeatureFlagKey>& keys);

// The vendor's object: the key's member name, exact. A boolean, or an object read by
// "IsEnabled" and "TestID"; anything else is left out.
FeatureFlagsData FeatureFlagsFromRemoteConfig(const nlohmann::json& config, const std::vector<FeatureFlagKey>& keys);

// One flag of the marketing SDK's list.
struct SdkFeatureFlag {
    std::string id;  // a key's member name (exact) or its number in decimal
    bool enabled = false;
    nlohmann::json properties = nlohmann::json::object();  // "isEnabled" (boolean), "testID" (text)
};

// Flags whose id names no key, or a key not asked for, are skipped; a flag without a boolean
// "isEnabled" is logged and skipped. The value is the flag's own state and the property, both
// true. A later flag of the same key replaces an earlier one.
FeatureFlagsData FeatureFlagsFromSdkList(const std::vector<SdkFeatureFlag>& flags, const std::vector<FeatureFlagKey>& keys,
                                         const std::function<void(const std::string&)>& logError);

}  // namespace pitlune

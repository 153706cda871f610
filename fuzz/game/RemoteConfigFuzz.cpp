// Arbitrary remote-configuration documents and trade-in texts: the object decoders give a
// record or their default, the key applier never lets a failure out, and trade-in parsing
// answers true only with two or more pairs.
#include "app/content/AddressablesRuntimeUtilities.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "app/game/TradeInPair.h"
#include "backend/persistence/Save.h"
#include "base/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pitlune::GameRemoteConfigApplier;
using pitlune::RemoteConfigData;

void DecodeObjects(const RemoteConfigData& data) {
    for (const char* key : {GameRemoteConfigApplier::k_logSettingsKey, GameRemoteConfigApplier::k_helpshiftSettingsKey,
                            GameRemoteConfigApplier::k_addressablesRuntimeLogSettingsKey,
                            GameRemoteConfigApplier::k_webStoreSettingsKey}) {
        (void)data.GetObject<pitlune::RemoteConfigLogSettings>(key, {});
        (void)data.GetObject<GameRemoteConfigApplier::HelpshiftSettingsData>(key, {});
        (void)data.OverrideObject(key, pitlune::RemoteConfigLogSettings{});
        const RemoteConfigData object = data.GetObject(key);
        if (!object.IsValid()) continue;
        try {
            (void)pitlune::AddressablesRuntimeLogSettings::FromJson(object.ToString());
        } catch (const base::FormatException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<pitlune::TradeInPair> pairs{{pitlune::Rarity::Rare, 1}};
    const bool parsed = pitlune::TradeInPair::TryParseTradeInInfo(text, pairs);
    if (parsed ? pairs.size() < 2 : !pairs.empty()) std::abort();

    const RemoteConfigData config = RemoteConfigData::Parse(text);
    DecodeObjects(config);

    // The whole applier over a save, with the targets that read values; it must swallow
    // every failure of a key itself.
    pitlune::Save save;
    GameRemoteConfigApplier::Targets targets;
    targets.currentSave = [&save] { return &save; };
    targets.systemCountry = [] { return std::optional<std::string>("GB"); };
    targets.applyLogSettings = [](std::optional<std::string>, const pitlune::RemoteConfigLogSettings&) {};
    targets.supportSdkAvailable = [] { return true; };
    targets.uiCultureName = [] { return std::string("en-GB"); };
    targets.log = [](const std::string&) {};
    targets.logError = [](const std::string&) {};
    GameRemoteConfigApplier applier(std::move(targets));
    applier.OnRemoteConfigReady(config);
    return 0;
}

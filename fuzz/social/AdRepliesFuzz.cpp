// The rewarded-ad replies: any bytes read as the progress reply (all three features' parts), the
// refresh reply and the three claim replies either decode or fail with the reader's exceptions, and
// a decoded record writes nothing. Each decoded feature part then goes into that feature's handler
// as a sync or claim reply would, so a reply's counts, caps and periods (negative, zero, the 32-bit
// ends) cannot overflow the handler's arithmetic or index past its ladder.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "platform/social/ads/RewardedAdsHandler.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using pitlune::ads::AdRewardState;
using pitlune::ads::RewardedAdsHandler;
using pitlune::ads::RewardedAdType;

// The reply's part as the handler takes it; the program's rows read the record the same way,
// amounts capped to 32 bits for the ladder.
std::optional<AdRewardState> StateOf(const std::shared_ptr<pitlune::AdRewardDTO>& reward) {
    if (!reward) return std::nullopt;
    AdRewardState state;
    if (reward->adRewardProgress) state.numAdsWatched = reward->adRewardProgress->numAdsWatched;
    if (const auto& config = reward->adRewardConfig) {
        AdRewardState::Config read{config->cooldown, config->capPeriod, config->cap, {}, 0};
        if (const auto& game = config->gameConfig) {
            read.crateTimeReduction = game->crateTimeReduction;
            if (game->stageRewards) {
                for (const auto& stage : *game->stageRewards) {
                    if (!stage) continue;
                    const int64_t amount = stage->amount < 0 ? 0 : (stage->amount > INT32_MAX ? INT32_MAX : stage->amount);
                    read.stageRewards.push_back({stage->type, stage->itemGUID.value_or(""), static_cast<int32_t>(amount),
                                                 stage->displayIcon.value_or("")});
                }
            }
        }
        state.config = std::move(read);
    }
    return state;
}

// One handler per feature on a fixed server clock, fed the part twice (a sync, then a claim).
void Feed(RewardedAdType type, const std::shared_ptr<pitlune::AdRewardDTO>& part, int64_t now) {
    pitlune::ads::RewardedAdsHandlerServices services;
    services.serverNow = [now] { return now; };
    RewardedAdsHandler handler(type, services);
    const std::optional<AdRewardState> state = StateOf(part);
    handler.OnReceivedAdConfigAndUserProgress(state);
    handler.OnClaimReplied(state);
    (void)handler.HasAdsAvailable();
    const int32_t remaining = handler.GetNumRemainingAds();
    if (handler.AdCap >= handler.CurrentAdIndex && remaining < 0) std::abort();
    if (handler.TimeOffset() < 0 || handler.TimeRemaining() < 0) std::abort();
    if (handler.ShouldRefresh()) std::abort();  // a parse records the period it saw
    if (const pitlune::ads::AdConfig* current = handler.GetCurrentAd(); current != nullptr) {
        if (type == RewardedAdType::WatchToEarnAd && !current->stageReward) std::abort();
        if (type == RewardedAdType::CrateTimerAd && !current->crateTimeSecondsReduced) std::abort();
    }
}

template <class Record>
std::shared_ptr<Record> Read(std::string_view bytes) {
    try {
        auto record = base::ReadWire<Record>(bytes, "fuzz");
        static_assert(!base::kWireWritten<Record>);
        if (record && !base::WriteWire(*record).empty()) std::abort();
        return record;
    } catch (const base::FormatException&) {
    } catch (const base::InvalidOperationException&) {
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The server's clock: from the input's length, so 0, small and past-2038 values all occur.
    const int64_t now = static_cast<int64_t>(size) * 40'000'000;
    if (const auto info = Read<pitlune::RewardedAdInfoDTO>(bytes)) {
        Feed(RewardedAdType::WatchToEarnAd, info->adRewardWTE, now);
        Feed(RewardedAdType::BoostAd, info->adRewardBoost, now);
        Feed(RewardedAdType::CrateTimerAd, info->adRewardCrateTimeReduction, now);
    }
    (void)Read<pitlune::AdRefreshResponse>(bytes);
    if (const auto claim = Read<pitlune::ClaimAdWTEResponse>(bytes)) Feed(RewardedAdType::WatchToEarnAd, claim->adRewardWTE, now);
    if (const auto claim = Read<pitlune::ClaimAdBoostResponse>(bytes)) Feed(RewardedAdType::BoostAd, claim->adRewardBoost, now);
    if (const auto claim = Read<pitlune::ClaimAdCrateTimerResponse>(bytes)) {
        Feed(RewardedAdType::CrateTimerAd, claim->adRewardCrateTimeReduction, now);
    }
    return 0;
}

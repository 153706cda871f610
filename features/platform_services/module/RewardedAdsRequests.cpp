/*
 * Supplies the rewarded-ad handlers' get, post and runAfter callbacks, choosing the typed request
 * and the part of its reply by path. A claim goes through SendRewardedClaim, which runs that
 * path's side effects on the reply before it passes the reduced part to the handler. The ad row
 * and the crate manager are looked up in `Game` when a reply arrives, so a reply meets the objects
 * of that moment. The last claimed boost sits in one process-wide slot, and delayed actions wait
 * in a timer list that advances only through Step.
 */
#include "features/platform_services/module/RewardedAdsRequests.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "backend/request/Request.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ClaimMessages.h"
#include "platform/social/ads/WatchToEarn.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pitlune {
namespace {

constexpr std::string_view kAdRequestsLog = "RewardedAdsRequests";
// Compared with the rewardType of a ladder stage; the boost, driver and component stages are 2, 3
// and 4 in ReportRewardedVideoWatched.
constexpr int32_t kLadderCrateStage = 6;

// Handed out by reference so the claim reply can replace the value in place. It belongs to no row,
// so remaking the rows does not clear it.
std::optional<ClaimedBoost>& ClaimedBoostSlot() {
    static std::optional<ClaimedBoost> boost;
    return boost;
}

// Used for the claim request and again for the crate it opens, so both carry the same reasons. The
// source fields are added for the ladder alone.
std::shared_ptr<const ChangeContext> RewardedClaimContext(bool watchToEarn) {
    ChangeContext::Builder builder;
    builder.WithCurrencyIncreaseReason("RewardedAds").WithCurrencyDecreaseReason("RewardedAds");
    if (watchToEarn) builder.WithSource("RewardedAds").WithSourceInfo("RewardedAds");
    return builder.Build();
}

// Null when there is no manager or when it is of another type, as dynamic_cast passes null
// through. Callers must test the result.
ads::RewardedAdsHandler* RewardedHandlerOf(ads::RewardedAdType type) {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(type) : nullptr;
}

CrateManager* AdClaimCrates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

using AdPartCallback = std::function<void(const std::optional<ads::AdRewardState>&)>;
using AdFailureCallback = std::function<void(int32_t status, const std::string& description)>;

// Sends the claim with the reply type T; `apply` runs the reply's side effects and picks its part.
template <class T>
void SendRewardedClaim(const std::string& path, const std::string& payloadText, bool watchToEarn,
               std::function<std::shared_ptr<AdRewardDTO>(const T&)> apply, AdPartCallback onSuccess, AdFailureCallback onFailure) {
    // Starts as an empty object, so an empty text sends {}. When parse throws, the assignment
    // never happens and {} is sent as well.
    Payload payload = Payload::object();
    if (!payloadText.empty()) {
        try {
            payload = Payload::parse(payloadText);
        } catch (const nlohmann::json::exception&) {
            QZLogUtil::LogError(kAdRequestsLog, "A claim's payload is not JSON; sent empty: " + payloadText);
        }
    }
    // The callbacks hold copies because the reply comes after this function has returned.
    // onFailure is copied, not moved, since it is needed again below when Execute returns false.
    const bool queued = typename Request<T>::Builder(PostEndpoint(path))
                            .WithPayload(std::move(payload))
                            .WithChangeContext(RewardedClaimContext(watchToEarn))
                            .WithSuccessCallback([apply, onSuccess](const std::shared_ptr<T>& reply) {
                                // A success without a body still counts as a success, but with no
                                // state; `apply` needs a real reply and is skipped.
                                if (!reply) {
                                    if (onSuccess) onSuccess(std::nullopt);
                                    return;
                                }
                                // `apply` must come before onSuccess: the crate claim reads the
                                // handler's current stage, which may move on once the handler
                                // takes in the new part.
                                const std::shared_ptr<AdRewardDTO> part = apply(*reply);
                                if (onSuccess) onSuccess(AdRewardStateOf(part));
                            })
                            .WithFailureCallback([onFailure](int32_t status, const std::string& message) {
                                if (onFailure) onFailure(status, message);
                            })
                            .Build()
                            ->Execute();
    // A request the handler dropped runs none of its callbacks: the claim fails here.
    if (!queued && onFailure) onFailure(0, "the request was not sent");
}

}  // namespace

// Due actions are gathered first and run last, because an action that calls After would grow
// m_pending during the loop over it. With 0.05 s left and steps of 0.016 s, the action runs on the
// fourth step, at -0.014; the overshoot is dropped.
void RewardedAdsTimers::Step(double deltaSeconds) {
    std::vector<std::function<void()>> due;
    for (Due& pending : m_pending) {
        pending.left -= deltaSeconds;
        if (pending.left <= 0) due.push_back(std::move(pending.action));
    }
    // Uses the same test as the loop above, so exactly the entries whose action was moved out are
    // removed.
    std::erase_if(m_pending, [](const Due& pending) { return pending.left <= 0; });
    // An action may schedule another: it waits for the next step.
    for (auto& action : due)
        if (action) action();
}

const std::optional<ClaimedBoost>& LastClaimedBoost() { return ClaimedBoostSlot(); }

// Call it while the claimed ad is still the handler's current one, since the stage and the index
// are read from the handler here. Without the game's collector nothing is reported.
void ReportRewardedVideoWatched(const ads::RewardedAdsHandler& handler) {
    auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
    if (collector == nullptr) return;
    // The crate timer and the free boost are done after one event; the ladder goes on to report
    // its stage.
    switch (handler.Type()) {
        case ads::RewardedAdType::CrateTimerAd: collector->CrateTimerVideoWatched(); return;
        case ads::RewardedAdType::BoostAd: collector->FreeBoostVideoWatched(); return;
        case ads::RewardedAdType::WatchToEarnAd: break;
    }
    const ads::AdConfig* stage = handler.GetCurrentAd();
    if (stage == nullptr || !stage->stageReward) return;
    const ads::StageReward& reward = *stage->stageReward;
    // A card the collector knows, by its type there ("Boost", "Driver", "Component").
    const auto card = [collector](const char* type) {
        // Answers none for an item of another card type. A boost gives its plain name, other cards
        // name and rarity: "Turbo" and "Rare" make "Turbo_Rare".
        return [collector, type](const std::string& itemId) -> std::optional<std::string> {
            const auto info = collector->GetCardInfo(itemId);
            if (info.type != type) return std::nullopt;
            return std::string(type) == "Boost" ? info.name : info.name + "_" + info.rarity;
        };
    };
    ads::EarnedTextNames names;
    names.boost = card("Boost");
    names.driver = card("Driver");
    names.component = card("Component");
    const std::string label =
        ads::WatchedVideoRewardLabel(reward, names, [](const std::string& line) { QZLogUtil::LogError(kAdRequestsLog, line); });
    constexpr int32_t kBoostStage = 2, kDriverStage = 3, kComponentStage = 4;
    // A boost gain needs a label because it is reported by name; a card award goes by item id and
    // is sent even when the label is empty.
    if (reward.rewardType == kBoostStage && !label.empty()) collector->BoostGained(label, reward.amount, "RewardedAds", "AdLadder");
    if (reward.rewardType == kDriverStage || reward.rewardType == kComponentStage) collector->AwardCard(reward.itemId, reward.amount, "RewardedAds");
    // Sent for every ladder stage that has a reward, crate stages included, after any gain or
    // award.
    collector->WTEVideoWatched(label, reward.amount, handler.CurrentAdIndex);
}

void RouteRewardedAdAudio(bool mute) {
    EventRouter::Global().RouteEvent(mute ? QuarnAudioEventCode::Mute : QuarnAudioEventCode::Unmute);
}

void UseRewardedAdRequests(ads::RewardedAdsHandlerServices& services, std::shared_ptr<RewardedAdsTimers> timers) {
    services.get = [](const std::string& path, AdPartCallback onSuccess, std::function<void(int32_t)> onFailure) {
        const bool queued =
            Request<RewardedAdInfoDTO>::Builder(GetEndpoint(path))
                .WithQuietRequest(true)
                .WithSuccessCallback([path, onSuccess](const std::shared_ptr<RewardedAdInfoDTO>& reply) {
                    // Stays null when the reply is empty or the path is none of these three, and
                    // AdRewardStateOf then receives null.
                    std::shared_ptr<AdRewardDTO> part;
                    if (reply && path == "api/user/adprogress_v2") part = reply->adRewardWTE;
                    if (reply && path == "api/user/adprogressboost_v2") part = reply->adRewardBoost;
                    if (reply && path == "api/user/adprogresscratetimereduction_v2") part = reply->adRewardCrateTimeReduction;
                    if (onSuccess) onSuccess(AdRewardStateOf(part));
                })
                .WithFailureCallback([onFailure](int32_t status, const std::string&) {
                    if (onFailure) onFailure(status);
                })
                .Build()
                ->Execute();
        // Covers the request that was never queued, whose callbacks will not run; status 0 reports
        // it so the handler is not left waiting.
        if (!queued && onFailure) onFailure(0);
    };
    services.post = [](const std::string& path, const std::string& payload, AdPartCallback onSuccess, AdFailureCallback onFailure) {
        // The path fixes the reply type at compile time, so a new claim needs its own branch here.
        // An unknown path sends nothing and fails at once with status 0.
        if (path == "api/game/claimad_v2") {
            SendRewardedClaim<ClaimAdWTEResponse>(
                path, payload, true,
                [](const ClaimAdWTEResponse& reply) {
                    // The stage just claimed is the current one until the part is parsed.
                    const ads::RewardedAdsHandler* handler = RewardedHandlerOf(ads::RewardedAdType::WatchToEarnAd);
                    const ads::AdConfig* stage = handler != nullptr ? handler->GetCurrentAd() : nullptr;
                    // The reply brings the crate's contents, while the crate's id comes from the
                    // stage. Other reward types skip this and just return their part.
                    if (stage != nullptr && stage->stageReward && stage->stageReward->rewardType == kLadderCrateStage) {
                        if (CrateManager* crates = AdClaimCrates()) {
                            crates->OpenCrateRewardsFromServerResponse(stage->stageReward->itemId, reply.crateRewards, std::nullopt,
                                                                       RewardedClaimContext(true));
                        } else {
                            QZLogUtil::LogError(kAdRequestsLog, "A crate stage was claimed without a crate manager; its crate is not shown.");
                        }
                    }
                    return reply.adRewardWTE;
                },
                std::move(onSuccess), std::move(onFailure));
        } else if (path == "api/game/claimfreeboostad_v2") {
            SendRewardedClaim<ClaimAdBoostResponse>(
                path, payload, false,
                [](const ClaimAdBoostResponse& reply) {
                    if (reply.reward) {
                        // Read before the slot is overwritten, or the count would be lost: the
                        // first boost gets 1, the next 2. A reward without an item id is stored
                        // with an empty one and still counts.
                        const int64_t replies = ClaimedBoostSlot() ? ClaimedBoostSlot()->reply : 0;
                        ClaimedBoostSlot() = ClaimedBoost{reply.reward->itemGUID.value_or(""), reply.reward->amount, replies + 1};
                    }
                    return reply.adRewardBoost;
                },
                std::move(onSuccess), std::move(onFailure));
        } else if (path == "api/game/claimcratetimereductionad_v2") {
            SendRewardedClaim<ClaimAdCrateTimerResponse>(
                path, payload, false,
                [](const ClaimAdCrateTimerResponse& reply) {
                    // A reply without crates leaves the manager's records untouched, and the ad
                    // part is returned either way.
                    if (CrateManager* crates = AdClaimCrates(); crates != nullptr && reply.crates) crates->SetRecordsFromServer(*reply.crates);
                    return reply.adRewardCrateTimeReduction;
                },
                std::move(onSuccess), std::move(onFailure));
        } else if (onFailure) {
            onFailure(0, "no claim path " + path);
        }
    };
    // Copies of this callback share one timer list with the row that steps it. A delay of zero or
    // less does not run at once but on the next Step.
    services.runAfter = [timers = std::move(timers)](double seconds, std::function<void()> action) {
        timers->After(seconds, std::move(action));
    };
}

}  // namespace pitlune

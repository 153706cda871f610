#pragma once
// The rewarded-ad handlers' requests over the game's request handler: the refresh GETs and the
// claim POSTs (change context "RewardedAds"), each reply reduced to its feature's part. The
// claim replies' side effects are applied here before the handler parses the part: a crate stage
// of the watch-to-earn ladder opens its crate with the reply's rewards, the crate timer's records
// reach the crate manager, and the free boost's reward is kept for the boost screen. A failed
// refresh is retried on the row's frame timer.

#include "platform/social/ads/RewardedAdsHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

// Actions due after a delay of game time, stepped by the rewarded-ads row once a frame.
class RewardedAdsTimers {
public:
    void After(double seconds, std::function<void()> action) { m_pending.push_back({seconds, std::move(action)}); }
    void Step(double deltaSeconds);
    std::size_t Pending() const { return m_pending.size(); }

private:
    struct Due {
        double left;
        std::function<void()> action;
    };
    std::vector<Due> m_pending;
};

// The boost of the last free-boost claim reply (item id, amount); none before one. `reply`
// counts the replies that named a boost, so a screen can tell its own claim's boost from an
// earlier one (a failed claim leaves it as it was).
struct ClaimedBoost {
    std::string itemId;
    int64_t amount = 0;
    int64_t reply = 0;
};
const std::optional<ClaimedBoost>& LastClaimedBoost();

// The game's audio while a rewarded video plays: routes the audio event Mute when it starts and
// Unmute when it is off screen (the audio manager listens on the event router).
void RouteRewardedAdAudio(bool mute);

// The videos-watched analytics of a claim as it is sent: the crate timer's and the free boost's
// own events; for the ladder, the stage's reward label (cards named as the game's collector
// knows them), with a boost's gain or a card's award, and the ad's index.
void ReportRewardedVideoWatched(const ads::RewardedAdsHandler& handler);

// Fills `services.get`, `services.post` and `services.runAfter` (over `timers`).
void UseRewardedAdRequests(ads::RewardedAdsHandlerServices& services, std::shared_ptr<RewardedAdsTimers> timers);

}  // namespace pitlune

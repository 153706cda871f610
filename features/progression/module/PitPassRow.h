#pragma once
// Row 36, the pit pass manager, with its neighbours in the game: the backend requests, the crate
// opening of a claimed milestone's crates, the reward popup of its other rewards (2 s late when
// currency came too), the card collection, the liveries, the player profile's premium flag, the
// store's premium pass item, the crate slots and the manager's frame routines.

#include "app/compose/FeatureModule.h"
#include "app/game/GameRows.h"
#include "ui/core/ScreenPayloads.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/RewardData.h"

#include <functional>
#include <memory>
#include <vector>

namespace pitlune {
struct SyncReceivers;
}  // namespace pitlune

namespace pitlune::rows {

// What the pit pass's reward popup is opened with: the rewards it shows.
class PitPassRewardPopupData final : public QuarnPopupData {
public:
    explicit PitPassRewardPopupData(std::vector<RewardData> rewards) : m_rewards(std::move(rewards)) {}
    const std::vector<RewardData>& Rewards() const { return m_rewards; }

private:
    std::vector<RewardData> m_rewards;
};

std::shared_ptr<IPitPassManager> MakePitPassManager(GameBuildContext& context);
// The pit pass's part of the full sync, pointed at row 36 of the running game.
void ConnectPitPassSync(SyncReceivers& receivers);
// The latest content's pit pass themes go to row 36's theme cache (the team principal widgets
// of the purchase popup and the race results read them).
std::shared_ptr<ContentReceiversOfGame> WrapPitPassContent(std::shared_ptr<ContentReceiversOfGame> base);

// Takes a claim's rewards before the row's own reward popup: answers true when it shows them
// itself (the milestone screen while it is shown). One taker for the program; empty removes it.
void SetPitPassAwardTaker(std::function<bool(const std::vector<RewardData>&)> taker);

// A race's round-up reaches the pit pass when it carries a pass part and a current pass exists:
// for a race of the running race weekend (`raceWeekendRace`), the weekend's event type names the
// trophies' source (a duel raced while a weekend runs is a duel's); the loadout challenge's
// trophies count only when the player completed it.
void ApplyRoundupToPitPass(const RaceRoundupResponse& reply, bool raceWeekendRace);

}  // namespace pitlune::rows

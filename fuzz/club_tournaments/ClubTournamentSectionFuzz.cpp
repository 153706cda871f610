// A tournament section from any bytes: a decoded record fills the info model, whose queries
// then run for every row's club and member, and the leaderboard tabs' divider and rows are
// built for both boards; each pending result then walks the results screen over a claim made of
// it and the section's boards, continuing and claiming until the screen goes home. Nothing may
// crash; a divider always lies inside its list; the walk ends within one step per tab.

#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>

namespace {
using namespace QZ::ClubTournaments;

struct FixedClock final : pitlune::ICurrentTimeProvider {
    base::DateTime Now() const override { return base::DateTime(2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc); }
};

// The rows a leaderboard tab shows: the models with the divider inserted at its index.
template <class Row>
void BuildRows(const std::vector<std::shared_ptr<Row>>& rows, int64_t threshold) {
    const int32_t divider = ClubTournamentLeaderboardHelper::CalculateDividerIndex(rows, threshold);
    if (divider < -1 || divider > static_cast<int32_t>(rows.size())) std::abort();
    std::vector<ClubTournamentLeaderboardEntryItemInfo<Row>> items;
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        if (i == divider) items.emplace_back(i, ClubTournamentLeaderboardEntryItemState::Divider, nullptr);
        items.emplace_back(i, ClubTournamentLeaderboardEntryItemState::Normal, rows[static_cast<size_t>(i)]);
    }
}

// The results flow over a claim of this result: every step either opens a popup, which is
// confirmed at once, or moves on; the screen must reach home within a few steps.
void WalkResults(const ClubTournamentInfoModel& model, const ResultPtr& result) {
    auto claim = std::make_shared<ClubTournamentClaimPrizeInfoModel>();
    claim->PendingUserResult = result;
    DivisionPrizePtr prize;
    if (model.TryGetCurrentDivisionPrizeModel(prize)) claim->PrizeDefinition = prize;
    claim->ClubLeaderboard = model.ClubLeaderboardEntries;
    claim->MemberLeaderboard = model.MemberLeaderboardEntries;
    claim->CrateRewards = {std::make_shared<pitlune::CrateRewardsDataDTO>()};
    bool home = false;
    std::function<void()> next;
    ResultsScreenServices services;
    services.playerId = [&] { return result ? result->QuarnId : base::Guid{}; };
    services.hasCrate = [](const std::string&) { return true; };
    services.openNotEnoughRepPopup = [&](std::function<void()> onClose) { next = std::move(onClose); };
    services.openRewardClaimedPopup = [&](RewardClaimedPopupData data) {
        if (!data.Reward) std::abort();
        next = data.OnConfirm;
    };
    services.goHome = [&] { home = true; };
    UIClubTournamentResultsScreen screen(services, {ClubTournamentLeaderboardType::Clubs, ClubTournamentLeaderboardType::Global,
                                                    ClubTournamentLeaderboardType::Members});
    screen.OnBeforeTransitionIn({claim, ClubTournamentLeaderboardType::Clubs});
    (void)screen.ClubRows();
    (void)screen.MemberRows();
    for (int step = 0; step < 4 && !home; ++step) {
        screen.OnContinueButtonTapped();
        if (next) std::exchange(next, nullptr)();
    }
    if (!home) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<pitlune::ClubTournamentInfoDTO> info;
    try {
        info = base::ReadWire<pitlune::ClubTournamentInfoDTO>(bytes, "fuzz");
    } catch (const base::FormatException&) {
        return 0;
    } catch (const base::InvalidOperationException&) {
        return 0;
    }
    if (!info) return 0;
    ClubTournamentInfoModel model(std::make_shared<FixedClock>(), [](const std::string&) {});
    model.SetData(*info);
    (void)model.IsAwarding();
    (void)model.HasOldRewardToClaim();
    (void)model.MinReputationRequiredForClubReward();
    (void)model.MinReputationRequiredForMemberReward();
    for (int32_t i = -1; i < 4; ++i) {
        RewardPtr reward;
        (void)model.TryGetClubReward(i, reward);
        (void)model.TryGetMemberReward(i, reward);
        if (!reward) std::abort();
    }
    for (const auto& row : model.ClubLeaderboardEntries) {
        (void)model.ClubRank(row->ClubId);
        (void)model.GlobalClubRank(row->ClubId);
        (void)model.ClubReputation(row->ClubId);
    }
    for (const auto& row : model.MemberLeaderboardEntries) (void)model.MemberRank(row->QuarnId);
    for (const auto& result : model.Results) (void)result->HasClubPrize();
    BuildRows(model.ClubLeaderboardEntries, model.MinReputationRequiredForClubReward());
    BuildRows(model.MemberLeaderboardEntries, model.MinReputationRequiredForMemberReward());
    (void)SpawnClubRows(model);
    (void)SpawnMemberRows(model);
    for (const auto& result : model.Results) WalkResults(model, result);
    return 0;
}

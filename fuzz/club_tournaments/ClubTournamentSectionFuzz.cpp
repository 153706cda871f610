// A tournament section from any bytes: a decoded record fills the info model, whose queries
// then run for every row's club and member, and the leaderboard tabs' divider and rows are
// built for both boards. Nothing may crash; a divider always lies inside its list.

#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
    return 0;
}

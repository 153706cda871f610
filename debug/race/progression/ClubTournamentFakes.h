#pragma once
// The fabricated club tournament models the "Club Tournament" section swaps into the tournament
// manager or opens the tournament screens on: an event with its 13 division prizes and three
// leaderboards ordered by score, ended events, pending prizes over club or member rows, member
// results and the claim model. Every builder makes new models; random values come from the
// engine's random range, GUIDs from the injected source and "now" from the injected clock, so
// tests fix all three. The reward ids are those of the game's sample content.

#include "base/DateTime.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct ClubTournamentFakeInputs {
    std::function<base::DateTime()> utcNow;                                          // the device's UTC time
    std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)> randomRange;  // the engine's
    std::function<base::Guid()> newGuid;                                             // base::Guid::NewGuid
    std::function<QZ::Clubs::QZClubBadge()> randomBadge;  // the club badge palette's CreateRandomBadge
    std::function<base::Guid()> playerId;                 // Save.GetQuarnIdGuid
    std::shared_ptr<const ICurrentTimeProvider> time;     // the fake event's clock (the server time)
    int32_t numFakeEntries = 20;                          // _numFakeClubLeaderboardEntries
};

class ClubTournamentFakes {
public:
    using InfoPtr = std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel>;
    using ClubEntry = QZ::ClubTournaments::ClubTournamentClubLeaderboardEntryModel;
    using MemberEntry = QZ::ClubTournaments::ClubTournamentMemberLeaderboardEntryModel;
    template <class Entry>
    using PendingPrize = QZ::ClubTournaments::ClubTournamentPendingPrizeModel<Entry>;

    static constexpr int32_t k_prizeDefinitions = 13;  // one per club division
    static constexpr int32_t k_maxScore = 999999999;

    explicit ClubTournamentFakes(ClubTournamentFakeInputs inputs) : m_in(std::move(inputs)) {}

    // s_predefinedClubRewards: five crates; s_predefinedMemberRewards: a crate, a power-up, a
    // boost and the two currencies.
    static const std::vector<QZ::ClubTournaments::RewardPtr>& PredefinedClubRewards();
    static const std::vector<QZ::ClubTournaments::RewardPtr>& PredefinedMemberRewards();

    QZ::ClubTournaments::QZClubPropertiesModel MakeFakeClubPropertiesModel() const;
    QZ::ClubTournaments::ClubRowPtr MakeFakeClubLeaderboardEntry() const;
    QZ::ClubTournaments::MemberRowPtr MakeFakeMemberLeaderboardEntry() const;
    QZ::ClubTournaments::GlobalRowPtr MakeFakeGlobalLeaderboardEntry() const;
    std::shared_ptr<QZ::ClubTournaments::ClubTournamentRankedGlobalLeaderboardEntryModel>
    MakeFakeRankedGlobalLeaderboardEntry() const;
    static QZ::ClubTournaments::DivisionPrizePtr MakeFakeDivisionPrizeModel(int32_t index);
    std::shared_ptr<QZ::ClubTournaments::ClubTournamentModel> MakeFakeModel() const;
    static std::shared_ptr<QZ::ClubTournaments::ClubTournamentDataModel> MakeFakeDataModel();
    InfoPtr MakeFakeEventModel() const;
    InfoPtr MakeFakeEndedEventModel() const;
    std::shared_ptr<PendingPrize<ClubEntry>> MakeFakeClubPendingPrizeModel() const;
    std::shared_ptr<PendingPrize<MemberEntry>> MakeFakeMemberPendingPrizeModel() const;
    QZ::ClubTournaments::ResultPtr MakeFakeMemberResultModelNoRewards() const;
    QZ::ClubTournaments::ResultPtr MakeFakeMemberResultModelBothRewards() const;
    std::shared_ptr<QZ::ClubTournaments::ClubTournamentClaimPrizeInfoModel> MakeFakeClaimPrizeInfoModel() const;

    // The entries ordered by score, highest first; equal scores keep their order.
    template <class Row>
    static void OrderByScore(std::vector<std::shared_ptr<Row>>& rows);

private:
    template <class Entry>
    std::shared_ptr<PendingPrize<Entry>> MakePendingPrize(std::vector<std::shared_ptr<Entry>> entries) const;
    int32_t Random(int32_t minInclusive, int32_t maxExclusive) const;
    base::Guid NewGuid() const;
    base::DateTime Now() const;

    ClubTournamentFakeInputs m_in;
};

}  // namespace pitlune

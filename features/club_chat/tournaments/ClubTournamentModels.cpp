/*
 * Turns the tournament's wire records into client models and answers questions about event state,
 * prizes, ranks, reputation and club eligibility. Data enters through SetData, where the nested
 * constructors copy the records that are present; the queries then read the stored pointers and
 * vectors without changing them. Prize queries go from the bucket's division index to a definition
 * and then to a reward entry, while a player's row and reputation both come out of the rank
 * search. Where data is missing, queries answer with fallbacks such as -1, 0, false, a null
 * pointer or "N/A".
 */
#include "features/club_chat/tournaments/ClubTournamentModels.h"

#include "base/Format.h"
#include "base/WireTextOr.h"
#include "foundation/logging/QZLogUtil.h"

namespace QZ::ClubTournaments {

namespace {
// Returns the 0-based position of the first row that satisfies the predicate, or -1 when none
// does. A null row is stepped over yet still counts as a position, so with rows null, A, B a match
// on B returns 2.
template <class Rows, class Pred>
int32_t IndexOf(const Rows& rows, Pred pred) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] && pred(*rows[i])) return static_cast<int32_t>(i);
    }
    return -1;
}
}  // namespace

// The section text is captured by value, so the returned function stays usable after the caller's
// string is gone.
ClubTournamentLogger SectionLogger(const std::string& section) {
    return [section](const std::string& message) { QZLogUtil::LogError(section, message); };
}

// Absent records are dropped, so the result holds no null pointer and can be shorter than the wire
// list: present, absent, present gives two rewards at positions 0 and 1. TryGet relies on this
// when it hands out an entry without checking it.
std::vector<RewardPtr> RewardsFrom(const base::WireRecordArray<RewardDataDTO>& records) {
    std::vector<RewardPtr> rewards;
    for (const auto& record : Items(records)) {
        if (record) rewards.push_back(std::make_shared<const RewardData>(*record));
    }
    return rewards;
}

ClubTournamentDivisionPrizeModel::ClubTournamentDivisionPrizeModel(const ClubTournamentDivisionPrizeDTO& dto,
                                                                   ClubTournamentLogger logger)
    : Index(dto.index),
      DataVersion(dto.dataVersion),
      Name(base::TextOrEmpty(dto.name)),
      Icon(base::TextOrEmpty(dto.icon)),
      MinClubRewardReputation(dto.minClubRewardReputation),
      ClubRewards(RewardsFrom(dto.clubRewards)),
      MinMemberRewardReputation(dto.minMemberRewardReputation),
      MemberRewards(RewardsFrom(dto.memberRewards)),
      m_logger(std::move(logger)) {}

// Shared lookup for both reward kinds. Only an empty list is logged; with three rewards, indexes 0
// to 2 succeed while -1 and 3 return false without a message.
bool ClubTournamentDivisionPrizeModel::TryGet(const std::vector<RewardPtr>& rewards, int32_t entryIndex,
                                              RewardPtr& reward, const char* kind) const {
    // Assigned ahead of the checks so that a failing call leaves the dummy in the output and not
    // whatever the caller passed in.
    reward = RewardData::kDummyRewardData();
    if (rewards.empty()) {
        if (m_logger) {
            // The kind fills both {0} places, so for club rewards in division 3 the text reads:
            // Can't get club reward because club rewards null or empty. Division index: 3.
            m_logger(base::Format("Can't get {0} reward because {0} rewards null or empty. Division index: {1}", kind, Index));
        }
        return false;
    }
    // The negative test must come before the cast to size_t below, where -1 would turn into a huge
    // position.
    if (entryIndex < 0 || entryIndex >= static_cast<int32_t>(rewards.size())) return false;
    reward = rewards[static_cast<size_t>(entryIndex)];
    return true;
}

bool ClubTournamentDivisionPrizeModel::TryGetClubReward(int32_t entryIndex, RewardPtr& reward) const {
    return TryGet(ClubRewards, entryIndex, reward, "club");
}
bool ClubTournamentDivisionPrizeModel::TryGetMemberReward(int32_t entryIndex, RewardPtr& reward) const {
    return TryGet(MemberRewards, entryIndex, reward, "member");
}

ClubTournamentModel::ClubTournamentModel(const ClubTournamentDTO& dto)
    : Id(dto.id),
      Version(dto.version),
      StartDate(dto.startDate),
      EndDate(dto.endDate),
      Name(base::TextOrEmpty(dto.name)),
      Description(base::TextOrEmpty(dto.description)),
      EventType(dto.eventType),
      State(dto.state),
      BucketSize(dto.bucketSize),
      MinimumClubMembersRequired(dto.minimumClubMembersRequired) {
    // Each definition gets a copy of this logger, so its messages appear under this section
    // whatever logger the info model was given.
    const auto logger = SectionLogger("ClubTournamentDivisionPrizeModel");
    // Leaving out absent definitions lets TryGetDivisionPrizeModel dereference entries without a
    // null check.
    for (const auto& record : Items(dto.prizeDefinitions)) {
        if (record) PrizeDefinitions.push_back(std::make_shared<const ClubTournamentDivisionPrizeModel>(*record, logger));
    }
}

ClubTournamentDataModel::ClubTournamentDataModel(const ClubTournamentDataDTO& dto)
    : QuarnId(dto.quarnId),
      EventId(dto.eventId),
      BucketId(dto.bucketId),
      EntryDateTime(dto.entryDateTime),
      Region(base::TextOrEmpty(dto.region)),
      Division(dto.division) {}

QZClubPropertiesModel::QZClubPropertiesModel(const std::shared_ptr<QZClubProperties>& dto) {
    // A row without club properties keeps the member defaults, so readers of ClubProperties need
    // no null check on the row's nested model.
    if (!dto) return;
    ClubId = dto->ClubId();
    ClubName = base::TextOrEmpty(dto->clubName);
    ClubBadge = dto->clubBadge;
}

ClubTournamentClubLeaderboardEntryModel::ClubTournamentClubLeaderboardEntryModel(const Record& dto)
    : BucketId(dto.bucketId),
      ClubId(dto.clubId),
      m_score(dto.score),
      LastDelta(dto.lastDelta),
      Region(base::TextOrEmpty(dto.region)),
      ClubProperties(dto.clubProperties),
      Location(base::TextOrEmpty(dto.location)),
      NumMembers(dto.numMembers),
      IsFake(dto.isFake),
      ETag(base::TextOrEmpty(dto.eTag)) {}

ClubTournamentMemberLeaderboardEntryModel::ClubTournamentMemberLeaderboardEntryModel(const Record& dto)
    : BucketId(dto.bucketId),
      ClubId(dto.clubId),
      QuarnId(dto.quarnId),
      m_score(dto.score),
      SocialId(base::TextOrEmpty(dto.socialId)),
      SocialName(base::TextOrEmpty(dto.socialName)),
      ProfileFrame(base::TextOrEmpty(dto.profileFrame)),
      PitPassProId(base::TextOrEmpty(dto.pitPassProId)),
      LastDelta(dto.lastDelta),
      Region(base::TextOrEmpty(dto.region)),
      LastStorageSync(base::TextOrEmpty(dto.lastStorageSync)),
      IsFake(dto.isFake) {}

ClubTournamentGlobalLeaderboardEntryModel::ClubTournamentGlobalLeaderboardEntryModel(
    const ClubTournamentGlobalLeaderboardEntryDTO& dto)
    : EventId(dto.eventId),
      Division(dto.division),
      ClubId(dto.clubId),
      m_score(dto.score),
      LastDelta(dto.lastDelta),
      Region(base::TextOrEmpty(dto.region)),
      ClubProperties(dto.clubProperties),
      Location(base::TextOrEmpty(dto.location)),
      NumMembers(dto.numMembers),
      IsFake(dto.isFake) {}

ClubTournamentMemberResultModel::ClubTournamentMemberResultModel(const ClubTournamentMemberResultDTO& dto)
    : BucketId(dto.bucketId),
      QuarnId(dto.quarnId),
      EventId(dto.eventId),
      ClubId(dto.clubId),
      EventName(base::TextOrEmpty(dto.eventName)),
      EventStartDate(dto.eventStartDate),
      EventEndDate(dto.eventEndDate),
      Index(dto.index),
      Division(dto.division),
      BucketCount(dto.bucketCount),
      m_clubReputation(dto.clubReputation),
      m_clubRank(dto.clubRank),
      m_memberReputation(dto.memberReputation),
      m_memberRank(dto.memberRank),
      GlobalRank(dto.globalRank),
      IsFake(dto.isFake) {
    // Both prize pointers stay null when the record carries no prize, which is why HasClubPrize
    // and HasMemberPrize test the pointer before the list.
    if (dto.clubPrize) {
        ClubPrize = std::make_shared<ClubTournamentPendingPrizeModel<ClubTournamentClubLeaderboardEntryModel>>(*dto.clubPrize);
    }
    if (dto.memberPrize) {
        MemberPrize =
            std::make_shared<ClubTournamentPendingPrizeModel<ClubTournamentMemberLeaderboardEntryModel>>(*dto.memberPrize);
    }
}

ClubTournamentInfoModel::ClubTournamentInfoModel(std::shared_ptr<const ICurrentTimeProvider> time,
                                                 ClubTournamentLogger logger, ClubTournamentInfoServices services)
    : m_time(std::move(time)), m_logger(std::move(logger)), m_services(std::move(services)) {}

// An absent tournament, registration or ranked global entry leaves the model from an earlier call
// in place. Lists and plain values are overwritten on every call, and an absent list empties its
// vector.
void ClubTournamentInfoModel::SetData(const ClubTournamentInfoDTO& dto) {
    if (dto.clubTournament) ClubTournament = std::make_shared<ClubTournamentModel>(*dto.clubTournament);
    if (dto.clubTournamentData) ClubTournamentData = std::make_shared<ClubTournamentDataModel>(*dto.clubTournamentData);
    BucketDivisionIndex = dto.clubTournamentBucketDivisionIndex;
    ClubLeaderboardEntries = ModelsFrom<ClubTournamentClubLeaderboardEntryModel>(dto.clubLeaderboardEntries);
    MemberLeaderboardEntries = ModelsFrom<ClubTournamentMemberLeaderboardEntryModel>(dto.memberLeaderboardEntries);
    GlobalLeaderboardEntries = ModelsFrom<ClubTournamentGlobalLeaderboardEntryModel>(dto.globalLeaderboardEntries);
    if (dto.rankedGlobalLeaderboardEntry) {
        RankedGlobalLeaderboardEntry =
            std::make_shared<ClubTournamentRankedGlobalLeaderboardEntryModel>(*dto.rankedGlobalLeaderboardEntry);
    }
    AllEventData = ModelsFrom<ClubTournamentDataModel>(dto.clubTournamentAllEventData);
    Results = ModelsFrom<ClubTournamentMemberResultModel>(dto.clubTournamentPendingResults);
    ClubRequiresTournamentRegister = dto.clubRequiresTournamentRegister;
    RegistrationStatus = dto.clubTournamentRegistrationStatus;
    PrizeStatus = dto.prizeStatus;
}

// The start, end and claim checks all read this clock, so a null provider moves them to the
// system's UTC time together.
base::DateTime ClubTournamentInfoModel::Now() const { return m_time ? m_time->Now() : base::DateTime::UtcNow(); }

// Calling an empty std::function throws, so the callback is tested first; with none supplied the
// answer is false, and CanParticipate is false with it.
bool ClubTournamentInfoModel::IsEligibleToJoinClub() const {
    return m_services.hasReachedClubsLeagueRequirement && m_services.hasReachedClubsLeagueRequirement();
}

bool ClubTournamentInfoModel::HasOldRewardToClaim() const {
    // Guards the front() call below, which is undefined on an empty vector.
    if (!HasResults()) return false;
    const double minutes = m_services.rewardManualClaimDurationMinutes ? m_services.rewardManualClaimDurationMinutes() : 0.0;
    // Only the first result is examined. With an event end of 12:00 and a duration of 30 minutes
    // this turns true at exactly 12:30; without the callback the duration is 0 and it turns true
    // at 12:00.
    return Results.front()->EventEndDate.AddMinutes(minutes) <= Now();
}

// Both comparisons include the boundary, so IsEventRunning covers the start instant but not the
// end instant: for an event from 10:00 to 12:00 it holds at 10:00 and 11:59 and stops at 12:00.
// Without a tournament both methods return false.
bool ClubTournamentInfoModel::HasEventStarted() const { return ClubTournament && ClubTournament->StartDate <= Now(); }
bool ClubTournamentInfoModel::HasEventEnded() const { return ClubTournament && ClubTournament->EndDate <= Now(); }

// Picks the club or member threshold from the current division's definition. -1 marks failure, so
// check for it before comparing, since a score of 0 would already exceed it. A missing definition
// logs two messages: the cause from the lookup, then the one written here.
int32_t ClubTournamentInfoModel::MinReputation(bool club) const {
    const char* kind = club ? "club" : "member";
    if (!IsParticipating()) {
        Error(base::Format("Can't get min reputation required for {0} reward because event model, club tournament or "
                           "club tournament data null",
                           kind));
        return -1;
    }
    DivisionPrizePtr prize;
    if (!TryGetCurrentDivisionPrizeModel(prize)) {
        Error(base::Format("Can't get min reputation required for {0} reward because prize definition not found", kind));
        return -1;
    }
    return club ? prize->MinClubRewardReputation : prize->MinMemberRewardReputation;
}

int32_t ClubTournamentInfoModel::MinReputationRequiredForClubReward() const { return MinReputation(true); }
int32_t ClubTournamentInfoModel::MinReputationRequiredForMemberReward() const { return MinReputation(false); }

// Compares each definition's Index with the division, so neither the order of the vector nor its
// positions matter; among duplicates the first wins. The output is cleared at the start, so a
// false return leaves it null.
bool ClubTournamentInfoModel::TryGetDivisionPrizeModel(int32_t division, DivisionPrizePtr& prize) const {
    prize = nullptr;
    if (!ClubTournament) {
        Error("Can't get prize definition because club tournament null");
        return false;
    }
    if (ClubTournament->PrizeDefinitions.empty()) {
        Error("Can't get prize definition because prize definitions null or empty");
        return false;
    }
    for (const auto& definition : ClubTournament->PrizeDefinitions) {
        if (definition->Index == division) {
            prize = definition;
            return true;
        }
    }
    Error(base::Format("Can't get prize definition because prize definition not found. Division index: {0}", division));
    return false;
}

// Needs the tournament but not the registration data, unlike MinReputation. A failed definition
// lookup is logged by the lookup itself and again here with the division index.
bool ClubTournamentInfoModel::TryGetClubReward(int32_t entryIndex, RewardPtr& reward) const {
    // Covers the early returns below; the definition's own method sets the dummy again when it is
    // reached.
    reward = RewardData::kDummyRewardData();
    if (!ClubTournament) {
        Error("Can't get club reward because club tournament null");
        return false;
    }
    DivisionPrizePtr prize;
    if (!TryGetCurrentDivisionPrizeModel(prize)) {
        Error(base::Format("Can't get club reward because prize model null. Division index {0}", BucketDivisionIndex));
        return false;
    }
    return prize->TryGetClubReward(entryIndex, reward);
}

// Follows the same steps as TryGetClubReward on the member rewards, so a change to the checks or
// their order belongs in both.
bool ClubTournamentInfoModel::TryGetMemberReward(int32_t entryIndex, RewardPtr& reward) const {
    reward = RewardData::kDummyRewardData();
    if (!ClubTournament) {
        Error("Can't get member reward because club tournament null");
        return false;
    }
    DivisionPrizePtr prize;
    if (!TryGetCurrentDivisionPrizeModel(prize)) {
        Error(base::Format("Can't get member reward because prize model null. Division index {0}", BucketDivisionIndex));
        return false;
    }
    return prize->TryGetMemberReward(entryIndex, reward);
}

// Creation at the start instant or later counts, and the end date is not consulted: with a start
// of 10:00, a club made at 10:00 gives true and one made at 9:59 gives false. A club without a
// creation date gives false, so that alone does not exclude it.
bool ClubTournamentInfoModel::WasClubCreatedDuringEvent(const ClubTournamentClubFacts* club) const {
    return club && ClubTournament && club->CreatedAtDate && !(*club->CreatedAtDate < ClubTournament->StartDate);
}

// The member minimum is inclusive: with a minimum of 10, a club of 10 passes and one of 9 fails.
// The pointer tests come first because the later operands dereference both.
bool ClubTournamentInfoModel::IsClubEligibleToParticipate(const ClubTournamentClubFacts* club) const {
    return club && ClubTournament && club->NumMembers >= ClubTournament->MinimumClubMembersRequired &&
           !WasClubCreatedDuringEvent(club);
}

// The index comes from a search of this same vector, so it is in range whenever it is not
// negative.
ClubRowPtr ClubTournamentInfoModel::GetPlayerClubModel(const base::Guid& playerClubGuid) const {
    const int32_t index = GetPlayerClubRank(playerClubGuid);
    return index >= 0 ? ClubLeaderboardEntries[static_cast<size_t>(index)] : nullptr;
}
// Returns 0 both for a club that is not found and for one whose score is 0; GetPlayerClubModel
// tells the two apart.
int64_t ClubTournamentInfoModel::GetPlayerClubReputation(const base::Guid& playerClubGuid) const {
    const auto row = GetPlayerClubModel(playerClubGuid);
    return row ? row->Score() : 0;
}
// The rank is the row's position in the stored list and scores are not compared, so sorting or
// filtering ClubLeaderboardEntries changes the ranks reported.
int32_t ClubTournamentInfoModel::GetPlayerClubRank(const base::Guid& playerClubGuid) const {
    if (!IsParticipating()) return -1;
    return IndexOf(ClubLeaderboardEntries, [&](const auto& row) { return row.ClubId == playerClubGuid; });
}
// -1 can mean that the player is not participating as well as that the club is not listed.
// RankedGlobalLeaderboardEntry is not consulted here.
int32_t ClubTournamentInfoModel::GetPlayerClubRankGlobal(const base::Guid& playerClubGuid) const {
    if (!IsParticipating()) return -1;
    return IndexOf(GlobalLeaderboardEntries, [&](const auto& row) { return row.ClubId == playerClubGuid; });
}
MemberRowPtr ClubTournamentInfoModel::GetPlayerMemberModel(const base::Guid& playerGuid) const {
    const int32_t index = GetPlayerMemberRank(playerGuid);
    return index >= 0 ? MemberLeaderboardEntries[static_cast<size_t>(index)] : nullptr;
}
int64_t ClubTournamentInfoModel::GetPlayerMemberReputation(const base::Guid& playerGuid) const {
    const auto row = GetPlayerMemberModel(playerGuid);
    return row ? row->Score() : 0;
}
// Member rows carry a ClubId too, so the match must use QuarnId to single out one player.
int32_t ClubTournamentInfoModel::GetPlayerMemberRank(const base::Guid& playerGuid) const {
    if (!IsParticipating()) return -1;
    return IndexOf(MemberLeaderboardEntries, [&](const auto& row) { return row.QuarnId == playerGuid; });
}

// An empty name is treated like a missing tournament, so callers do not receive an empty string.
std::string ClubTournamentInfoModel::TournamentName() const {
    return ClubTournament && !ClubTournament->Name.empty() ? ClubTournament->Name : "N/A";
}
base::DateTime ClubTournamentInfoModel::EventStart() const {
    return ClubTournament ? ClubTournament->StartDate : base::DateTime();
}
std::string ClubTournamentInfoModel::BucketIdString() const {
    return ClubTournamentData ? ClubTournamentData->BucketId.ToString() : "N/A";
}

// Event, bucket, division and club must all match, so a move to another club or bucket makes the
// saved values invalid. A playerClubId without a value gives false, and it is tested before being
// dereferenced.
bool ClubTournamentPersistentModel::IsModelValidForEvent(const ClubTournamentInfoModel* model,
                                                         const std::optional<base::Guid>& playerClubId) const {
    return model && model->ClubTournament && model->ClubTournamentData &&
           model->BucketDivisionIndex == BucketDivisionIndex && model->ClubTournament->Id == EventId &&
           model->ClubTournamentData->BucketId == BucketId && playerClubId && *playerClubId == ClubId;
}

}  // namespace QZ::ClubTournaments

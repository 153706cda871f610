/*
 * Keeps tournament data in structs built from wire records and lets one aggregate answer questions
 * about it. Callers construct ClubTournamentInfoModel with a clock, a logger and game callbacks
 * and then call SetData; until then its lists are empty and its division index is invalid. Club
 * and member rows name their wire type in a Record alias, which lets the prize and context
 * leaderboard templates serve both. The rank searches return 0-based positions with -1 for not
 * found, and the analytics methods add one to them. Rows are held by shared pointers, so a caller
 * can keep one after a later SetData replaces the lists.
 */
#pragma once
// The client's models of club tournaments, filled from the server's records: the event with
// its division prize definitions, the player's registration, the bucket's club and member
// leaderboards, the global leaderboard, the pending results with their prizes, the aggregate
// info model the tournament manager holds, the result of a prize claim, the saved values of
// the reputation-gain animation and the leaderboard screens' divider helper. The models send
// no requests and hold no timers; their one clock is the injected time provider.

#include "app/game/ICurrentTimeProvider.h"
#include "base/Record.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Their own namespace: pitlune holds the boot's smaller view of a tournament under some of these
// names (features/club_chat/IClubChatServices.h), which row 40 answers from these models.
namespace QZ::ClubTournaments {

using namespace pitlune;  // the wire records, RewardData, the time provider

// The records of an optional wire list (an absent list reads as empty).
template <class T>
const std::vector<T>& Items(const std::optional<std::vector<T>>& list) {
    // One empty vector per element type lives until the program ends, so a reference to it stays
    // valid. Otherwise the returned reference points into the caller's optional, which must
    // outlive the loop or other use.
    static const std::vector<T> kEmpty;
    return list ? *list : kEmpty;
}

enum class ClubTournamentLeaderboardEntryItemState : int32_t { Normal = 0, Divider = 1 };
enum class ClubTournamentLeaderboardType : int32_t { Clubs = 0, Members = 1, Global = 2 };

// Receives a model's error messages (the manager gives one that logs under the model's section).
using ClubTournamentLogger = std::function<void(const std::string& message)>;
ClubTournamentLogger SectionLogger(const std::string& section);

using RewardPtr = std::shared_ptr<const RewardData>;
std::vector<RewardPtr> RewardsFrom(const base::WireRecordArray<RewardDataDTO>& records);

// Gives club, member and global rows a common way to read the score. The virtual destructor makes
// deletion through this base well defined.
class ILeaderboardEntryModel {
public:
    virtual ~ILeaderboardEntryModel() = default;
    virtual int64_t Score() const = 0;
};

struct ClubTournamentDivisionPrizeModel {
    ClubTournamentDivisionPrizeModel(const ClubTournamentDivisionPrizeDTO& dto, ClubTournamentLogger logger);
    // The reward of a leaderboard position; false with the dummy reward when there is none
    // (logged when the definition has no rewards of that kind at all).
    bool TryGetClubReward(int32_t entryIndex, RewardPtr& reward) const;
    bool TryGetMemberReward(int32_t entryIndex, RewardPtr& reward) const;

    // Index is the value that TryGetDivisionPrizeModel compares with a division; it need not equal
    // the definition's position in PrizeDefinitions.
    int32_t Index = 0, DataVersion = 0;
    std::string Name, Icon;
    // The TryGet methods do not apply this threshold or the member one: they pick a reward by
    // position alone, so the caller has to compare the reputation itself.
    int32_t MinClubRewardReputation = 0;
    std::vector<RewardPtr> ClubRewards;
    int32_t MinMemberRewardReputation = 0;
    std::vector<RewardPtr> MemberRewards;

private:
    bool TryGet(const std::vector<RewardPtr>& rewards, int32_t entryIndex, RewardPtr& reward, const char* kind) const;
    // May be empty; TryGet tests it before calling, so a model without a logger still gives the
    // same results.
    ClubTournamentLogger m_logger;
};
using DivisionPrizePtr = std::shared_ptr<const ClubTournamentDivisionPrizeModel>;

struct ClubTournamentModel {
    explicit ClubTournamentModel(const ClubTournamentDTO& dto);
    base::Guid Id;
    int32_t Version = 0;
    base::DateTime StartDate, EndDate;
    std::string Name, Description;
    int32_t EventType = 0, State = 0, BucketSize = 0, MinimumClubMembersRequired = 0;
    // The definitions are shared as pointers to const, so a caller that obtains one through
    // TryGetDivisionPrizeModel can keep it but not alter it.
    std::vector<DivisionPrizePtr> PrizeDefinitions;
};

// Serves both as the single registration in ClubTournamentData and as the element type of
// AllEventData.
struct ClubTournamentDataModel {
    explicit ClubTournamentDataModel(const ClubTournamentDataDTO& dto);
    base::Guid QuarnId, EventId, BucketId;
    base::DateTime EntryDateTime;
    std::string Region;
    // The info model does not use this value to find prizes; those lookups go by
    // BucketDivisionIndex.
    int32_t Division = 0;
};

struct QZClubPropertiesModel {
    QZClubPropertiesModel() = default;
    explicit QZClubPropertiesModel(const std::shared_ptr<QZClubProperties>& dto);
    base::Guid ClubId;
    std::string ClubName;
    QZ::Clubs::QZClubBadge ClubBadge;
};

// The Record alias is what ClubTournamentPendingPrizeModel and
// ClubTournamentContextLeaderboardModel read as Model::Record. A row type without it cannot be
// used with those templates.
struct ClubTournamentClubLeaderboardEntryModel : ILeaderboardEntryModel {
    using Record = ClubTournamentClubLeaderboardEntryDTO;
    explicit ClubTournamentClubLeaderboardEntryModel(const Record& dto);
    int64_t Score() const override { return m_score; }
    base::Guid BucketId, ClubId;
    int64_t m_score = 0, LastDelta = 0;
    std::string Region;
    QZClubPropertiesModel ClubProperties;
    std::string Location;
    int32_t NumMembers = 0;
    bool IsFake = false;
    std::string ETag;
};

struct ClubTournamentMemberLeaderboardEntryModel : ILeaderboardEntryModel {
    using Record = ClubTournamentMemberLeaderboardEntryDTO;
    explicit ClubTournamentMemberLeaderboardEntryModel(const Record& dto);
    int64_t Score() const override { return m_score; }
    base::Guid BucketId, ClubId, QuarnId;
    int64_t m_score = 0;
    std::string SocialId, SocialName, ProfileFrame, PitPassProId;
    int64_t LastDelta = 0;
    std::string Region, LastStorageSync;
    bool IsFake = false;
};

// Has no Record alias, so it does not fit the pending prize templates. ModelsFrom still accepts
// it, because that function deduces the record type from its argument.
struct ClubTournamentGlobalLeaderboardEntryModel : ILeaderboardEntryModel {
    explicit ClubTournamentGlobalLeaderboardEntryModel(const ClubTournamentGlobalLeaderboardEntryDTO& dto);
    int64_t Score() const override { return m_score; }
    base::Guid EventId;
    int32_t Division = 0;
    base::Guid ClubId;
    int64_t m_score = 0, LastDelta = 0;
    std::string Region;
    base::DateTime LastStorageSync;
    QZClubPropertiesModel ClubProperties;
    std::string Location;
    int32_t NumMembers = 0;
    bool IsFake = false;
};

// The base constructor copies the shared fields, and Rank is taken from the record as sent.
// GetPlayerClubRankGlobal, by contrast, works out a position by searching the global list.
struct ClubTournamentRankedGlobalLeaderboardEntryModel : ClubTournamentGlobalLeaderboardEntryModel {
    explicit ClubTournamentRankedGlobalLeaderboardEntryModel(const ClubTournamentRankedGlobalLeaderboardEntryDTO& dto)
        : ClubTournamentGlobalLeaderboardEntryModel(dto), Rank(dto.rank) {}
    int32_t Rank = 0;
};

using ClubRowPtr = std::shared_ptr<ClubTournamentClubLeaderboardEntryModel>;
using MemberRowPtr = std::shared_ptr<ClubTournamentMemberLeaderboardEntryModel>;
using GlobalRowPtr = std::shared_ptr<ClubTournamentGlobalLeaderboardEntryModel>;

// One model per record, in record order; an absent record is skipped and an absent list reads as empty.
template <class Model, class Record>
std::vector<std::shared_ptr<Model>> ModelsFrom(const base::WireRecordArray<Record>& records) {
    // Callers name only Model, since Record is deduced. Skipping closes the gaps: records A,
    // absent, B become models at positions 0 and 1, so a rank found in the result counts present
    // records only.
    std::vector<std::shared_ptr<Model>> models;
    for (const auto& record : Items(records)) {
        if (record) models.push_back(std::make_shared<Model>(*record));
    }
    return models;
}

// Both lists go through ModelsFrom and so hold no null rows. The zone bounds are copied as sent
// and are not derived from the size of PlayerZone.
template <class Model>
struct ClubTournamentContextLeaderboardModel {
    explicit ClubTournamentContextLeaderboardModel(const ClubTournamentContextLeaderboardDTO<typename Model::Record>& dto)
        : Top(ModelsFrom<Model>(dto.top)),
          PlayerZone(ModelsFrom<Model>(dto.playerZone)),
          PlayerZoneStart(dto.playerZoneStart),
          PlayerZoneEnd(dto.playerZoneEnd) {}
    std::vector<std::shared_ptr<Model>> Top, PlayerZone;
    int32_t PlayerZoneStart = 0, PlayerZoneEnd = 0;
};

// One template covers club and member prizes; the Model argument changes only the row type of the
// context leaderboard, and with it the wire type the constructor accepts.
template <class Model>
struct ClubTournamentPendingPrizeModel {
    explicit ClubTournamentPendingPrizeModel(const ClubTournamentClubPendingPrizeDTO<typename Model::Record>& dto)
        : BucketId(dto.bucketId),
          UserId(dto.userId),
          EventId(dto.eventId),
          FinalScore(dto.finalScore),
          LeaderboardPosition(dto.leaderboardPosition),
          NumEntrants(dto.numEntrants),
          Prizes(RewardsFrom(dto.prizes)) {
        // The pointer stays null when the record has no context leaderboard, so test it before
        // reading rows.
        if (dto.contextLeaderboard) {
            ContextLeaderboard = std::make_shared<ClubTournamentContextLeaderboardModel<Model>>(*dto.contextLeaderboard);
        }
    }
    // RewardsFrom drops absent records, so a wire list made up only of absent entries counts as
    // having no prizes.
    bool HasPrizes() const { return !Prizes.empty(); }
    base::Guid BucketId, UserId, EventId;
    int64_t FinalScore = 0;
    int32_t LeaderboardPosition = 0, NumEntrants = 0;
    std::vector<RewardPtr> Prizes;
    std::shared_ptr<ClubTournamentContextLeaderboardModel<Model>> ContextLeaderboard;
};

// The values analytics attaches to tournament events; positions are 1-based, 0 when not found.
class IClubTournamentInfoAnalyticsProvider {
public:
    virtual ~IClubTournamentInfoAnalyticsProvider() = default;
    virtual std::string TournamentName() const = 0;
    virtual base::DateTime EventStart() const = 0;
    virtual std::string BucketIdString() const = 0;
    virtual int32_t BucketSize() const = 0;
    // Implementations differ in their use of the id in these methods: ClubTournamentInfoModel
    // searches its leaderboards for it, while ClubTournamentMemberResultModel ignores it and
    // returns stored values.
    virtual int64_t ClubReputation(const base::Guid& clubId) const = 0;
    virtual int64_t MemberReputation(const base::Guid& memberId) const = 0;
    virtual int32_t ClubRank(const base::Guid& clubId) const = 0;
    virtual int32_t MemberRank(const base::Guid& memberId) const = 0;
    virtual int32_t GlobalClubRank(const base::Guid& clubId) const = 0;
};

// Answers the analytics questions from one stored result, so its values do not depend on the
// leaderboards the info model currently holds.
struct ClubTournamentMemberResultModel : IClubTournamentInfoAnalyticsProvider {
    explicit ClubTournamentMemberResultModel(const ClubTournamentMemberResultDTO& dto);
    bool HasClubPrize() const { return ClubPrize && ClubPrize->HasPrizes(); }
    bool HasMemberPrize() const { return MemberPrize && MemberPrize->HasPrizes(); }

    std::string TournamentName() const override { return EventName; }
    base::DateTime EventStart() const override { return EventStartDate; }
    std::string BucketIdString() const override { return BucketId.ToString(); }
    int32_t BucketSize() const override { return BucketCount; }
    int64_t ClubReputation(const base::Guid&) const override { return m_clubReputation; }
    int64_t MemberReputation(const base::Guid&) const override { return m_memberReputation; }
    // A stored 0 is reported as place 1, and a stored -1 as 0, the interface's value for not
    // found. The member and global ranks below are shifted the same way.
    int32_t ClubRank(const base::Guid&) const override { return m_clubRank + 1; }
    int32_t MemberRank(const base::Guid&) const override { return m_memberRank + 1; }
    int32_t GlobalClubRank(const base::Guid&) const override { return GlobalRank + 1; }

    base::Guid BucketId, QuarnId, EventId, ClubId;
    std::string EventName;
    base::DateTime EventStartDate, EventEndDate;
    int32_t Index = 0, Division = 0, BucketCount = 0;
    int64_t m_clubReputation = 0;
    int32_t m_clubRank = 0;
    std::shared_ptr<ClubTournamentPendingPrizeModel<ClubTournamentClubLeaderboardEntryModel>> ClubPrize;
    int64_t m_memberReputation = 0;
    int32_t m_memberRank = 0;
    std::shared_ptr<ClubTournamentPendingPrizeModel<ClubTournamentMemberLeaderboardEntryModel>> MemberPrize;
    int32_t GlobalRank = 0;
    bool IsFake = false;
};
using ResultPtr = std::shared_ptr<ClubTournamentMemberResultModel>;

// A club as the eligibility questions see it.
struct ClubTournamentClubFacts {
    int32_t NumMembers = 0;
    std::optional<base::DateTime> CreatedAtDate;
};

// What the info model asks of the game: the clubs league requirement and the remote
// configuration's manual claim duration (minutes).
struct ClubTournamentInfoServices {
    // Either function may be left empty; the info model then reads this one as false and the
    // duration as 0 minutes.
    std::function<bool()> hasReachedClubsLeagueRequirement;
    std::function<double()> rewardManualClaimDurationMinutes;
};

// The queries are const and reflect the data last stored, so call SetData before relying on them.
// Failed prize and threshold lookups report through the logger, while the rank searches signal
// failure by their return value alone.
class ClubTournamentInfoModel : public IClubTournamentInfoAnalyticsProvider {
public:
    static constexpr int32_t InvalidDivisionIndex = -1;

    ClubTournamentInfoModel(std::shared_ptr<const ICurrentTimeProvider> time, ClubTournamentLogger logger,
                            ClubTournamentInfoServices services = {});
    void SetData(const ClubTournamentInfoDTO& dto);

    bool IsEligibleToJoinClub() const;
    // The rank searches and the reputation thresholds require this; when either pointer is null
    // they return -1 without looking at the lists.
    bool IsParticipating() const { return ClubTournament && ClubTournamentData; }
    bool CanParticipate() const { return ClubTournament && IsEligibleToJoinClub(); }
    bool HasResults() const { return !Results.empty(); }
    bool HasOldRewardToClaim() const;
    bool HasEventStarted() const;
    bool HasEventEnded() const;
    bool IsEventRunning() const { return HasEventStarted() && !HasEventEnded(); }
    // With the event over and one entry in AllEventData this is true until a result arrives, and
    // false afterwards. Not running also covers the time before the start and the case of no
    // tournament, so AllEventData decides there.
    bool IsAwarding() const { return !HasResults() && !IsEventRunning() && !AllEventData.empty(); }
    // Compares with the one invalid value only, so true does not promise that a matching prize
    // definition exists; TryGetCurrentDivisionPrizeModel settles that.
    bool IsBucketIndexValid() const { return BucketDivisionIndex != InvalidDivisionIndex; }
    int32_t MinReputationRequiredForClubReward() const;
    int32_t MinReputationRequiredForMemberReward() const;
    bool TryGetDivisionPrizeModel(int32_t division, DivisionPrizePtr& prize) const;
    // An invalid index is not filtered out beforehand: it goes through the normal search, and a
    // failure is logged there.
    bool TryGetCurrentDivisionPrizeModel(DivisionPrizePtr& prize) const {
        return TryGetDivisionPrizeModel(BucketDivisionIndex, prize);
    }
    bool TryGetClubReward(int32_t entryIndex, RewardPtr& reward) const;
    bool TryGetMemberReward(int32_t entryIndex, RewardPtr& reward) const;
    bool IsClubEligibleToParticipate(const ClubTournamentClubFacts* club) const;
    bool WasClubCreatedDuringEvent(const ClubTournamentClubFacts* club) const;
    ClubRowPtr GetPlayerClubModel(const base::Guid& playerClubGuid) const;
    int64_t GetPlayerClubReputation(const base::Guid& playerClubGuid) const;
    int32_t GetPlayerClubRank(const base::Guid& playerClubGuid) const;
    int32_t GetPlayerClubRankGlobal(const base::Guid& playerClubGuid) const;
    MemberRowPtr GetPlayerMemberModel(const base::Guid& playerGuid) const;
    int64_t GetPlayerMemberReputation(const base::Guid& playerGuid) const;
    int32_t GetPlayerMemberRank(const base::Guid& playerGuid) const;

    std::string TournamentName() const override;
    base::DateTime EventStart() const override;
    std::string BucketIdString() const override;
    int32_t BucketSize() const override { return ClubTournament ? ClubTournament->BucketSize : 0; }
    int64_t ClubReputation(const base::Guid& clubId) const override { return GetPlayerClubReputation(clubId); }
    int64_t MemberReputation(const base::Guid& memberId) const override { return GetPlayerMemberReputation(memberId); }
    // Position 0 becomes rank 1 and the search's -1 becomes 0. To index ClubLeaderboardEntries use
    // GetPlayerClubRank, because this value is one too high for that.
    int32_t ClubRank(const base::Guid& clubId) const override { return GetPlayerClubRank(clubId) + 1; }
    int32_t MemberRank(const base::Guid& memberId) const override { return GetPlayerMemberRank(memberId) + 1; }
    int32_t GlobalClubRank(const base::Guid& clubId) const override { return GetPlayerClubRankGlobal(clubId) + 1; }

    std::shared_ptr<ClubTournamentModel> ClubTournament;
    std::shared_ptr<ClubTournamentDataModel> ClubTournamentData;
    // The prize and threshold queries take this as the current division, and IsModelValidForEvent
    // compares it with the saved one.
    int32_t BucketDivisionIndex = InvalidDivisionIndex;
    std::vector<ClubRowPtr> ClubLeaderboardEntries;
    std::vector<MemberRowPtr> MemberLeaderboardEntries;
    std::vector<GlobalRowPtr> GlobalLeaderboardEntries;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryModel> RankedGlobalLeaderboardEntry;
    std::vector<std::shared_ptr<ClubTournamentDataModel>> AllEventData;
    // HasOldRewardToClaim dereferences the first entry, so this list must not hold null pointers;
    // ModelsFrom guarantees that for data set through SetData.
    std::vector<ResultPtr> Results;
    bool ClubRequiresTournamentRegister = false;
    ClubTournamentRegistrationResult RegistrationStatus = ClubTournamentRegistrationResult::Unknown;
    ClubTournamentResultStatus PrizeStatus = ClubTournamentResultStatus::NotEnoughBothRep;

private:
    base::DateTime Now() const;
    // Lets the queries report without testing the logger themselves; with an empty logger the
    // message is dropped and return values are unaffected.
    void Error(const std::string& message) const {
        if (m_logger) m_logger(message);
    }
    int32_t MinReputation(bool club) const;

    // May be null, in which case Now reads the system clock.
    std::shared_ptr<const ICurrentTimeProvider> m_time;
    ClubTournamentLogger m_logger;
    ClubTournamentInfoServices m_services;
};

// What a prize claim returned.
struct ClubTournamentClaimPrizeInfoModel {
    // This pointer and the definition below start null, so test them before use.
    ResultPtr PendingUserResult;
    DivisionPrizePtr PrizeDefinition;
    std::vector<RewardPtr> Rewards;
    std::vector<std::shared_ptr<CrateRewardsDataDTO>> CrateRewards;
    std::vector<std::shared_ptr<CardRecordDTO>> CardRecords;
    // A claim whose status was never assigned reads as this value, the same starting value the
    // info model uses.
    ClubTournamentResultStatus PrizeStatus = ClubTournamentResultStatus::NotEnoughBothRep;
    std::vector<ClubRowPtr> ClubLeaderboard;
    std::vector<MemberRowPtr> MemberLeaderboard;
    std::vector<GlobalRowPtr> GlobalLeaderboard;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryModel> RankedGlobalLeaderboardEntry;
};

// The saved values of one event's reputation-gain animation.
struct ClubTournamentPersistentModel {
    base::Guid EventId, ClubId, BucketId;
    // Starts at 0 whereas the info model starts at -1, so a freshly constructed saved model does
    // not match an info model that has no division yet.
    int32_t BucketDivisionIndex = 0;
    // The two last-seen values belong to the ids stored beside them; check IsModelValidForEvent
    // before using them with the current event, as it does not compare the values themselves.
    int64_t LastSeenClubReputation = 0;
    int64_t LastSeenMemberReputation = 0;

    // The player's current club, none when not in a club.
    bool IsModelValidForEvent(const ClubTournamentInfoModel* model, const std::optional<base::Guid>& playerClubId) const;

    BASE_RECORD(ClubTournamentPersistentModel, EventId, ClubId, BucketId, BucketDivisionIndex, LastSeenClubReputation,
                LastSeenMemberReputation)
};

struct ClubTournamentLeaderboardHelper {
    static constexpr int32_t UndefinedDividerIndex = -1;
    // The count of rows that reach the threshold, when some row does not; else -1.
    template <class Row>
    static int32_t CalculateDividerIndex(const std::vector<std::shared_ptr<Row>>& entries, int64_t minReputationRequired) {
        const auto count = static_cast<int32_t>(entries.size());
        // Starts from the full count and loses one for each row below the threshold. Scores 500,
        // 300, 100 with a threshold of 200 go from 3 to 2, which places the divider after the
        // second row; if every row is below, the result is 0.
        int32_t divider = count;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // A score equal to the threshold counts as reaching it, and so does a null row, since
            // neither is subtracted. The result marks a boundary in the list only when scores run
            // from highest to lowest.
            if (*it && (*it)->Score() < minReputationRequired && divider > 0) --divider;
        }
        // When no row is below the threshold the divider still equals the count and -1 is
        // returned; an empty list ends here too, as 0 is not less than 0.
        return divider < count ? divider : UndefinedDividerIndex;
    }
};

// Pairs a row model with its data index and its kind, so that a list can mix normal and divider
// items.
template <class TEntryModel>
struct ClubTournamentLeaderboardEntryItemInfo {
    ClubTournamentLeaderboardEntryItemInfo(int32_t dataIndex, ClubTournamentLeaderboardEntryItemState state,
                                           std::shared_ptr<TEntryModel> model)
        : DataIndex(dataIndex), State(state), Model(std::move(model)) {}
    // The const members fix an item once it is built: it can be copied but not assigned, so change
    // a list entry by building a new item. Moving an item copies the shared pointer, because a
    // const member cannot be moved from.
    const int32_t DataIndex;
    const ClubTournamentLeaderboardEntryItemState State;
    const std::shared_ptr<TEntryModel> Model;
};

}  // namespace QZ::ClubTournaments

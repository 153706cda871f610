/*
 * Builds made-up club tournament data: leaderboard rows, prizes, running and ended events, and
 * results waiting to be claimed. Small builders make one row or prize each, and the larger ones
 * collect these, sort the rows by score and nest them in a model. Random numbers, ids, the clock
 * and the player id come from functions in m_in, with a fallback for each that is not set. The
 * reward lists are built once and shared by the fakes, so their rewards are const.
 */
#include "debug/race/progression/ClubTournamentFakes.h"

#include "base/Format.h"
#include "base/TimeSpan.h"

#include <algorithm>

namespace pitlune {

using namespace QZ::ClubTournaments;

namespace {

using RewardType = RewardData::Type;

RewardPtr Reward(RewardType type, std::string item, int64_t amount) {
    return std::make_shared<const RewardData>(type, std::move(item), amount);
}

// The last `count` characters of the text (the whole text when shorter).
std::string Tail(const std::string& text, size_t count) {
    // Tail("abcdef", 4) is "cdef". The size test comes first because the subtraction is unsigned
    // and would wrap round for a shorter text.
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// Crate and boost ids of the sample content (testing/data/backend/content_latest.json).
constexpr const char* k_crates[] = {"kerb-46142", "drs-70007", "drs-70890", "pit-86319", "slick-86357"};
constexpr const char* k_boost = "slick-94207";

}  // namespace

// One reward of amount 1 for each crate, in the order of k_crates. MakePendingPrize picks from
// this list by leaderboard position, so the order decides which crate a winner gets. The list is
// made on the first call and lives until the program ends, so the reference stays valid.
const std::vector<RewardPtr>& ClubTournamentFakes::PredefinedClubRewards() {
    static const std::vector<RewardPtr> rewards = [] {
        std::vector<RewardPtr> list;
        for (const char* crate : k_crates) list.push_back(Reward(RewardType::Crate, crate, 1));
        return list;
    }();
    return rewards;
}

const std::vector<RewardPtr>& ClubTournamentFakes::PredefinedMemberRewards() {
    static const std::vector<RewardPtr> rewards = [] {
        // Rewards that are not a particular item carry the text of a default id where the item id
        // would be.
        const std::string none = base::Guid().ToString();
        return std::vector<RewardPtr>{Reward(RewardType::Crate, k_crates[2], 1),
                                      Reward(RewardType::DoubleCoinsPowerUp, none, 1),
                                      Reward(RewardType::Boost, k_boost, 15),
                                      Reward(RewardType::SoftCurrency, none, 150000),
                                      Reward(RewardType::HardCurrency, none, 15)};
    }();
    return rewards;
}

int32_t ClubTournamentFakes::Random(int32_t minInclusive, int32_t maxExclusive) const {
    // The upper bound is not included: Random(10, 50) gives 10 to 49. Without a random source the
    // result is the lower bound, so all scores come out as 0 and the fakes are repeatable in their
    // numbers.
    return m_in.randomRange ? m_in.randomRange(minInclusive, maxExclusive) : minInclusive;
}

// The fallback makes real new ids, so names and ids differ from run to run unless newGuid is
// supplied.
base::Guid ClubTournamentFakes::NewGuid() const { return m_in.newGuid ? m_in.newGuid() : base::Guid::NewGuid(); }

// The fallback is the current UTC time; a fixed utcNow makes all the dates built from it
// repeatable.
base::DateTime ClubTournamentFakes::Now() const { return m_in.utcNow ? m_in.utcNow() : base::DateTime::UtcNow(); }

template <class Row>
void ClubTournamentFakes::OrderByScore(std::vector<std::shared_ptr<Row>>& rows) {
    // Highest score first. The sort is stable, so rows with equal scores keep the order they were
    // made in; with no random source, where each score is 0, the list stays as built.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Score() > b->Score(); });
}

QZClubPropertiesModel ClubTournamentFakes::MakeFakeClubPropertiesModel() const {
    QZClubPropertiesModel properties;
    properties.ClubId = NewGuid();
    // The last five characters of the new id go into the name, so fake clubs can be told apart and
    // matched to their id.
    properties.ClubName = "Fake Club " + Tail(properties.ClubId.ToString(), 5);
    // With no badge source the badge keeps its default value.
    if (m_in.randomBadge) properties.ClubBadge = m_in.randomBadge();
    return properties;
}

ClubRowPtr ClubTournamentFakes::MakeFakeClubLeaderboardEntry() const {
    // Starts from an empty record and then overwrites fields; whatever is not set below keeps what
    // the empty record gave it.
    auto entry = std::make_shared<ClubEntry>(ClubTournamentClubLeaderboardEntryDTO{});
    entry->BucketId = base::Guid();
    entry->ClubId = NewGuid();
    // From 0 up to k_maxScore - 1, as the upper bound is not included.
    entry->m_score = Random(0, k_maxScore);
    entry->LastDelta = 0;
    entry->Region = "we";
    // This draws a further id from NewGuid. With a scripted id source the row's own id is
    // therefore taken first and the one for the properties second, and moving these lines would
    // change which is which.
    entry->ClubProperties = MakeFakeClubPropertiesModel();
    entry->Location = "we";
    entry->NumMembers = Random(10, 50);
    entry->IsFake = true;
    return entry;
}

MemberRowPtr ClubTournamentFakes::MakeFakeMemberLeaderboardEntry() const {
    auto entry = std::make_shared<MemberEntry>(ClubTournamentMemberLeaderboardEntryDTO{});
    entry->QuarnId = NewGuid();
    entry->m_score = Random(0, k_maxScore);
    // Named by the last four characters of the member's id, as clubs are by the last five.
    entry->SocialName = "FMember " + Tail(entry->QuarnId.ToString(), 4);
    entry->Region = "we";
    entry->LastStorageSync = "we";
    entry->IsFake = true;
    return entry;
}

GlobalRowPtr ClubTournamentFakes::MakeFakeGlobalLeaderboardEntry() const {
    auto entry = std::make_shared<ClubTournamentGlobalLeaderboardEntryModel>(ClubTournamentGlobalLeaderboardEntryDTO{});
    entry->ClubId = NewGuid();
    entry->m_score = Random(0, k_maxScore);
    entry->Region = "we";
    entry->LastStorageSync = Now();
    entry->ClubProperties = MakeFakeClubPropertiesModel();
    entry->Location = "we";
    entry->NumMembers = Random(10, 50);
    entry->IsFake = true;
    return entry;
}

std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryModel> ClubTournamentFakes::MakeFakeRankedGlobalLeaderboardEntry() const {
    auto entry = std::make_shared<ClubTournamentRankedGlobalLeaderboardEntryModel>(
        ClubTournamentRankedGlobalLeaderboardEntryDTO{});
    // Assigns only the base part of the ranked row from a freshly made global row. Rank belongs to
    // the derived type, is not touched by this, and is set on the next line to 1 to 99.
    static_cast<ClubTournamentGlobalLeaderboardEntryModel&>(*entry) = *MakeFakeGlobalLeaderboardEntry();
    entry->Rank = Random(1, 100);
    return entry;
}

// The thresholds grow with the index: index 0 asks for 100 club and 20 member reputation, index 2
// for 300 and 60. The rewards are the same shared lists for every index.
DivisionPrizePtr ClubTournamentFakes::MakeFakeDivisionPrizeModel(int32_t index) {
    auto prize = std::make_shared<ClubTournamentDivisionPrizeModel>(ClubTournamentDivisionPrizeDTO{},
                                                                    SectionLogger("FakeClubTournamentDivisionPrizeModel"));
    prize->Index = index;
    prize->DataVersion = -1;
    prize->Name = base::Format("Fake Division Prize {0}", index);
    prize->MinClubRewardReputation = 100 * index + 100;
    prize->ClubRewards = PredefinedClubRewards();
    prize->MinMemberRewardReputation = 20 * index + 20;
    prize->MemberRewards = PredefinedMemberRewards();
    return prize;
}

std::shared_ptr<ClubTournamentModel> ClubTournamentFakes::MakeFakeModel() const {
    auto model = std::make_shared<ClubTournamentModel>(ClubTournamentDTO{});
    // Read once, so that start and end lie exactly two days apart with the present in the middle,
    // which makes the tournament a running one.
    const base::DateTime now = Now();
    model->Id = base::Guid();
    model->Version = -1;
    model->StartDate = now - base::TimeSpan::FromDays(1);
    model->EndDate = now + base::TimeSpan::FromDays(1);
    model->Name = "Fake Club Tournament";
    model->Description = "Fake Club Tournament Description";
    model->EventType = -1;
    model->State = -1;
    model->BucketSize = 30;
    model->MinimumClubMembersRequired = 1;
    // The index runs up from 0, so the definitions are in order of rising thresholds.
    for (int32_t i = 0; i < k_prizeDefinitions; ++i) model->PrizeDefinitions.push_back(MakeFakeDivisionPrizeModel(i));
    return model;
}

std::shared_ptr<ClubTournamentDataModel> ClubTournamentFakes::MakeFakeDataModel() {
    return std::make_shared<ClubTournamentDataModel>(ClubTournamentDataDTO{});
}

ClubTournamentFakes::InfoPtr ClubTournamentFakes::MakeFakeEventModel() const {
    // A negative count becomes 0 before the cast; cast as it is, it would turn into a huge
    // unsigned number and the loops would not end in any useful time.
    const auto count = static_cast<size_t>(std::max(0, m_in.numFakeEntries));
    auto model = std::make_shared<ClubTournamentInfoModel>(m_in.time, SectionLogger("FakeClubTournamentInfoModel"));
    // Club, member and global rows are made in this order, each list being filled and then sorted.
    // A scripted random or id source is used up in the same order, so swapping the blocks would
    // change the values each list gets.
    for (size_t i = 0; i < count; ++i) model->ClubLeaderboardEntries.push_back(MakeFakeClubLeaderboardEntry());
    OrderByScore(model->ClubLeaderboardEntries);
    for (size_t i = 0; i < count; ++i) model->MemberLeaderboardEntries.push_back(MakeFakeMemberLeaderboardEntry());
    OrderByScore(model->MemberLeaderboardEntries);
    for (size_t i = 0; i < count; ++i) model->GlobalLeaderboardEntries.push_back(MakeFakeGlobalLeaderboardEntry());
    OrderByScore(model->GlobalLeaderboardEntries);
    for (int i = 0; i < 3; ++i) model->AllEventData.push_back(MakeFakeDataModel());
    model->ClubTournament = MakeFakeModel();
    model->ClubTournamentData = MakeFakeDataModel();
    model->BucketDivisionIndex = 0;
    // Made separately, so this row is not one of those in GlobalLeaderboardEntries.
    model->RankedGlobalLeaderboardEntry = MakeFakeRankedGlobalLeaderboardEntry();
    model->ClubRequiresTournamentRegister = false;
    model->RegistrationStatus = ClubTournamentRegistrationResult::Success;
    model->PrizeStatus = ClubTournamentResultStatus::Awarding;
    return model;
}

ClubTournamentFakes::InfoPtr ClubTournamentFakes::MakeFakeEndedEventModel() const {
    // Takes a running event and moves only the tournament's dates, so that it ended a day ago. The
    // rows, prizes and statuses stay as MakeFakeEventModel set them.
    auto model = MakeFakeEventModel();
    const base::DateTime now = Now();
    model->ClubTournament->StartDate = now - base::TimeSpan::FromDays(2);
    model->ClubTournament->EndDate = now - base::TimeSpan::FromDays(1);
    return model;
}

template <class Entry>
std::shared_ptr<ClubTournamentFakes::PendingPrize<Entry>> ClubTournamentFakes::MakePendingPrize(
    std::vector<std::shared_ptr<Entry>> entries) const {
    // The entries came in by value, so sorting them here and moving them away below leaves the
    // caller's list alone.
    OrderByScore(entries);
    auto context = std::make_shared<ClubTournamentContextLeaderboardModel<Entry>>(
        ClubTournamentContextLeaderboardDTO<typename Entry::Record>{});
    context->PlayerZoneStart = 0;
    context->PlayerZoneEnd = 5;
    // Copies the best five rows, or all of them when there are fewer: three entries give a zone of
    // three. This has to happen after the sort and before the move into Top, which takes the rows
    // out of entries.
    context->PlayerZone.assign(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(5, entries.size())));
    context->Top = std::move(entries);
    auto prize = std::make_shared<PendingPrize<Entry>>(ClubTournamentClubPendingPrizeDTO<typename Entry::Record>{});
    prize->ContextLeaderboard = std::move(context);
    prize->BucketId = NewGuid();
    // Without a player id source the prize belongs to the default id.
    prize->UserId = m_in.playerId ? m_in.playerId() : base::Guid();
    prize->EventId = NewGuid();
    prize->FinalScore = Random(0, 100000);
    prize->LeaderboardPosition = 0;
    prize->NumEntrants = Random(20, 50);
    // Both kinds take their prize from the club list, at the leaderboard position.
    prize->Prizes = {PredefinedClubRewards().at(static_cast<size_t>(prize->LeaderboardPosition))};
    return prize;
}

std::shared_ptr<ClubTournamentFakes::PendingPrize<ClubTournamentFakes::ClubEntry>>
ClubTournamentFakes::MakeFakeClubPendingPrizeModel() const {
    std::vector<ClubRowPtr> entries;
    // The counter is signed, so a negative number of entries simply makes no rows, and no clamp is
    // needed as it is in MakeFakeEventModel.
    for (int32_t i = 0; i < m_in.numFakeEntries; ++i) entries.push_back(MakeFakeClubLeaderboardEntry());
    return MakePendingPrize(std::move(entries));
}

std::shared_ptr<ClubTournamentFakes::PendingPrize<ClubTournamentFakes::MemberEntry>>
ClubTournamentFakes::MakeFakeMemberPendingPrizeModel() const {
    std::vector<MemberRowPtr> entries;
    for (int32_t i = 0; i < m_in.numFakeEntries; ++i) entries.push_back(MakeFakeMemberLeaderboardEntry());
    return MakePendingPrize(std::move(entries));
}

// Describes a tournament that ended a day ago and sets neither ClubPrize nor MemberPrize, which is
// what leaves it without rewards.
ResultPtr ClubTournamentFakes::MakeFakeMemberResultModelNoRewards() const {
    auto result = std::make_shared<ClubTournamentMemberResultModel>(ClubTournamentMemberResultDTO{});
    const base::DateTime now = Now();
    result->BucketId = NewGuid();
    result->QuarnId = NewGuid();
    result->EventId = NewGuid();
    result->ClubId = NewGuid();
    result->EventName = "Fake Event";
    result->EventStartDate = now - base::TimeSpan::FromDays(2);
    result->EventEndDate = now - base::TimeSpan::FromDays(1);
    result->IsFake = false;
    return result;
}

ResultPtr ClubTournamentFakes::MakeFakeMemberResultModelBothRewards() const {
    // Builds on the result without rewards and adds the two prizes, so a field set there holds for
    // both kinds of result.
    auto result = MakeFakeMemberResultModelNoRewards();
    result->ClubPrize = MakeFakeClubPendingPrizeModel();
    result->MemberPrize = MakeFakeMemberPendingPrizeModel();
    return result;
}

std::shared_ptr<ClubTournamentClaimPrizeInfoModel> ClubTournamentFakes::MakeFakeClaimPrizeInfoModel() const {
    // A whole event is made just for its three sorted leaderboards and its prize status. The lists
    // hold shared pointers, so the rows live on in info after the event is gone.
    const auto event = MakeFakeEventModel();
    auto info = std::make_shared<ClubTournamentClaimPrizeInfoModel>();
    info->PendingUserResult = MakeFakeMemberResultModelBothRewards();
    // The definition with index 0, the one with the lowest thresholds.
    info->PrizeDefinition = MakeFakeDivisionPrizeModel(0);
    info->Rewards = PredefinedClubRewards();
    info->ClubLeaderboard = event->ClubLeaderboardEntries;
    info->MemberLeaderboard = event->MemberLeaderboardEntries;
    info->GlobalLeaderboard = event->GlobalLeaderboardEntries;
    // Built from an empty record, so it carries no made-up rank or score, unlike the ranked row
    // inside the event.
    info->RankedGlobalLeaderboardEntry = std::make_shared<ClubTournamentRankedGlobalLeaderboardEntryModel>(
        ClubTournamentRankedGlobalLeaderboardEntryDTO{});
    info->PrizeStatus = event->PrizeStatus;
    return info;
}

}  // namespace pitlune

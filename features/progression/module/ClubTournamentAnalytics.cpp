/*
 * Builds the figures of a club tournament and hands them, with a screen name, a reward or a score,
 * to the game's analytics collector. Each logging function asks for the collector at the moment of
 * the call and returns without a report when there is none, so callers need no check of their own.
 * The reports about a tournament go through FactsForPlayer, which looks up the player's club and
 * id afresh and lets ClubTournamentFactsOf read the model. The report of a given reward needs no
 * tournament and chooses the collector's call by the reward's type.
 */
#include "features/progression/module/ClubTournamentAnalytics.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/platform_services/module/PlatformCollector.h"

namespace pitlune {

namespace {

using namespace QZ::ClubTournaments;

// A missing club manager and a player outside a club give the same default id. The order of the
// test matters: ClubId is asked only after IsUserInClub has said yes.
base::Guid PlayerClubIdOrEmpty() {
    const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
    return clubs != nullptr && clubs->IsUserInClub() ? clubs->ClubId() : base::Guid();
}

// HasInstance is asked before Current. A missing save and an id that does not parse both end as
// the default id, so the report is still sent.
base::Guid SavedPlayerId() {
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    const auto id = save != nullptr ? base::Guid::TryParse(save->GetQuarnId()) : std::nullopt;
    return id.value_or(base::Guid());
}

Quarn::Analytics::ClubTournamentFacts FactsForPlayer(const IClubTournamentInfoAnalyticsProvider& tournament) {
    return ClubTournamentFactsOf(tournament, PlayerClubIdOrEmpty(), SavedPlayerId());
}

}  // namespace

// Club and member come in as parameters, so this part reads no global state and gives the figures
// of whichever pair the caller names.
Quarn::Analytics::ClubTournamentFacts ClubTournamentFactsOf(const IClubTournamentInfoAnalyticsProvider& tournament,
                                                            const base::Guid& clubId, const base::Guid& memberId) {
    Quarn::Analytics::ClubTournamentFacts facts;
    facts.name = tournament.TournamentName();
    facts.start = tournament.EventStart();
    facts.bucketId = tournament.BucketIdString();
    facts.bucketSize = tournament.BucketSize();
    facts.clubReputation = tournament.ClubReputation(clubId);
    facts.playerReputation = tournament.MemberReputation(memberId);
    facts.clubRanking = tournament.ClubRank(clubId);
    facts.playerRanking = tournament.MemberRank(memberId);
    facts.top100ClubRank = tournament.GlobalClubRank(clubId);
    // The reward minimums exist only for a tournament the player takes part in (the model logs an
    // error when asked otherwise): the board seen before enrolling reports them as 0.
    if (const auto* event = dynamic_cast<const ClubTournamentInfoModel*>(&tournament); event != nullptr && event->IsParticipating()) {
        facts.minClubReputation = event->MinReputationRequiredForClubReward();
        facts.minPlayerReputation = event->MinReputationRequiredForMemberReward();
    }
    return facts;
}

const char* ClubTournamentScreenNameText(ClubTournamentScreenName name) {
    switch (name) {
        case ClubTournamentScreenName::ClaimNoClubReward: return "ClaimNoClubReward";
        case ClubTournamentScreenName::ClaimClubReward: return "ClaimClubReward";
        case ClubTournamentScreenName::ClaimNoPlayerReward: return "ClaimNoPlayerReward";
        case ClubTournamentScreenName::ClaimPlayerReward: return "ClaimPlayerReward";
    }
    // Reached by a value outside the four enumerators, such as one cast from an integer. With no
    // default label, a compiler's switch warning can point at a newly added enumerator.
    return "Unknown";
}

void LogClubTournamentScreenViewed(const IClubTournamentInfoAnalyticsProvider& tournament, const std::string& screen) {
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
        collector->ClubTournamentScreenViewed(FactsForPlayer(tournament), screen);
}

void LogClubTournamentRewardClaimed(const ClubTournamentMemberResultModel& result, ClubTournamentRewardSource source,
                                    const RewardData& reward) {
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    if (collector == nullptr) return;
    // A reward without a description is reported with an empty text instead of being dropped.
    collector->ClubTournamentRewardClaimed(FactsForPlayer(result), RewardSourceName(source),
                                           collector->BuildRewardInfo(reward).value_or(std::string()), reward, reward.Amount);
}

void LogClubTournamentRewardGiven(ClubTournamentRewardSource source, const RewardData& reward) {
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    if (collector == nullptr) return;
    const std::string sourceName = RewardSourceName(source);
    // The type picks the call: 50 of HardCurrency becomes CurrencyGiven with the amount 50 and the
    // source's name, while a Boost goes to BoostGained with its description.
    switch (reward.RewardType) {
        case RewardData::Type::SoftCurrency:
            collector->CurrencyGiven(QZCurrencyType::SoftCurrency, reward.Amount, std::string("ClubTournament"), sourceName, nullptr);
            break;
        case RewardData::Type::HardCurrency:
            collector->CurrencyGiven(QZCurrencyType::HardCurrency, reward.Amount, std::string("ClubTournament"), sourceName, nullptr);
            break;
        case RewardData::Type::Boost:
            collector->BoostGained(collector->BuildRewardInfo(reward).value_or(std::string()), reward.Amount, std::string("ClubTournament"),
                                   sourceName);
            break;
        default:
            // A crate's report needs the claim's crate rewards, which the manager's report does not carry.
            break;
    }
}

void LogClubTournamentRaceComplete(const IClubTournamentInfoAnalyticsProvider& tournament, int64_t earnedReputationPoints) {
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
        collector->ClubTournamentRaceComplete(FactsForPlayer(tournament), earnedReputationPoints);
}

}  // namespace pitlune

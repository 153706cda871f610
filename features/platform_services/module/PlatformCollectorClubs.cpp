// The club manager's reports to the game's collector: joins, leaves and foundings (with the
// founding fee), kicks, promotions and demotions, reputation earned and join requests sent.
#include "app/game/Game.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/platform_services/module/PlatformCollector.h"

#include <iterator>
#include <string>

namespace pitlune {

namespace {

using Quarn::Analytics::GameAnalyticsCollector;

// The division names the club events carry (`ClubDivision`'s members).
std::string ClubDivisionName(int32_t division) {
    // The position in this list is the division number, so the order must follow the enum's
    // values: 0 gives "Rookie", 4 gives "ChallengerI" and 12, the last, gives "Top100Champions". A
    // name put in the middle would shift the names after it.
    static const char* const names[] = {"Rookie",       "JuniorI",       "JuniorII",     "JuniorIII",   "ChallengerI",
                                        "ChallengerII", "ChallengerIII", "ContenderI",   "ContenderII", "ContenderIII",
                                        "Champion",     "SuperChampion", "Top100Champions"};
    // A division outside the table is reported as its number, so 13 is sent as "13" and -1 as
    // "-1", and the array is never read past its ends.
    if (division < 0 || division >= static_cast<int32_t>(std::size(names))) return std::to_string(division);
    return names[division];
}

}  // namespace

// The hooks hold the lookup, not a collector, and call it when a report comes in. A report raised
// while there is no collector is dropped, and one raised after the collector was replaced reaches
// the new one.
QZ::Clubs::QZClubAnalyticsHooks MakeClubAnalytics(CollectorLookup collector) {
    QZ::Clubs::QZClubAnalyticsHooks hooks;
    hooks.clubJoined = [collector](const std::string& joinSource) {
        if (GameAnalyticsCollector* target = collector()) target->ClubJoined(joinSource);
    };
    hooks.clubLeft = [collector](Quarn::Clubs::ClubLeaveReason reason) {
        if (GameAnalyticsCollector* target = collector()) target->ClubLeave(QZ::Clubs::ClubLeaveReasonName(reason));
    };
    hooks.clubCreated = [collector] {
        if (GameAnalyticsCollector* target = collector()) target->ClubCreate();
    };
    hooks.hardCurrencySpent = [collector](int64_t amount, const std::string& purchaseType) {
        if (GameAnalyticsCollector* target = collector()) target->CurrencySpent(QZCurrencyType::HardCurrency, amount, purchaseType);
    };
    hooks.memberKicked = [collector](const base::Guid& memberId, int64_t points) {
        if (GameAnalyticsCollector* target = collector()) target->KickedClubMember(memberId.ToString(), points);
    };
    hooks.memberPromoted = [collector](const base::Guid& memberId, QZ::Clubs::QZClubRole role) {
        if (GameAnalyticsCollector* target = collector()) target->PromoteClubMember(memberId.ToString(), QZ::Clubs::ClubRoleName(role));
    };
    hooks.memberDemoted = [collector](const base::Guid& memberId, QZ::Clubs::QZClubRole role) {
        if (GameAnalyticsCollector* target = collector()) target->DemoteClubMember(memberId.ToString(), QZ::Clubs::ClubRoleName(role));
    };
    hooks.reputationGained = [collector](int64_t awarded, const std::string& rewardType, int32_t fromPowerUp,
                                         const std::optional<std::string>& rewardSource) {
        if (GameAnalyticsCollector* target = collector())
            target->GainedClubRep(awarded, rewardType, fromPowerUp, rewardSource, std::nullopt, false);
    };
    hooks.joinRequestSent = [collector](const QZClubModel& club) {
        // The event is built from the club model after the null check. A club without a name is
        // sent with an empty one, and its division goes through ClubDivisionName.
        GameAnalyticsCollector* target = collector();
        if (target == nullptr) return;
        target->SentClubJoinRequest(
            {club.ClubId, club.Name.value_or(""), club.NumMembers, ClubDivisionName(club.ClubDivision)});
    };
    return hooks;
}

void ConnectClubAnalytics() {
    // The hooks are set on the manager that exists now, so a newly built manager needs this call
    // again. With no manager, or one of another type, the cast gives null and nothing is
    // connected.
    if (auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager())) clubs->SetAnalyticsHooks(MakeClubAnalytics(GameCollector));
}

}  // namespace pitlune

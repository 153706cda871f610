#pragma once
// The club tournament's analytics reports to the game's collector (dropped without one): the
// tournament's figures are read from the tournament's own models (the event's info model or a
// member's result) for the player's club (the club manager's, the empty id outside a club) and
// the save's player id.

#include "analytics/FeatureAnalyticsFacts.h"
#include "base/Guid.h"
#include "features/club_chat/tournaments/ClubTournamentManager.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"

#include <string>

namespace pitlune {

// The figures of a tournament for a club and a member. The reward minimums are the event's
// (an info model's), 0 from any other source.
Quarn::Analytics::ClubTournamentFacts ClubTournamentFactsOf(const QZ::ClubTournaments::IClubTournamentInfoAnalyticsProvider& tournament,
                                                            const base::Guid& clubId, const base::Guid& memberId);

// The screen names "ClubTournament.ScreenViewed" carries.
inline constexpr const char* kClubTournamentCreateJoinClub = "CreateJoinClub";
inline constexpr const char* kClubTournamentLeaderboard = "Leaderboard";
const char* ClubTournamentScreenNameText(QZ::ClubTournaments::ClubTournamentScreenName name);

// "ClubTournament.ScreenViewed", "ClubTournamentReward.Claimed" (the reward's description as its
// type too) and "ClubTournament.RaceComplete", for the player's club and id.
void LogClubTournamentScreenViewed(const QZ::ClubTournaments::IClubTournamentInfoAnalyticsProvider& tournament,
                                   const std::string& screen);
void LogClubTournamentRewardClaimed(const QZ::ClubTournaments::ClubTournamentMemberResultModel& result,
                                    QZ::ClubTournaments::ClubTournamentRewardSource source, const RewardData& reward);
// A claimed prize's currency ("Currency.Gained") or boost ("Boost.Gained"), reward type
// "ClubTournament" and the source's name as its source.
void LogClubTournamentRewardGiven(QZ::ClubTournaments::ClubTournamentRewardSource source, const RewardData& reward);
void LogClubTournamentRaceComplete(const QZ::ClubTournaments::IClubTournamentInfoAnalyticsProvider& tournament,
                                   int64_t earnedReputationPoints);

}  // namespace pitlune

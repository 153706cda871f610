// The collector's weekly-league, social-network and account events. Each payload starts with
// the standard payload; the league's keys come from the leaderboard manager's facts.
#include "analytics/GameAnalyticsCollector.h"

#include <cctype>
#include <cstdio>

namespace Quarn::Analytics {
namespace {

// These are stat keys. The invite event spells its payload key out separately with the same text,
// while the friend event sends its stat under another key, NumberOfFriends.
constexpr const char* k_numInvitesSent = "NumInvitesSent";
constexpr const char* k_numFriends = "NumFriends";

// The profile record's gender as the stats keep it: the gender's name, "Unknown" for anything
// the record does not name as one of the two.
std::string GenderStatText(std::string gender) {
    // Matching ignores case, so "FEMALE" gives "Female", and an empty text falls through to
    // "Unknown". The cast to unsigned char is needed because std::tolower is undefined for
    // negative values, which a plain char can hold.
    for (char& c : gender) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (gender == "female") return "Female";
    if (gender == "male") return "Male";
    return "Unknown";
}

}  // namespace

void GameAnalyticsCollector::OnSocialNetworkLogInSuccess(pitlune::QuarnSocial::ESocialProvider provider, const SocialSignInUser& user,
                                                         const std::string& backendUserId) {
    using pitlune::QuarnSocial::ESocialProvider;
    // Runs for every provider, also those the switch has no case for, and before the provider's
    // own login step.
    OnQuarnLoginSuccess(backendUserId);
    switch (provider) {
        case ESocialProvider::k_eGooglePlayGameServices: LogInToGPGS(); break;
        case ESocialProvider::k_eGameCenter: LogInToGameCenter(); break;
        case ESocialProvider::k_eFacebook:
            // Both profile stats are set before LogInToFacebook, so they are in place when that
            // login is handled.
            SetStringStat("UserGender", GenderStatText(user.gender), false);
            SetStringStat("UserLocale", user.locale.empty() ? std::string("Unknown") : user.locale, true);
            LogInToFacebook();
            break;
        default: break;
    }
}

std::string GameAnalyticsCollector::LeagueDateText(base::DateTime date) {
    // Day comes first: 5 March 2024 gives "05/03/2024". That is ten characters and the terminator,
    // which fits the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.Day(), date.Month(), date.Year());
    return text;
}

void GameAnalyticsCollector::AddLeaguePayload(AnalyticsPayload& payload) const {
    // The facts can be absent in two ways: no source was set, or the source has no league to give.
    // Either way the payload keeps what it already had and gets no league keys.
    const std::optional<LeagueFacts> league = m_settings.features.league ? m_settings.features.league() : std::nullopt;
    if (!league) return;
    if (league->start) payload.Add("LeagueStart", LeagueDateText(*league->start));
    // Division counts from zero and Tier from one, so division 0 is sent as Tier 1. Rank goes out
    // as the facts hold it.
    payload.Add("Tier", league->division + 1)
        .Add("Rank", league->rank)
        .Add("Points", league->points)
        .Add("RacesThisLeague", league->racesThisLeague)
        .Add("BucketPlayers", league->bucketPlayers)
        .Add("BucketID", league->bucketId)
        .Add("WeeklyLeagueID", league->leagueId);
}

void GameAnalyticsCollector::LeagueDataUpdated() {
    const std::optional<LeagueFacts> league = m_settings.features.league ? m_settings.features.league() : std::nullopt;
    // Before the division data arrives, or for a player outside the league, the keys would
    // describe no league at all.
    if (!league || !league->divisionReady || !league->registered) return;
    // AddLeaguePayload asks the source for the facts again; the copy tested above only decides
    // whether the event is sent.
    SendGuarded("League.Updated", [this](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        AddLeaguePayload(payload);
    });
}

void GameAnalyticsCollector::LeagueEnded(const LeaguePrizeFacts& prize, const std::string& bucketId, const std::string& leagueId) {
    // The captures are references to the arguments, so the payload must be filled before this
    // method returns.
    SendGuarded("League.Ended", [&](AnalyticsPayload& payload) {
        const std::optional<LeagueFacts> league = m_settings.features.league ? m_settings.features.league() : std::nullopt;
        // The live facts supply only the division and the race count; the rest comes from the
        // prize and the two ids. With the division now 3 and a change of +1, Tier is 3 - 1 + 1 =
        // 3, the one-based number of division 2, where the league was played.
        const int32_t division = league ? league->division : 0;
        const char* endState = prize.divisionChange > 0 ? "Promoted" : prize.divisionChange < 0 ? "Demoted" : "No Change";
        AddStandardPayload(payload);
        // The division of the league that ended, before the change was applied.
        payload.Add("Tier", division - prize.divisionChange + 1)
            .Add("Rank", prize.position + 1)
            .Add("Points", prize.score)
            .Add("RacesThisLeague", league ? league->racesThisLeague : 0)
            .Add("BucketPlayers", prize.entries)
            .Add("BucketID", bucketId)
            .Add("WeeklyLeagueID", leagueId)
            .Add("EndState", endState)
            .Add("CrateID", prize.crateId);
    });
}

void GameAnalyticsCollector::SocialFeedOpened(const std::string& feed) {
    SendWith("Social.ViewFeed", [&](AnalyticsPayload& payload) { payload.Add("SocialThread", feed); });
}

void GameAnalyticsCollector::SocialNotificationsOpened(int32_t count) {
    SendWith("Social.ViewNotifications", [&](AnalyticsPayload& payload) { payload.Add("NotificationCount", count); });
}

void GameAnalyticsCollector::SocialInviteOpened(const std::string& location) {
    SendWith("Social.InviteStart", [&](AnalyticsPayload& payload) { payload.Add("InviteLocation", location); });
}

// The first argument is not sent. The NumInvitesSent stat is left alone here; InviteFriend raises
// it.
void GameAnalyticsCollector::SocialInvitesSent(const std::string&, int32_t count) {
    SendWith("Social.InviteComplete", [&](AnalyticsPayload& payload) { payload.Add("InviteCount", count); });
}

void GameAnalyticsCollector::InviteFriend(const std::string& context, const std::string& result) {
    // Raised before the payload reads it, so the event includes this invite: with 4 stored it
    // reports 5. The stat rises whatever the result text says.
    IncrementIntStat(k_numInvitesSent, 1, true);
    SendWith("InviteFriend", [&](AnalyticsPayload& payload) {
        payload.Add("NumInvitesSent", GetIntStat(k_numInvitesSent, 0)).Add("Context", context).Add("Result", result);
    });
}

void GameAnalyticsCollector::AddedFriend() {
    // As with invites, the stat is raised first so that the event's number includes the new
    // friend.
    IncrementIntStat(k_numFriends, 1, true);
    SendWith("AddedFriend", [&](AnalyticsPayload& payload) { payload.Add("NumberOfFriends", GetIntStat(k_numFriends, 0)); });
}

void GameAnalyticsCollector::AccountRecovered(const std::string& localPlayerId, const std::string& recoveredPlayerId) {
    SendWith("Account.Recovered", [&](AnalyticsPayload& payload) {
        payload.Add("LocalQuarnId", localPlayerId).Add("RecoveredQuarnId", recoveredPlayerId);
    });
}

void GameAnalyticsCollector::OnAccountDeleted(const std::string& playerId) {
    SendWith("Account.Deleted", [&](AnalyticsPayload& payload) { payload.Add("QuarnId", playerId); });
}

}  // namespace Quarn::Analytics

/*
 * Plays one club tournament per club, with a running event and a previous one whose prize can be
 * claimed once by each player. The same state feeds a section of the game's sync, a sync route of
 * its own and the claim route, so a claim made through one shows in the others. Each request first
 * asks TournamentBook for the player's tournament, which creates it when needed and refreshes its
 * clock, name and members; the JSON builders of ClubTournament then read those fields. They must
 * not be called on a tournament that has not gone through that step.
 */
#include "testing/backend/FixtureTournamentRoutes.h"

#include "testing/backend/FixtureClubRest.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace pitlune::testing {
namespace {

// Stands in for a club id that is not a GUID, so that derived ids keep the GUID form.
constexpr const char* kEmptyGuid = "00000000-0000-0000-0000-000000000000";
constexpr int kDay = 24 * 3600;
constexpr int kSoftCurrency = 0, kCrate = 6;  // reward types

// The time is written in UTC, as the closing Z says: 0 gives "1970-01-01T00:00:00Z". That is 20
// characters, well within the buffer.
std::string Iso(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::time_t NowSeconds() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

bool IsGuidText(const nlohmann::json& value) {
    // Static, so the pattern is compiled once. The match covers the whole text, so a GUID with
    // braces or spaces around it fails.
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    return value.is_string() && std::regex_match(value.get<std::string>(), guid);
}

// A GUID made from a club's id and a tag digit, so each club's events keep their ids.
std::string DerivedGuid(const std::string& clubId, char tag) {
    std::string id = IsGuidText(clubId) ? clubId : std::string(kEmptyGuid);
    // Only the first digit is replaced: "3f2a..." with tag 'e' becomes "ef2a...". The tag has to
    // be a hex digit, or the result is no longer a GUID.
    id[0] = tag;
    return id;
}

// A null item is written as JSON null, as for currency, which has no item to name.
nlohmann::ordered_json Reward(int type, const char* item, int64_t amount) {
    return {{"itemGUID", item ? nlohmann::ordered_json(item) : nlohmann::ordered_json()}, {"type", type}, {"amount", amount}};
}

// One club's tournament: the running event and the previous one whose results wait. Players
// appear by the GUID the club store knows them by (FixtureClubRest::MemberId), as the client's
// records read every account id as a GUID.
struct ClubTournament {
    std::string clubId, clubName, eventId, previousEventId, bucketId;
    // Set once when the tournament is made; they do not move with later requests.
    std::time_t start = 0, end = 0;
    // One value is kept for the whole request, so that all parts of an answer agree on whether the
    // event has ended.
    std::time_t now = 0;  // the tournament clock at the request being answered
    std::vector<FixtureClubRest::Member> members;
    // Holds the ids as the game knows players, not the GUIDs that MemberId gives for the client;
    // look-ups must use the same form.
    std::set<std::string> claimed;  // quarn ids that claimed the previous event
    // array() spelled out: a braced single object would be that object under clang, an array under g++.
    nlohmann::ordered_json clubPrizes = nlohmann::ordered_json::array({Reward(kCrate, kFixtureTournamentClubPrizeCrate, 1)});
    nlohmann::ordered_json memberPrizes = nlohmann::ordered_json::array({Reward(kSoftCurrency, nullptr, kFixtureTournamentMemberCoins)});

    // The end itself no longer belongs to the event: at now == end it has ended.
    bool Ended() const { return now >= end; }
    // The coins a claim of the pending result credits: every soft-currency prize of it.
    int64_t PrizeCoins() const {
        int64_t coins = 0;
        for (const auto* list : {&clubPrizes, &memberPrizes}) {
            for (const auto& reward : *list) {
                // Soft currency is type 0, so the default for a missing type is -1; a default of 0
                // would count untyped rewards as coins. With the default prizes the crate is
                // passed over and the sum is kFixtureTournamentMemberCoins.
                if (reward.value("type", -1) == kSoftCurrency) coins += reward.value("amount", int64_t{0});
            }
        }
        return coins;
    }
    // Lists prizes of every type, club prizes first, for the client to show; PrizeCoins picks out
    // the part that changes the balance.
    nlohmann::ordered_json Rewards() const {
        nlohmann::ordered_json all = nlohmann::ordered_json::array();
        for (const auto* list : {&clubPrizes, &memberPrizes}) {
            for (const auto& reward : *list) all.push_back(reward);
        }
        return all;
    }

    nlohmann::ordered_json PrizeDefinition() const {
        return {{"index", 0}, {"dataVersion", 1}, {"name", "Fixture Division"}, {"icon", ""},
                {"minClubRewardReputation", 100}, {"clubRewards", {Reward(kCrate, kFixtureTournamentClubPrizeCrate, 1)}},
                {"minMemberRewardReputation", 50},
                {"memberRewards", {Reward(kSoftCurrency, nullptr, kFixtureTournamentMemberCoins)}}};
    }
    nlohmann::ordered_json Event() const {
        return {{"id", eventId}, {"version", 1}, {"startDate", Iso(start)}, {"endDate", Iso(end)},
                {"name", "Fixture Club Tournament"}, {"description", "The fixture's running tournament"},
                {"eventType", 0}, {"state", 1}, {"bucketSize", 1 + kFixtureTournamentRivalClubs},
                {"minimumClubMembersRequired", 1}, {"prizeDefinitions", {PrizeDefinition()}}};
    }
    // The bucket's clubs by score: this club first, then its rivals, real clubs as the board
    // names them though the club store does not hold them (a look-up by id finds none).
    nlohmann::ordered_json ClubBoard() const {
        nlohmann::ordered_json board = nlohmann::ordered_json::array();
        for (int i = 0; i <= kFixtureTournamentRivalClubs; ++i) {
            // Rivals take the tags '2', '3' and so on, so their ids differ from each other in the
            // first digit. The tag stays a digit up to the eighth rival ('9').
            const std::string id = i == 0 ? clubId : DerivedGuid(clubId, static_cast<char>('1' + i));
            // The client names and opens a row's club by its properties.
            const nlohmann::ordered_json properties = {
                {"clubId", id}, {"clubName", i == 0 ? clubName : "Rival Club " + std::to_string(i)}};
            // Scores fall by 100 per row, 1200, 1100, 1000, so the rows are already in rank order
            // with the player's club first.
            board.push_back({{"location", "WORLD"}, {"numMembers", i == 0 ? static_cast<int>(members.size()) : 10},
                             {"eTag", ""}, {"clubProperties", properties}, {"bucketId", bucketId}, {"clubId", id},
                             {"score", 1200 - 100 * i}, {"region", "we"}, {"isFake", false}, {"lastDelta", 0}});
        }
        return board;
    }
    nlohmann::ordered_json MemberBoard() const {
        nlohmann::ordered_json board = nlohmann::ordered_json::array();
        // Members keep the club store's order and get 600, 500, 400 and so on, which makes that
        // order the ranking.
        int64_t score = 600;
        for (const auto& m : members) {
            board.push_back({{"socialId", ""}, {"socialName", m.displayName}, {"profileFrame", ""}, {"pitPassProId", ""},
                             {"quarnId", m.quarnId}, {"lastStorageSync", ""}, {"bucketId", bucketId}, {"clubId", clubId},
                             {"score", score}, {"region", "we"}, {"isFake", false}, {"lastDelta", 0}});
            score -= 100;
        }
        return board;
    }
    // Wraps one list of rewards as a prize of the previous event. The club's and the member's
    // prize in a result differ only in that list.
    nlohmann::ordered_json Prize(const std::string& player, nlohmann::ordered_json rewards) const {
        return {{"bucketId", bucketId}, {"userId", FixtureClubRest::MemberId(player)}, {"eventId", previousEventId}, {"finalScore", 1200},
                {"leaderboardPosition", 0}, {"numEntrants", 1 + kFixtureTournamentRivalClubs},
                {"prizes", std::move(rewards)}, {"contextLeaderboard", nullptr}};
    }
    // The previous event's dates hang on the running one's start: it lasted one day and ended two
    // days before. With a start on 10 May it ran from 7 to 8 May. Whether the player has claimed
    // is not looked at here, because the claim route builds this result after marking the claim.
    nlohmann::ordered_json Result(const std::string& player) const {
        return {{"bucketId", bucketId}, {"quarnId", FixtureClubRest::MemberId(player)}, {"eventId", previousEventId}, {"clubId", clubId},
                {"eventName", "Fixture Club Tournament"}, {"eventStartDate", Iso(start - 3 * kDay)},
                {"eventEndDate", Iso(start - 2 * kDay)}, {"index", 0}, {"division", 0},
                {"bucketCount", 1 + kFixtureTournamentRivalClubs}, {"clubReputation", 1200}, {"clubRank", 0},
                {"clubPrize", Prize(player, clubPrizes)},
                {"memberReputation", 600}, {"memberRank", 0},
                {"memberPrize", Prize(player, memberPrizes)},
                {"globalRank", 0}, {"isFake", false}};
    }
    nlohmann::ordered_json Section(const std::string& player) const {
        nlohmann::ordered_json pending = nlohmann::ordered_json::array();
        // The pending list is what offers the claim to the client. It holds one result until the
        // player claims and is empty from then on.
        if (!claimed.count(player)) pending.push_back(Result(player));
        // Once the event has ended its registration moves to the list of past events.
        const nlohmann::ordered_json data = {{"quarnId", FixtureClubRest::MemberId(player)}, {"eventId", eventId},
                                             {"bucketId", bucketId}, {"entryDateTime", Iso(start)}, {"region", "we"},
                                             {"division", 0}};
        // The registration appears in exactly one of two places: as clubTournamentData while the
        // event runs, with an empty list of past events, and in that list once it has ended, with
        // clubTournamentData null.
        return {{"clubTournament", Event()},
                {"clubTournamentData", Ended() ? nlohmann::ordered_json() : data},
                {"clubTournamentBucketDivisionIndex", 0},
                {"clubLeaderboardEntries", ClubBoard()},
                {"memberLeaderboardEntries", MemberBoard()},
                {"globalLeaderboardEntries", nlohmann::ordered_json::array()},
                {"rankedGlobalLeaderboardEntry", nullptr},
                {"clubTournamentAllEventData", Ended() ? nlohmann::ordered_json::array({data}) : nlohmann::ordered_json::array()},
                {"clubTournamentPendingResults", pending},
                {"clubRequiresTournamentRegister", false},
                {"clubTournamentRegistrationStatus", "Success"},
                {"prizeStatus", "Max"}};
    }
};

struct TournamentBook {
    std::map<std::string, ClubTournament> clubs;
    // Borrowed from the game that registers the routes, so the book must not be used after that
    // game is gone. Null means the default offsets, prizes and clock.
    const FixtureGame::TournamentSettings* settings = nullptr;

    std::time_t Now() const {
        // A clock in the settings takes the place of the system's, so a test can move a tournament
        // past its end without waiting.
        return settings != nullptr && settings->nowSeconds ? static_cast<std::time_t>(settings->nowSeconds()) : NowSeconds();
    }
    // The player's club's tournament (made at the first request), none outside a club.
    ClubTournament* Of(const std::string& quarnId) {
        const auto store = FixtureClubRest::Latest();
        // No club store, no club and a club the store cannot find all give null. Callers must
        // handle it: the sync answers null and a claim is refused.
        if (!store) return nullptr;
        store->MeetPlayer(quarnId);
        const auto clubId = store->ClubOf(quarnId);
        const auto club = clubId ? store->ClubById(*clubId) : std::nullopt;
        if (!club) return nullptr;
        // Creates the entry at the club's first request and finds it afterwards. The map does not
        // move its entries, so the returned pointer stays good when other clubs are added.
        auto [at, made] = clubs.try_emplace(*clubId);
        ClubTournament& t = at->second;
        // Ids, dates and prizes are fixed here once. Changing the offsets or prizes in the
        // settings later has no effect on a club that already has its tournament.
        if (made) {
            t.clubId = *clubId;
            t.eventId = DerivedGuid(*clubId, 'e');
            t.previousEventId = DerivedGuid(*clubId, 'd');
            t.bucketId = DerivedGuid(*clubId, 'b');
            const std::time_t now = Now();
            // Without settings the event runs from one day before the first request to one day
            // after it, so it is halfway through when first seen.
            t.start = now + (settings != nullptr ? settings->startOffsetSeconds : -kDay);
            t.end = now + (settings != nullptr ? settings->endOffsetSeconds : kDay);
            if (settings != nullptr && settings->clubPrizes) t.clubPrizes = *settings->clubPrizes;
            if (settings != nullptr && settings->memberPrizes) t.memberPrizes = *settings->memberPrizes;
        }
        // From here on the fields are refreshed at each request, so members who join or leave show
        // on the next board.
        t.now = Now();
        t.members = club->members;  // the club's members as they stand
        t.clubName = club->name;
        return &t;
    }
};

FixtureGame::Reply TournamentRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

}  // namespace

void FixtureGame::RegisterTournamentRoutes() {
    auto book = std::make_shared<TournamentBook>();
    // A pointer rather than a copy, so settings changed after registration still count for clubs
    // without a tournament yet, and a new clock counts for all.
    book->settings = &tournament;
    // The sync takes its section as JSON text, so a player outside a club gets the word null
    // rather than an empty string.
    syncSections["clubTournamentInfo"] = [book](const std::string& quarnId) {
        const ClubTournament* t = book->Of(quarnId);
        return t != nullptr ? t->Section(quarnId).dump() : std::string("null");
    };
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool sync = method == "GET" && path == "api/game/clubtournaments/player/sync";
        const bool claim = method == "POST" && path == "api/game/clubtournaments/claimprize";
        if (!sync && !claim) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        ClubTournament* t = book->Of(player.quarnId);
        if (sync) {
            return WithUser(player, {{"clubTournamentInfo", t != nullptr ? t->Section(player.quarnId) : nlohmann::ordered_json()}});
        }
        // The order of the tests matters: indexing a const object by a missing key is not allowed,
        // so contains comes first. IsGuidText also proves the value is text, which the conversion
        // below relies on.
        if (!body.is_object() || !body.contains("eventId") || !IsGuidText(body["eventId"]))
            return TournamentRoutesRefused(400, "The claim names no eventId GUID.");
        const std::string eventId = body["eventId"];
        // Only the previous event can be claimed. The running event's id, a second claim and a
        // player without a club all end in the same 404.
        if (t == nullptr || eventId != t->previousEventId || t->claimed.count(player.quarnId))
            return TournamentRoutesRefused(404, "No pending result of event " + eventId + " to claim.");
        // Marked once all refusals are behind, so a refused claim does not use up the prize.
        t->claimed.insert(player.quarnId);
        const auto soft = player.user.contains("softCurrency") && player.user["softCurrency"].is_number_integer()
                              ? player.user["softCurrency"].get<int64_t>()
                              : int64_t{0};
        // Only coins reach the profile. Other prizes, such as the default crate, are named under
        // "rewards" while "crateRewards" stays empty.
        player.user["softCurrency"] = soft + t->PrizeCoins();
        return WithUser(player, {{"pendingUserResult", t->Result(player.quarnId)},
                                 {"clubLeaderboardEntries", t->ClubBoard()},
                                 {"memberLeaderboardEntries", t->MemberBoard()},
                                 {"globalLeaderboardEntries", nlohmann::ordered_json::array()},
                                 {"rankedGlobalLeaderboardEntry", nullptr},
                                 {"prizeDefinition", t->PrizeDefinition()},
                                 {"rewards", t->Rewards()},
                                 {"crateRewards", nlohmann::ordered_json::array()},
                                 {"cardRecords", nlohmann::ordered_json::array()},
                                 {"prizeStatus", "Max"}});
    });
}

}  // namespace pitlune::testing

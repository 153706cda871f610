// The coherent world's club tournament on the fixture backend, while the game side is off. The
// world's sync names the running tournament (its dates and prizes as the sample gives them); the
// bucket board and the global ranking hold the world player's club among the world's other clubs
// (the club store's, so a look-up by id finds each), and the member board his clubmates as the
// store holds them, each sorted by score. The player is not
// entered in it at launch: the backend enters a member of an eligible club (in his world club)
// when his client asks for the tournament's sync ("api/game/clubtournaments/player/sync"), as the
// home button does for a player who takes no part yet. From then on every sync and every
// tournament sync carries his registration. Once the clock passes the tournament's end he counts as
// having taken part (his registration moves to the past events) and the results are awaited for
// kWorldTournamentResultsAfter; then the sync carries his pending result (his club's place and
// reputation on the bucket board, his own on the member board, each prize the division's when its
// reputation reaches the minimum), which "api/game/clubtournaments/claimprize" with the event's id
// claims once, paying its coins and bucks into his profile (the crate side's wallet).
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

std::optional<int64_t> SecondsOfIso(const std::string& text) {
    std::tm tm{};
    if (strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm) == nullptr) return std::nullopt;
    return static_cast<int64_t>(timegm(&tm));
}

std::string IsoAt(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The club board's scores, first to last: the player's club second, above the division's reward
// minimum with the first two rivals, the last two below it.
constexpr int64_t kClubScores[] = {4200, 3100, 2400, 250, 120};
constexpr std::size_t kPlayerClubPlace = 1;

}  // namespace

void FixtureGame::UseWorldTournament() {
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    if (!sync.is_object() || !sync.contains("clubTournamentInfo") || !sync["clubTournamentInfo"].is_object()) return;
    worldTournament = WorldTournament{sync["clubTournamentInfo"], false, 0, {}};
    // The world's other clubs as a search finds them, once: the bucket's rivals.
    if (!worldClubs) return;
    const auto found = worldClubs->store->Handle("api/game/clubs/search", nlohmann::json{{"fromIndex", 0}}, worldClubs->quarnId);
    if (!found) return;
    for (const auto& other : found->body.value("clubs", nlohmann::ordered_json::array())) {
        const std::string id = other.value("clubId", std::string());
        if (id != worldClubs->clubId) worldTournament->rivalClubIds.push_back(id);
    }
}

nlohmann::ordered_json FixtureGame::WorldTournamentSection() const {
    nlohmann::ordered_json section = worldTournament->sample;
    const nlohmann::ordered_json registration = section.value("clubTournamentData", nlohmann::ordered_json());
    const std::string bucketId = registration.is_object() ? registration.value("bucketId", std::string()) : std::string();
    const std::optional<std::string> clubId =
        worldClubs ? worldClubs->store->ClubOf(worldClubs->quarnId) : std::optional<std::string>();
    const auto club = clubId ? worldClubs->store->ClubById(*clubId) : std::nullopt;
    const int64_t now = clock ? clock() : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const nlohmann::ordered_json event = section.value("clubTournament", nlohmann::ordered_json::object());
    const std::optional<int64_t> end = SecondsOfIso(event.value("endDate", std::string()));
    const bool finished = end && now >= *end;
    // Outside his world club he takes no part, and the boards are the sample's.
    const bool inWorldClub = club && *clubId == worldClubs->clubId;
    const bool entered = (worldTournament->entered || finished) && inWorldClub;
    section["clubTournamentAllEventData"] = nlohmann::ordered_json::array();
    if (entered) {
        nlohmann::ordered_json data = registration;
        data["quarnId"] = worldClubs->quarnId;
        const std::optional<int64_t> start = SecondsOfIso(event.value("startDate", std::string()));
        data["entryDateTime"] = IsoAt(worldTournament->entered ? worldTournament->enteredAt : start.value_or(now));
        // Once it has ended his registration is a past event's.
        section["clubTournamentData"] = finished ? nlohmann::ordered_json() : data;
        if (finished) section["clubTournamentAllEventData"].push_back(data);
        section["clubTournamentRegistrationStatus"] = "Success";
    } else {
        section["clubTournamentData"] = nullptr;
        section["clubTournamentRegistrationStatus"] = "Unknown";
    }
    section["clubTournamentPendingResults"] = nlohmann::ordered_json::array();
    if (!club) return section;

    // The bucket: his club in its place among the world's other clubs (a look-up by id finds
    // each), on the sample's rows; the global ranking the same clubs.
    std::vector<FixtureClubRest::Club> bucket;
    for (const std::string& id : worldTournament->rivalClubIds) {
        const auto record = worldClubs->store->ClubById(id);
        if (record && record->clubId != club->clubId && bucket.size() + 1 < std::size(kClubScores)) bucket.push_back(*record);
    }
    bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(std::min(kPlayerClubPlace, bucket.size())), *club);
    const nlohmann::ordered_json sampleClubs = section.value("clubLeaderboardEntries", nlohmann::ordered_json::array());
    const nlohmann::ordered_json sampleGlobal = section.value("globalLeaderboardEntries", nlohmann::ordered_json::array());
    nlohmann::ordered_json clubs = nlohmann::ordered_json::array(), global = nlohmann::ordered_json::array();
    for (std::size_t place = 0; place < bucket.size(); ++place) {
        const FixtureClubRest::Club& member = bucket[place];
        for (auto* board : {&clubs, &global}) {
            const nlohmann::ordered_json& rows = board == &clubs ? sampleClubs : sampleGlobal;
            nlohmann::ordered_json entry = rows.empty() ? nlohmann::ordered_json::object() : rows[place % rows.size()];
            nlohmann::ordered_json properties = entry.value("clubProperties", nlohmann::ordered_json::object());
            properties["clubId"] = member.clubId;
            properties["clubName"] = member.name;
            entry["clubProperties"] = properties;
            entry["clubId"] = member.clubId;
            entry["numMembers"] = static_cast<int>(member.members.size());
            entry["score"] = kClubScores[place] * (board == &clubs ? 1 : 3);
            entry["isFake"] = false;
            if (board == &clubs) entry["bucketId"] = bucketId;
            board->push_back(entry);
        }
    }
    section["clubLeaderboardEntries"] = clubs;
    section["globalLeaderboardEntries"] = global;

    // The member board: his clubmates by their club points, the player among them.
    const nlohmann::ordered_json sampleMembers = section.value("memberLeaderboardEntries", nlohmann::ordered_json::array());
    const nlohmann::ordered_json memberTemplate = sampleMembers.empty() ? nlohmann::ordered_json::object() : sampleMembers.front();
    std::vector<FixtureClubRest::Member> members = club->members;
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.points > b.points; });
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const FixtureClubRest::Member& member : members) {
        nlohmann::ordered_json entry = memberTemplate;
        entry["quarnId"] = member.quarnId;
        entry["socialName"] = member.displayName;
        entry["socialId"] = "";
        entry["profileFrame"] = "";
        entry["clubId"] = club->clubId;
        entry["bucketId"] = bucketId;
        entry["score"] = member.points;
        entry["isFake"] = false;
        rows.push_back(entry);
    }
    section["memberLeaderboardEntries"] = rows;

    // His result, once the results are in and until he claims it.
    if (!entered || !finished || now < *end + kWorldTournamentResultsAfter || worldTournament->claimed) return section;
    const nlohmann::ordered_json definitions = event.value("prizeDefinitions", nlohmann::ordered_json::array());
    const std::size_t division = static_cast<std::size_t>(std::max(0, section.value("clubTournamentBucketDivisionIndex", 0)));
    const nlohmann::ordered_json prizes = division < definitions.size() ? definitions[division] : nlohmann::ordered_json::object();
    const std::size_t clubPlace = std::min(kPlayerClubPlace, bucket.size() - 1);
    const int64_t clubReputation = kClubScores[clubPlace];
    int64_t memberReputation = 0, memberPlace = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].quarnId != worldClubs->quarnId) continue;
        memberReputation = members[i].points;
        memberPlace = static_cast<int64_t>(i);
    }
    const auto prize = [&](const char* minimum, const char* rewards, int64_t reputation, int64_t place) {
        if (reputation < prizes.value(minimum, int64_t{0})) return nlohmann::ordered_json();
        return nlohmann::ordered_json{{"bucketId", bucketId}, {"userId", worldClubs->quarnId}, {"eventId", event.value("id", std::string())},
                                      {"finalScore", reputation}, {"leaderboardPosition", place},
                                      {"numEntrants", static_cast<int64_t>(bucket.size())},
                                      {"prizes", prizes.value(rewards, nlohmann::ordered_json::array())}, {"contextLeaderboard", nullptr}};
    };
    nlohmann::ordered_json result = {{"bucketId", bucketId}, {"quarnId", worldClubs->quarnId}, {"eventId", event.value("id", std::string())},
                                     {"clubId", club->clubId}, {"eventName", event.value("name", std::string())},
                                     {"eventStartDate", event.value("startDate", std::string())}, {"eventEndDate", event.value("endDate", std::string())},
                                     {"index", 0}, {"division", static_cast<int64_t>(division)}, {"bucketCount", static_cast<int64_t>(bucket.size())},
                                     {"clubReputation", clubReputation}, {"clubRank", static_cast<int64_t>(clubPlace)},
                                     {"clubPrize", prize("minClubRewardReputation", "clubRewards", clubReputation, static_cast<int64_t>(clubPlace))},
                                     {"memberReputation", memberReputation}, {"memberRank", memberPlace},
                                     {"memberPrize", prize("minMemberRewardReputation", "memberRewards", memberReputation, memberPlace)},
                                     {"globalRank", static_cast<int64_t>(clubPlace)}, {"isFake", false}};
    section["clubTournamentPendingResults"].push_back(std::move(result));
    return section;
}

std::optional<FixtureGame::Reply> FixtureGame::WorldTournamentAnswer(const std::string& method, const std::string& path,
                                                                     const nlohmann::json& body) {
    if (!worldTournament) return std::nullopt;
    if (method == "POST" && path == "api/game/clubtournaments/claimprize") return WorldTournamentClaim(body);
    if (method != "GET" || path != "api/game/clubtournaments/player/sync") return std::nullopt;
    if (!worldTournament->entered) {
        worldTournament->entered = true;
        worldTournament->enteredAt =
            clock ? clock() : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // No profile with it: the balances stand as the other world routes left them.
    const nlohmann::ordered_json reply = {{"clubTournamentInfo", WorldTournamentSection()}};
    return Reply{200, reply.dump()};
}

std::optional<FixtureGame::Reply> FixtureGame::WorldTournamentClaim(const nlohmann::json& body) {
    const auto refused = [](int status, const std::string& message) {
        return Reply{status, nlohmann::ordered_json{{"message", message}}.dump()};
    };
    if (!body.is_object() || !body.contains("eventId") || !body["eventId"].is_string()) return refused(400, "The claim names no eventId.");
    nlohmann::ordered_json section = WorldTournamentSection();
    const nlohmann::ordered_json pending = section.value("clubTournamentPendingResults", nlohmann::ordered_json::array());
    if (pending.empty() || pending[0].value("eventId", std::string()) != body["eventId"].get<std::string>())
        return refused(404, "No pending result of event " + body["eventId"].get<std::string>() + " to claim.");
    worldTournament->claimed = true;
    const nlohmann::ordered_json definitions = section["clubTournament"].value("prizeDefinitions", nlohmann::ordered_json::array());
    const std::size_t division = static_cast<std::size_t>(std::max(0, pending[0].value("division", 0)));
    // Every coin and buck of both prizes, into his wallet.
    nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
    for (const char* prize : {"clubPrize", "memberPrize"}) {
        if (!pending[0][prize].is_object()) continue;
        for (const auto& reward : pending[0][prize].value("prizes", nlohmann::ordered_json::array())) rewards.push_back(reward);
    }
    nlohmann::ordered_json user = worldCrates ? worldCrates->user : nlohmann::ordered_json::object();
    for (const auto& reward : rewards) {
        const int type = reward.value("type", -1);
        const char* balance = type == 0 ? "softCurrency" : type == 1 ? "hardCurrency" : nullptr;
        if (balance != nullptr) user[balance] = user.value(balance, int64_t{0}) + reward.value("amount", int64_t{0});
    }
    if (worldCrates) worldCrates->user = user;
    nlohmann::ordered_json reply = {{"user", user},
                                    {"pendingUserResult", pending[0]},
                                    {"clubLeaderboardEntries", section["clubLeaderboardEntries"]},
                                    {"memberLeaderboardEntries", section["memberLeaderboardEntries"]},
                                    {"globalLeaderboardEntries", section["globalLeaderboardEntries"]},
                                    {"rankedGlobalLeaderboardEntry", nullptr},
                                    {"prizeDefinition", division < definitions.size() ? definitions[division] : nlohmann::ordered_json()},
                                    {"rewards", rewards},
                                    {"crateRewards", nlohmann::ordered_json::array()},
                                    {"cardRecords", nlohmann::ordered_json::array()},
                                    {"prizeStatus", "Max"}};
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldTournamentSync(std::string sync) const {
    if (!worldTournament) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "clubTournamentInfo", WorldTournamentSection().dump());
}

}  // namespace pitlune::testing

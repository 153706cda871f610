// The coherent world's club tournament on the fixture backend, while the game side is off. The
// world's sync names the running tournament (its dates and prizes as the sample gives them); the
// bucket board and the global ranking hold the world player's club among the world's other clubs
// (the club store's, so a look-up by id finds each), and the member board his clubmates as the
// store holds them, each sorted by score. The player is not
// entered in it at launch: the backend enters a member of an eligible club (in his world club)
// when his client asks for the tournament's sync ("api/game/clubtournaments/player/sync"), as the
// home button does for a player who takes no part yet. From then on every sync and every
// tournament sync carries his registration.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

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
    // Outside his world club he takes no part, and the boards are the sample's.
    const bool entered = worldTournament->entered && club && *clubId == worldClubs->clubId;
    if (entered) {
        nlohmann::ordered_json data = registration;
        data["quarnId"] = worldClubs->quarnId;
        data["entryDateTime"] = IsoAt(worldTournament->enteredAt);
        section["clubTournamentData"] = data;
        section["clubTournamentRegistrationStatus"] = "Success";
    } else {
        section["clubTournamentData"] = nullptr;
        section["clubTournamentRegistrationStatus"] = "Unknown";
    }
    section["clubTournamentAllEventData"] = nlohmann::ordered_json::array();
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
    return section;
}

std::optional<FixtureGame::Reply> FixtureGame::WorldTournamentAnswer(const std::string& method, const std::string& path) {
    if (!worldTournament || method != "GET" || path != "api/game/clubtournaments/player/sync") return std::nullopt;
    if (!worldTournament->entered) {
        worldTournament->entered = true;
        worldTournament->enteredAt =
            clock ? clock() : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // No profile with it: the balances stand as the other world routes left them.
    const nlohmann::ordered_json reply = {{"clubTournamentInfo", WorldTournamentSection()}};
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldTournamentSync(std::string sync) const {
    if (!worldTournament) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "clubTournamentInfo", WorldTournamentSection().dump());
}

}  // namespace pitlune::testing

// The coherent world's clubs on the fixture backend: a club store (FixtureClubRest) holding the
// world player's club as his sync describes it, with its twelve members (its owner as president,
// the player among them) and a few other clubs of each kind a search can meet: open, invite only,
// closed, in another location and division. The club paths answer from that store as the backend
// would (the member lists, a club by id, the search, join and leave), and the world's sync carries
// the player's club as the store holds it once he has left it or joined another.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureGame.h"

#include <cstdio>
#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

std::string Text(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

int Number(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int>() : 0;
}

// The clubmates of the world player's club after its owner and the player: name, role, points.
struct Clubmate {
    const char* name;
    int role;
    int64_t points;
};
constexpr Clubmate kClubmates[] = {
    {"Juno Varga", 2, 820}, {"Teodor Lisk", 1, 610}, {"Ines Okafor", 0, 540}, {"Wren Halloway", 0, 540},
    {"Pax Moreau", 0, 410},  {"Sana Ditmar", 0, 330}, {"Oskar Brandt", 0, 260}, {"Lio Castell", 0, 190},
    {"Remy Kato", 0, 120},   {"Yara Feld", 0, 60},
};

// The other clubs of the world: what a search finds, and what it must not.
struct OtherClub {
    const char* name;
    const char* shortcode;
    const char* location;
    int joinType;  // 0 open, 1 invite only, 2 closed
    int division;
    int members;
    int rep;
};
constexpr OtherClub kOtherClubs[] = {
    {"Apex Hunters", "APX11", "WORLD", 0, 1, 8, 3100},
    {"Late Brakers", "LTB07", "WORLD", 1, 2, 14, 6200},
    {"Slipstream Society", "SLP42", "GB", 0, 0, 5, 900},
    {"Closed Garage", "CLG03", "WORLD", 2, 1, 3, 700},
};

}  // namespace

void FixtureGame::UseWorldClubs() {
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    if (!sync.is_object() || !sync.contains("club") || !sync["club"].is_object()) return;
    const nlohmann::ordered_json& club = sync["club"];
    const nlohmann::ordered_json user = sync.value("user", nlohmann::ordered_json::object());
    auto store = std::make_shared<FixtureClubRest>();
    FixtureClubRest::Club own;
    own.clubId = Text(club, "clubId");
    own.name = Text(club, "name");
    own.description = Text(club, "description");
    own.locale = Text(club, "locale");
    own.location = Text(club, "location");
    own.shortcode = Text(club, "shortcode");
    const std::string join = Text(club, "joinType");  // written by name
    own.joinType = join == "InviteOnly" ? 1 : join == "Closed" ? 2 : 0;
    own.clubDivision = Number(club, "clubDivision");
    own.minWeeklyLeagueDivision = Number(club, "minWeeklyLeagueDivision");
    own.clubRep = Number(club, "clubRep");
    const std::string clubId = store->AddClub(own);
    store->AddMember(clubId, FixtureClubRest::Member{Text(club, "ownerId"), "Dana Rusk", 3, 1200, true});
    store->AddMember(clubId, FixtureClubRest::Member{Text(user, "quarnId"), Text(user, "socialName"), 0, 310, true});
    int n = 0;
    for (const Clubmate& mate : kClubmates) {
        char id[40];
        std::snprintf(id, sizeof id, "7a1e0c00-0000-4000-8000-%012d", ++n);
        store->AddMember(clubId, FixtureClubRest::Member{id, mate.name, mate.role, mate.points, n % 3 == 0});
    }
    int clubNumber = 0;
    for (const OtherClub& other : kOtherClubs) {
        FixtureClubRest::Club record;
        char id[40];
        std::snprintf(id, sizeof id, "7a1e0c10-0000-4000-8000-%012d", ++clubNumber);
        record.clubId = id;
        record.name = other.name;
        record.description = std::string(other.name) + " races most evenings.";
        record.location = other.location;
        record.shortcode = other.shortcode;
        record.joinType = other.joinType;
        record.clubDivision = other.division;
        record.clubRep = other.rep;
        const std::string otherId = store->AddClub(record);
        for (int member = 0; member < other.members; ++member) {
            char memberId[40];
            std::snprintf(memberId, sizeof memberId, "7a1e0c%02d-0000-4000-8000-%012d", 10 + clubNumber, member + 1);
            store->AddMember(otherId, FixtureClubRest::Member{memberId, std::string(other.name) + " racer " + std::to_string(member + 1),
                                                              member == 0 ? 3 : 0, 100 * (other.members - member), false});
        }
    }
    worldClubs = WorldClubs{store, Text(user, "quarnId"), clubId, own.clubDivision};
}

std::optional<FixtureGame::Reply> FixtureGame::WorldClubAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldClubs || !FixtureClubRest::Serves(path)) return std::nullopt;
    if (clock) worldClubs->store->SetNowMs(clock() * 1000);
    auto answer = worldClubs->store->Handle(path, body, worldClubs->quarnId);
    if (!answer) return std::nullopt;
    return Reply{answer->status, answer->body.dump()};
}

void FixtureBackend::SetWorldClubDivision(int division) {
    std::lock_guard lock(m_mutex);
    if (m_game.worldClubs) m_game.worldClubs->store->SetClubDivision(m_game.worldClubs->clubId, division);
}

std::string FixtureGame::WorldClubSync(std::string sync) const {
    if (!worldClubs) return sync;
    const std::optional<std::string> club = worldClubs->store->ClubOf(worldClubs->quarnId);
    if (club && *club == worldClubs->clubId) {
        // The sample's own record of his club, in the division the store holds it in.
        const std::optional<FixtureClubRest::Club> stored = worldClubs->store->ClubById(*club);
        if (!stored || stored->clubDivision == worldClubs->sampleDivision) return sync;
        nlohmann::ordered_json record = Parsed(FixtureBackend::TopLevelText(sync, "club").value_or("null"));
        if (!record.is_object()) return sync;
        record["clubDivision"] = stored->clubDivision;
        return FixtureBackend::WithTopLevelValue(sync, "club", record.dump());
    }
    return FixtureBackend::WithTopLevelValue(sync, "club", club ? worldClubs->store->ClubJson(*club).dump() : "null");
}

}  // namespace pitlune::testing

// The coherent world's clubs on the fixture backend: a club store (FixtureClubRest) holding the
// world player's club as his sync describes it, with its twelve members (its owner as president,
// the player among them) and a few other clubs of each kind a search can meet: open, invite only,
// closed, in another location and division. The club paths answer from that store as the backend
// would (the member lists, a club by id, the search, join and leave), and the world's sync carries
// the player's club as the store holds it once he has left it or joined another. His clubs inbox
// holds his president's message to the club and an invitation from the first other club:
// accepting it (once he has left his club) makes him a member there, declining drops it.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubLeague.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureDebugClubs.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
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
    {"Apex Hunters", "APXHUNT1", "WORLD", 0, 1, 8, 3100},
    {"Late Brakers", "LTBRAKE7", "WORLD", 1, 2, 14, 6200},
    {"Slipstream Society", "SLPSOC42", "GB", 0, 0, 5, 900},
    {"Closed Garage", "CLGARAG3", "WORLD", 2, 1, 3, 700},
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
    auto inbox = std::make_shared<FixtureClubLeague>();
    const std::string quarnId = Text(user, "quarnId");
    FixtureClubLeague::Message& note = inbox->AddMessage(quarnId, 0, 3600, 6 * 86400);
    note.clubId = clubId;
    note.clubName = own.name;
    note.senderId = Text(club, "ownerId");
    note.senderName = "Dana Rusk";
    note.senderRole = 3;
    note.region = "GB";  // the world's data centre: his profile's stats are asked there
    note.title = "Race night";
    note.text = "Everyone on the grid at eight: the league needs our points.";
    FixtureClubLeague::Message& invite = inbox->AddMessage(quarnId, 1, 1800, 6 * 86400);
    invite.clubId = "7a1e0c10-0000-4000-8000-000000000001";
    invite.clubName = kOtherClubs[0].name;
    invite.senderId = "7a1e0c11-0000-4000-8000-000000000001";
    invite.senderName = std::string(kOtherClubs[0].name) + " racer 1";
    invite.senderRole = 3;
    invite.region = "GB";
    worldClubs = WorldClubs{store, quarnId, clubId, own.clubDivision, inbox, Text(user, "socialName"), false, {}, 0};
}

// The inbox paths of the world player: his messages, and his answers to an invitation (accepted
// by a player in no club, who then joins the inviting club; refused while he is still in one).
std::optional<FixtureGame::Reply> FixtureGame::WorldClubInboxAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldClubs || !worldClubs->inbox) return std::nullopt;
    FixtureClubLeague& inbox = *worldClubs->inbox;
    if (path == "api/game/clubs/inbox") {
        int64_t balance = 0;
        const auto reply = inbox.Answer("GET", path, worldClubs->quarnId, body, balance);
        if (!reply) return std::nullopt;
        return Reply{reply->status, reply->body.dump()};
    }
    // A clubmate's gift: its payout goes into the wallet the world's other answers keep, and the
    // reply carries the profile with it, as the game server's does.
    if (path == "api/game/pitpass/claimactivationgift") {
        int64_t balance = worldCrates ? worldCrates->user.value("softCurrency", int64_t{0}) : 0;
        const auto reply = inbox.Answer("POST", path, worldClubs->quarnId, body, balance);
        if (!reply) return std::nullopt;
        if (reply->status != 200) return Reply{reply->status, reply->body.dump()};
        nlohmann::ordered_json answer = reply->body;
        if (worldCrates) {
            worldCrates->user["softCurrency"] = balance;
            answer["user"] = worldCrates->user;
        }
        return Reply{200, answer.dump()};
    }
    if (path != "api/game/clubs/acceptinvite" && path != "api/game/clubs/declineinvite") return std::nullopt;
    const std::string messageId = body.is_object() && body.contains("messageId") && body["messageId"].is_string()
                                      ? body["messageId"].get<std::string>() : std::string();
    std::lock_guard lock(inbox.mutex);
    auto& messages = inbox.inbox[worldClubs->quarnId];
    const auto message = std::find_if(messages.begin(), messages.end(), [&](const FixtureClubLeague::Message& m) {
        return m.messageId == messageId && m.type == 1;
    });
    if (message == messages.end()) return Reply{200, R"({"clubInviteStatus":4})"};  // no longer exists
    if (path == "api/game/clubs/acceptinvite") {
        if (worldClubs->store->ClubOf(worldClubs->quarnId)) return Reply{200, R"({"clubInviteStatus":3})"};
        worldClubs->store->AddMember(message->clubId, FixtureClubRest::Member{FixtureClubRest::MemberId(worldClubs->quarnId),
                                                                             worldClubs->playerName, 0, 0, true});
    }
    messages.erase(message);
    return Reply{200, R"({"clubInviteStatus":0})"};
}

namespace {

// A moment of the world's clock (seconds) as the chat's replies write it.
std::string WorldChatIso(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::optional<FixtureGame::Reply> FixtureGame::WorldClubAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldClubs) return std::nullopt;
    // The chat's rules: their localisation key, and their acceptance, which answers with the
    // player's chat data accepted now (his sync says so from then on).
    if (path == "api/game/chat/termsandconditions") return Reply{200, nlohmann::ordered_json{{"termsAndConditions", kFixtureChatRulesKey}}.dump()};
    if (path == "api/game/chat/accepttermsandconditions") {
        worldClubs->chatRulesUnaccepted = false;
        const nlohmann::ordered_json chat = {{"quarnId", worldClubs->quarnId},
                                             {"appId", "pitlune"},
                                             {"rulesAccepted", WorldChatIso(clock ? clock() : std::time(nullptr))},
                                             {"blocked", "2000-01-01T00:00:00Z"},
                                             {"numChatBans", 0},
                                             {"gameWideMessageIds", nlohmann::ordered_json::array()},
                                             {"mutedPlayers", nlohmann::ordered_json::array()},
                                             {"lastMessageSeen", "00000000-0000-0000-0000-000000000000"}};
        return Reply{200, nlohmann::ordered_json{{"clubChatPlayerData", chat}}.dump()};
    }
    // A club's report: taken for a club of the store (the reply names it and how often it was
    // reported), refused with result 1 for an id the store does not hold.
    if (path == "api/game/clubs/report") {
        const std::string club = body.is_object() && body.contains("clubId") && body["clubId"].is_string() ? body["clubId"].get<std::string>() : std::string();
        if (club.empty() || !worldClubs->store->ClubById(club)) return Reply{200, nlohmann::ordered_json{{"result", 1}, {"timesReported", 0}}.dump()};
        if (worldClubs->clubReportResult != 0)
            return Reply{200, nlohmann::ordered_json{{"result", worldClubs->clubReportResult}, {"clubId", club}, {"timesReported", 0}}.dump()};
        const int times = ++worldClubs->clubReports[club];
        return Reply{200, nlohmann::ordered_json{{"result", 0}, {"clubId", club}, {"timesReported", times}}.dump()};
    }
    if (auto inbox = WorldClubInboxAnswer(path, body)) return inbox;
    if (!FixtureClubRest::Serves(path)) return std::nullopt;
    if (clock) worldClubs->store->SetNowMs(clock() * 1000);
    auto answer = worldClubs->store->Handle(path, body, worldClubs->quarnId);
    if (!answer) return std::nullopt;
    return Reply{answer->status, answer->body.dump()};
}

void FixtureBackend::SetWorldClubDivision(int division) {
    std::lock_guard lock(m_mutex);
    if (m_game.worldClubs) m_game.worldClubs->store->SetClubDivision(m_game.worldClubs->clubId, division);
}

std::shared_ptr<FixtureClubRest> FixtureBackend::WorldClubStore(std::string& quarnId) const {
    std::lock_guard lock(m_mutex);
    if (!m_game.worldClubs) return nullptr;
    quarnId = m_game.worldClubs->quarnId;
    return m_game.worldClubs->store;
}

void FixtureBackend::OpenWorldClubs() { SetWorldPlayerClubRole(2); }

void FixtureBackend::UseWorldChatRulesUnaccepted() {
    std::lock_guard lock(m_mutex);
    if (m_game.worldClubs) m_game.worldClubs->chatRulesUnaccepted = true;
}

void FixtureBackend::SetWorldClubReportResult(int result) {
    std::lock_guard lock(m_mutex);
    if (m_game.worldClubs) m_game.worldClubs->clubReportResult = result;
}

void FixtureBackend::SetWorldPlayerClubRole(int role) {
    std::lock_guard lock(m_mutex);
    if (!m_game.worldClubs) return;
    const FixtureGame::WorldClubs& world = *m_game.worldClubs;
    if (role == 3) {
        if (const std::optional<FixtureClubRest::Club> club = world.store->ClubById(world.clubId)) {
            for (const FixtureClubRest::Member& member : club->members) {
                if (member.role == 3) world.store->SetRole(member.quarnId, 2);
            }
        }
    }
    world.store->SetRole(world.quarnId, role);
}

std::string FixtureGame::WorldClubSync(std::string sync) const {
    if (!worldClubs) return sync;
    if (worldClubs->chatRulesUnaccepted) {
        // The earliest time there is: the rules never accepted (the chat's acceptance path
        // answers with the moment he accepts them).
        nlohmann::ordered_json chat = Parsed(FixtureBackend::TopLevelText(sync, "clubChatPlayerData").value_or("null"));
        if (chat.is_object()) {
            chat["rulesAccepted"] = "0001-01-01T00:00:00Z";
            sync = FixtureBackend::WithTopLevelValue(sync, "clubChatPlayerData", chat.dump());
        }
    }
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

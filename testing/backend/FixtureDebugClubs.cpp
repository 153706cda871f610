#include "testing/backend/FixtureDebugClubs.h"

#include "testing/backend/FixtureGame.h"
#include "pitlune_config/DebugTools.h"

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

bool IsGuidText(const nlohmann::json& value) {
    static const std::regex k_guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    return value.is_string() && std::regex_match(value.get<std::string>(), k_guid);
}

std::string Iso(int addSeconds) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + addSeconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

constexpr const char* k_emptyGuid = "00000000-0000-0000-0000-000000000000";
constexpr int k_day = 24 * 3600;

// The player's id as a GUID field holds it (fixture players made on first use have other ids).
std::string PlayerGuid(const std::string& quarnId) { return IsGuidText(quarnId) ? quarnId : k_emptyGuid; }

struct ClubsBook {
    struct PlayerState {
        std::set<std::string> registeredEvents;
        std::string lastEvent, lastClub;
        std::optional<std::string> rulesAccepted;
    };
    std::map<std::string, PlayerState> players;
};

#ifdef PITLUNE_DEBUG_TOOLS
// The tournament replies of the debug paths.
nlohmann::ordered_json Crate(const char* id) { return {{"itemGUID", id}, {"type", 6}, {"amount", 1}}; }

nlohmann::ordered_json Prize(const std::string& player, const std::string& event, int32_t index) {
    return {{"bucketId", k_emptyGuid},
            {"userId", player},
            {"eventId", event},
            {"finalScore", 1000},
            {"leaderboardPosition", index},
            {"numEntrants", 30},
            {"prizes", nlohmann::ordered_json::array({Crate(kFixtureTournamentPrizeCrates[index])})},
            {"contextLeaderboard", nullptr}};
}

nlohmann::ordered_json Tournament(const std::string& eventId) {
    return {{"id", eventId},
            {"version", 1},
            {"startDate", Iso(-k_day)},
            {"endDate", Iso(k_day)},
            {"name", "Fixture Club Tournament"},
            {"description", "The fixture's running tournament"},
            {"eventType", 0},
            {"state", 1},
            {"bucketSize", 30},
            {"minimumClubMembersRequired", 1},
            {"prizeDefinitions", nlohmann::ordered_json::array()}};
}

nlohmann::ordered_json Registration(const std::string& player, const std::string& eventId, const std::string& clubId,
                                    int32_t status) {
    nlohmann::ordered_json club = {{"location", "we"}, {"numMembers", 10},      {"eTag", ""},
                                   {"clubProperties", nullptr}, {"bucketId", k_emptyGuid}, {"clubId", clubId},
                                   {"score", 0},        {"region", "we"},       {"isFake", false},
                                   {"lastDelta", 0}};
    nlohmann::ordered_json member = {{"socialId", ""},   {"socialName", "Fixture Player"}, {"profileFrame", ""},
                                     {"pitPassProId", ""}, {"quarnId", player},          {"lastStorageSync", ""},
                                     {"bucketId", k_emptyGuid}, {"clubId", clubId},      {"score", 0},
                                     {"region", "we"},   {"isFake", false},               {"lastDelta", 0}};
    return {{"status", status},
            {"tournament", Tournament(eventId)},
            {"clubData",
             {{"quarnId", player}, {"eventId", eventId}, {"bucketId", k_emptyGuid}, {"entryDateTime", Iso(0)},
              {"region", "we"}, {"division", 0}}},
            {"bucketDivision", 0},
            {"clubLeaderboardEntries", nlohmann::ordered_json::array({club})},
            {"memberLeaderboardEntries", nlohmann::ordered_json::array({member})},
            {"globalLeaderboardEntries", nlohmann::ordered_json::array()},
            {"rankedGlobalLeaderboardEntry", nullptr}};
}
#endif

nlohmann::ordered_json ChatPlayerData(const std::string& player, const ClubsBook::PlayerState& state) {
    return {{"quarnId", player},
            {"appId", "pitlune"},
            {"rulesAccepted", state.rulesAccepted.value_or("2000-01-01T00:00:00Z")},
            {"blocked", "2000-01-01T00:00:00Z"},
            {"numChatBans", 0},
            {"gameWideMessageIds", nlohmann::ordered_json::array()},
            {"mutedPlayers", nlohmann::ordered_json::array()},
            {"lastMessageSeen", k_emptyGuid}};
}

#ifdef PITLUNE_DEBUG_TOOLS
FixtureGame::Reply BadRequest(const std::string& message) {
    return {400, nlohmann::ordered_json{{"message", message}}.dump()};
}

int64_t Index(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    return found != body.end() && found->is_number_integer() ? found->get<int64_t>() : -1;
}
#endif

}  // namespace

void FixtureGame::RegisterDebugClubRoutes() {
    auto book = std::make_shared<ClubsBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        using P = FixtureDebugClubPaths;
        const bool post = method == "POST";
#ifdef PITLUNE_DEBUG_TOOLS
        const bool debugPath = path == P::kRegister || path == P::kAddPendingResult;
#else
        const bool debugPath = false;
#endif
        const bool ours = (post && (debugPath || path == P::kChatAcceptTerms)) ||
                          (method == "GET" && (path == P::kChatAvailability || path == P::kChatTerms));
        if (!ours) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        auto& state = book->players[player.quarnId];
        const std::string playerId = PlayerGuid(player.quarnId);
        const nlohmann::json args = body.is_object() ? body : nlohmann::json::object();

#ifdef PITLUNE_DEBUG_TOOLS
        if (path == P::kRegister) {
            if (!args.contains("eventId") || !IsGuidText(args["eventId"]) || !args.contains("clubId") ||
                !IsGuidText(args["clubId"]))
                return BadRequest("eventId and clubId must be GUIDs.");
            const std::string eventId = args["eventId"], clubId = args["clubId"];
            const auto flag = args.find("bypassRegistrationCriteria");
            const bool bypass = flag != args.end() && flag->is_boolean() && flag->get<bool>();
            if (!bypass) return WithUser(player, {{"status", 7}});  // NotEnoughMembers
            const bool first = state.registeredEvents.insert(eventId).second;
            state.lastEvent = eventId;
            state.lastClub = clubId;
            return WithUser(player, Registration(playerId, eventId, clubId, first ? 1 : 5));
        }
        if (path == P::kAddPendingResult) {
            if (state.lastEvent.empty()) return BadRequest("The player is registered to no tournament.");
            const int64_t clubIndex = Index(args, "clubPrizeIndex"), memberIndex = Index(args, "memberPrizeIndex");
            const auto prizes = static_cast<int64_t>(std::size(kFixtureTournamentPrizeCrates));
            if (clubIndex < 0 || clubIndex >= prizes || memberIndex < 0 || memberIndex >= prizes)
                return BadRequest("Prize index out of range.");
            nlohmann::ordered_json result = {
                {"bucketId", k_emptyGuid},  {"quarnId", playerId},       {"eventId", state.lastEvent},
                {"clubId", state.lastClub}, {"eventName", "Fixture Club Tournament"},
                {"eventStartDate", Iso(-2 * k_day)}, {"eventEndDate", Iso(-k_day)}, {"index", 0},
                {"division", 0}, {"bucketCount", 30}, {"clubReputation", 1000}, {"clubRank", 0},
                {"clubPrize", Prize(playerId, state.lastEvent, static_cast<int32_t>(clubIndex))},
                {"memberReputation", 200}, {"memberRank", 0},
                {"memberPrize", Prize(playerId, state.lastEvent, static_cast<int32_t>(memberIndex))},
                {"globalRank", 0}, {"isFake", false}};
            return WithUser(player, {{"pendingUserResult", result}});
        }
#endif
        if (path == P::kChatAvailability) {
            return WithUser(player, {{"chatAvailable", true},
                                     {"clubChatPlayerData", ChatPlayerData(playerId, state)},
                                     {"termsAndConditionsLastUpdated", kFixtureChatRulesUpdated},
                                     {"maxMessageLength", kFixtureChatMaxMessageLength}});
        }
        if (path == P::kChatTerms) return WithUser(player, {{"termsAndConditions", kFixtureChatRulesKey}});
        state.rulesAccepted = Iso(0);  // the rules accepted
        return WithUser(player, {{"clubChatPlayerData", ChatPlayerData(playerId, state)}});
    });
}

}  // namespace pitlune::testing

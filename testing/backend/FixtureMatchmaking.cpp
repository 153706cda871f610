// The fixture backend's race side: matchmaking that allocates a race on the race server's
// host, the host's reports on the service paths, and round-ups that tell what those reports
// said (the match, its winnings).

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"
#include "testing/backend/FixtureWorldTournament.h"

namespace pitlune::testing {
namespace {

FixtureGame::Reply Error(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

bool IsMatchmakePath(const std::string& path) {
    return path == "api/game/matchmake" || path == "api/game/gpevent/matchmake" || path == "api/game/featureraces/matchmake";
}

// "match/<id>/service/api/game/<name>": the match id and the service path, or none.
std::optional<std::pair<std::string, std::string>> ServicePath(const std::string& path) {
    static const std::string prefix = "match/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    const std::size_t slash = path.find('/', prefix.size());
    if (slash == std::string::npos) return std::nullopt;
    std::string rest = path.substr(slash + 1);
    if (rest.rfind("service/api/game/", 0) != 0) return std::nullopt;
    return std::make_pair(path.substr(prefix.size(), slash - prefix.size()), rest);
}

}  // namespace

void FixtureGame::RegisterMatchmakingRoutes() {
    const std::size_t first = routes.size();
    // Matchmaking with a race server: the allocation's session, minus the scripted drops.
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json& body,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        if (!IsMatchmakePath(path) || !raceAllocator) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        // The race server is handed what the search asked for; a feature race's also the tier
        // it races (its challenges and the player's progress in them).
        const bool featureRace = path == "api/game/featureraces/matchmake";
        nlohmann::json handOff = body;
        // The player's flags as the server holds them: the race shows them, and draws a bot
        // rival's around the best.
        for (const auto& [key, field] : {std::pair{"playerFlags", "flags"}, std::pair{"playerHighestFlags", "bestEverFlags"}})
            if (player.user.contains(field) && player.user[field].is_number_integer()) handOff[key] = player.user[field].get<int32_t>();
        int32_t tier = -1;
        if (featureRace) {
            if (auto race = FeatureRaceHandOff(body, tier)) handOff["featureRace"] = std::move(*race);
        }
        const std::optional<RaceAllocation> race = raceAllocator(player.quarnId, path, handOff);
        if (!race) return Error(503, "No race server has room for the match.");
        ++player.matches;
        HostedMatch& match = m_hostedMatches[race->matchId] = HostedMatch{};
        match.quarnId = player.quarnId;
        match.featureRace = featureRace;
        if (featureRace) {
            match.featureRaceId = body.is_object() && body.contains("featureRaceId") && body["featureRaceId"].is_string()
                                      ? body["featureRaceId"].get<std::string>()
                                      : std::string();
            match.featureRaceTier = tier;
        }
        match.raceWeekend = path == "api/game/gpevent/matchmake";
        WorldRaceMatched(match, body);
        m_hostedPending[player.quarnId] = race->matchId;
        player.staleRoundupsLeft = staleRoundupCalls;
        nlohmann::ordered_json reply;
        reply["key"] = race->key;
        reply["playerId"] = race->playerId;
        reply["sessionId"] = race->sessionId;
        reply["serviceId"] = race->serviceId;
        reply["host"] = race->host;
        reply["port"] = race->port;
        for (const std::string& member : droppedMatchmakeMembers) reply.erase(member);
        return WithUser(player, std::move(reply));
    });
    // The race host's reports: the service token or 401; an end of match records the result.
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json& body,
                            const nlohmann::json&) -> std::optional<Reply> {
        const auto service = ServicePath(path);
        if (!service) return std::nullopt;
        if (bearer != serviceToken) return Error(401, "The race service's token is not valid.");
        auto match = m_hostedMatches.find(service->first);
        if (match == m_hostedMatches.end()) return Error(404, "No such match.");
        recordedMatches.push_back({service->first, match->second.quarnId, service->second, body});
        const bool ends = service->second.rfind("service/api/game/endmatch", 0) == 0 ||
                          service->second == "service/api/game/forfeitmatch";
        if (ends && !match->second.reported) {
            match->second.reported = true;
            // The player is team 0: winner index 0 (or a rival's forfeit) is the player's win.
            const int winner = body.is_object() && body.contains("winnerIndex") && body["winnerIndex"].is_number_integer()
                                   ? body["winnerIndex"].get<int>()
                                   : -1;
            match->second.playerWon = service->second == "service/api/game/forfeitmatch"
                                          ? body.value("forfeitIndex", 0) != 0
                                          : winner == 0;
            Player& player = players.at(match->second.quarnId);
            if (match->second.playerWon && !WorldRaces()) {
                const int64_t soft = player.user.contains("softCurrency") && player.user["softCurrency"].is_number_integer()
                                         ? player.user["softCurrency"].get<int64_t>()
                                         : 0;
                player.user["softCurrency"] = soft + kRaceWinSoftCurrency;
            }
        }
        WorldRaceReported(service->first, match->second, service->second, body);
        return Reply{200, "{}"};
    });
    // The feature race claim: nothing (no "rewards": the phone asks again) until the player's
    // latest feature race was reported and the unready claims are used up; then its crate once.
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json& body,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        if (path != "api/game/featureraces/claimrewards" || featureRaceCrateId.empty()) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        featureRaceClaims.push_back(body);
        HostedMatch* race = nullptr;
        for (auto& [id, match] : m_hostedMatches) {
            if (match.quarnId == player.quarnId && match.featureRace && match.reported && !match.rewardsClaimed) race = &match;
        }
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        if (race == nullptr || featureRaceUnreadyClaims > 0) {
            if (race != nullptr) --featureRaceUnreadyClaims;
            return WithUser(player, std::move(reply));
        }
        race->rewardsClaimed = true;
        nlohmann::ordered_json coins{{"itemGUID", nullptr}, {"type", 0}, {"amount", featureRaceCrateCoins}, {"displayIcon", nullptr}};
        reply["rewards"] = nlohmann::ordered_json::array();
        reply["crateRewards"] = nlohmann::ordered_json::array(
            {{{"crateId", featureRaceCrateId}, {"rewards", nlohmann::ordered_json::array({coins})}, {"rareCardCount", 0}, {"epicCardCount", 0}}});
        const int64_t soft = player.user.contains("softCurrency") && player.user["softCurrency"].is_number_integer()
                                 ? player.user["softCurrency"].get<int64_t>()
                                 : 0;
        player.user["softCurrency"] = soft + featureRaceCrateCoins;
        return WithUser(player, std::move(reply));
    });
    // The claim of every pending feature race reward: the fixture keeps none pending (a race's
    // rewards wait for that race's own claim), so it answers empty lists, which end the claim.
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json&,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        if (path != "api/game/featureraces/claimallpendingrewards" || featureRaceCrateId.empty()) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        nlohmann::ordered_json reply{{"rewards", nlohmann::ordered_json::array()}, {"crateRewards", nlohmann::ordered_json::array()}};
        return WithUser(player, std::move(reply));
    });
    // The round-up of a hosted match: the previous match id until its report arrived (and the
    // scripted stale answers are used up), then the match with the balances it left.
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json&,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        if (path != "api/game/raceroundup_v2") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        const auto pending = m_hostedPending.find(player.quarnId);
        if (pending == m_hostedPending.end()) return std::nullopt;
        const HostedMatch& match = m_hostedMatches.at(pending->second);
        std::optional<bool> reportedWon;
        if (match.reported && player.staleRoundupsLeft > 0) {
            --player.staleRoundupsLeft;
        } else if (match.reported) {
            reportedWon = match.playerWon;
            player.lastMatchId = pending->second;
            player.lastMatchRaceWeekend = match.raceWeekend;
            m_hostedPending.erase(pending);
        }
        nlohmann::ordered_json body;
        body["lastMatchId"] = player.lastMatchId;
        // The fixture's own pit pass rides along with the game side; a world whose other replies
        // stand as stored keeps the pass its sync gave, which the fixture's would not match.
        if (roundupPitPass && enabled) body["pitPass"] = roundupPitPass(player, reportedWon);
        WorldPitPassRoundup(body, player, reportedWon);
        if (reportedWon) WorldSprintRaced(*reportedWon);
        WorldLegendsRoundup(body, reportedWon);
        WorldRoundup(body);
        WorldSprintRoundup(body);
        // A reported race earns the player's club reputation in the tournament he is entered in.
        if (reportedWon && worldTournament && worldTournament->entered) body["clubRep"] = kWorldTournamentRaceClubRep;
        return RoundupReply(player, std::move(body));
    });
    matchmakingRoutes.assign(routes.begin() + static_cast<std::ptrdiff_t>(first), routes.end());
}

void FixtureBackend::SetRaceAllocator(decltype(FixtureGame::raceAllocator) allocator) {
    std::lock_guard lock(m_mutex);
    m_game.raceAllocator = std::move(allocator);
}

void FixtureBackend::DropMatchmakeMembers(std::set<std::string> members) {
    std::lock_guard lock(m_mutex);
    m_game.droppedMatchmakeMembers = std::move(members);
}

void FixtureBackend::SetFeatureRaceRewards(std::string crateId, int64_t coins, int unreadyClaims) {
    std::lock_guard lock(m_mutex);
    m_game.featureRaceCrateId = std::move(crateId);
    m_game.featureRaceCrateCoins = coins;
    m_game.featureRaceUnreadyClaims = unreadyClaims;
}

void FixtureBackend::SetSprintPrizeCrate(std::string crateId, int64_t coins) {
    std::lock_guard lock(m_mutex);
    m_game.sprintPrizeCrateId = std::move(crateId);
    m_game.sprintPrizeCrateCoins = coins;
}

void FixtureBackend::SetSprintStepCrates(std::vector<std::string> crateIds) {
    std::lock_guard lock(m_mutex);
    m_game.sprintStepCrateIds = std::move(crateIds);
}

std::vector<nlohmann::json> FixtureBackend::FeatureRaceClaims() const {
    std::lock_guard lock(m_mutex);
    return m_game.featureRaceClaims;
}

std::string FixtureBackend::ServiceToken() const {
    std::lock_guard lock(m_mutex);
    return m_game.serviceToken;
}

std::vector<FixtureGame::RecordedMatch> FixtureBackend::RecordedMatches() const {
    std::lock_guard lock(m_mutex);
    return m_game.recordedMatches;
}

}  // namespace pitlune::testing

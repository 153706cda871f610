/*
 * Answers debug requests for seasons, progression statistics, grand prix events, medals, profile
 * frames and the pit pass. One handler first drops foreign requests, then finds the player and
 * that player's entry in a book kept between requests, and tests the paths one after another.
 * Statistics and the profile frame are written to the player's user JSON, while the testing season
 * and the pass's points and bonus bank stay in the book. Some branches still return no value after
 * the first filter, which leaves the request unanswered here.
 */
#include "testing/backend/FixtureDebugProgression.h"

#include "testing/backend/FixtureGame.h"
#include "pitlune_config/DebugTools.h"

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Served only in builds with the debug tools: the shipped client's embedded backend has no debug paths.
#ifdef PITLUNE_DEBUG_TOOLS

namespace pitlune::testing {
namespace {

// Empty parts at the front or in the middle are kept, so a leading slash would shift each index by
// one; a trailing slash adds nothing. The path debug/api/game/gpevent/5/MON gives six parts, with
// the season at index 4 and the theme at 5.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) out.push_back(part);
    return out;
}

// A body that is not an object, a missing key and a value that is not an integer all give the
// fallback; 2.5 counts as not an integer.
int64_t Int(const nlohmann::json& body, const char* key, int64_t fallback = 0) {
    auto found = body.is_object() ? body.find(key) : body.end();
    return body.is_object() && found != body.end() && found->is_number_integer() ? found->get<int64_t>() : fallback;
}

std::string DebugProgressionText(const nlohmann::json& body, const char* key) {
    auto found = body.is_object() ? body.find(key) : body.end();
    return body.is_object() && found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool IsProgressionStat(const std::string& key) {
    // The last test matches a prefix, since rfind from position 0 can only find the text at the
    // start: seriesFlags2 passes, oldseriesFlags does not.
    return key == "season" || key == "currentDivision" || key == "currentSeries" || key.rfind("seriesFlags", 0) == 0;
}

// What the debug paths changed for one player.
struct ProgressionBook {
    struct PlayerState {
        // Stays true after the first override request, even one that clears the season, so
        // refreshseason goes on answering this player from here.
        bool seasonTouched = false;
        // Empty means that kFixtureServerSeason applies.
        std::optional<int32_t> seasonOverride;
        int64_t racesCompleted = 0, racesWon = 0;
        int64_t passPoints = 0, bonusBank = 0;
    };
    std::map<std::string, PlayerState> players;
};

// The id is echoed from the request. Points and bank are held once per player and not per pass, so
// another id shows the same numbers.
nlohmann::ordered_json PassData(const std::string& passId, const ProgressionBook::PlayerState& s) {
    return {{"passId", passId}, {"currentPoints", s.passPoints}, {"bonusBankHardCurrencyAmount", s.bonusBank}};
}

}  // namespace

void FixtureGame::RegisterDebugProgressionRoutes() {
    // Copies of the handler share this one book through the pointer, so a change made by one
    // request is seen by the next. Each registration starts with an empty book.
    auto book = std::make_shared<ProgressionBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const auto s = Segments(path);
        // The size test stands before the indexing because a shorter path has no fourth part. The
        // second part is not compared.
        const bool gpLookUp = method == "GET" && s.size() >= 5 && s[0] == "debug" && s[2] == "game" &&
                              (s[3] == "gpevent" || s[3] == "gpevents");
        // Past this line a request is either a look-up, which does not read the body, or a POST
        // whose body is an object, so the branches below can call find on it directly.
        if (!gpLookUp && (method != "POST" || !body.is_object())) return std::nullopt;
        // The pit pass test searches anywhere in the path and lets through more than the branches
        // below answer; the last branch turns the rest away.
        const bool ours = gpLookUp || path == "debug/api/user/seasonoverride" || path == "api/game/refreshseason" ||
                          path == "debug/api/user/updatestats" || path == "debug/api/user/setracescompleted" ||
                          path == "debug/api/user/setraceswon" || path == "debug/api/game/addmedal" ||
                          path == "debug/api/user/setuserprofileframe" || path.find("pitpass/") != std::string::npos;
        if (!ours) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        // The first request of a player creates an entry with the defaults.
        auto& state = book->players[player.quarnId];
        const auto season = [&] { return state.seasonOverride.value_or(kFixtureServerSeason); };

        if (path == "debug/api/user/seasonoverride") {
            state.seasonTouched = true;
            // A season that is missing, null or not an integer clears the override and is not
            // refused: sending 4 is answered with 4, sending null after that with 6.
            const auto found = body.find("season");
            state.seasonOverride = found != body.end() && found->is_number_integer()
                                       ? std::optional<int32_t>(found->get<int32_t>())
                                       : std::nullopt;
            return WithUser(player, {{"season", season()}});
        }
        // The sample reply serves everyone else; a player who set a testing season gets it back.
        if (path == "api/game/refreshseason") {
            if (!state.seasonTouched) return std::nullopt;
            return WithUser(player, {{"season", season()}, {"results", nlohmann::ordered_json::object()}});
        }
        if (path == "debug/api/user/updatestats") {
            const auto stats = body.find("stats");
            const auto deltas = body.find("deltas");
            // A malformed body is passed on, not refused here; the economy debug handler has a 400
            // for it on the same path.
            if (stats == body.end() || deltas == body.end() || !stats->is_array() || !deltas->is_array() ||
                stats->size() != deltas->size())
                return std::nullopt;
            // One name outside the progression set hands over the whole request, not just that
            // entry, so a body with season and racesWon is not served here. The check runs before
            // any write, so nothing has been added when the request moves on.
            for (const auto& key : *stats)
                if (!key.is_string() || !IsProgressionStat(key.get<std::string>())) return std::nullopt;
            for (size_t i = 0; i < stats->size(); ++i) {
                const std::string key = (*stats)[i].get<std::string>();
                // A held value that is missing or not an integer counts as 0 and is replaced. With
                // currentDivision at 3, a delta of -1 leaves 2.
                const int64_t held = player.user.contains(key) && player.user[key].is_number_integer() ? player.user[key].get<int64_t>() : 0;
                player.user[key] = held + (*deltas)[i].get<int64_t>();
            }
            return WithUser(player, nlohmann::ordered_json::object());
        }
        if (path == "debug/api/user/setracescompleted") {
            state.racesCompleted = Int(body, "racesCompleted");
            return WithUser(player, nlohmann::ordered_json::object());
        }
        if (path == "debug/api/user/setraceswon") {
            state.racesWon = Int(body, "racesWon");
            return WithUser(player, nlohmann::ordered_json::object());
        }
        if (path == "debug/api/user/setuserprofileframe") {
            player.user["profileFrame"] = DebugProgressionText(body, "profileFrame");
            return WithUser(player, {{"profileFrame", DebugProgressionText(body, "profileFrame")}});
        }
        if (path == "debug/api/game/addmedal") {
            // Built for the answer alone and stored nowhere. Fields missing from the body come out
            // as 0 or empty text, and the date is constant, so equal requests give equal medals.
            nlohmann::ordered_json medal = {{"grandPrixId", DebugProgressionText(body, "grandPrixId")}, {"season", Int(body, "season")},
                                            {"difficulty", Int(body, "difficulty")},   {"tier", Int(body, "tier")},
                                            {"icon", DebugProgressionText(body, "icon")},              {"dateAwarded", "2024-05-01T12:00:00Z"}};
            return WithUser(player, {{"medal", medal}});
        }
        if (gpLookUp) {
            // The part after recent must be there but is not read: whatever it says, the answer is
            // the whole table.
            if (s[3] == "gpevents" && s.size() == 6 && s[4] == "recent") {
                nlohmann::ordered_json events = nlohmann::ordered_json::array();
                for (const auto& e : kFixtureGpEvents) events.push_back({{"id", e.id}, {"name", e.name}, {"theme", e.theme}});
                return WithUser(player, {{"events", events}});
            }
            if (s[3] != "gpevent") return std::nullopt;
            if (s.size() == 6) {  // by season and theme
                // The season is compared as text, so 5 and SPA find the second row while 05 finds
                // none.
                for (const auto& e : kFixtureGpEvents)
                    if (std::to_string(e.season) == s[4] && s[5] == e.theme) return WithUser(player, {{"id", e.id}});
                // A season and theme without an event, such as 4 and SPA, still get a normal
                // answer, unlike an unknown id below, which gets 404.
                return WithUser(player, {{"id", "00000000-0000-0000-0000-000000000000"}});
            }
            if (s.size() == 5) {  // by id
                for (const auto& e : kFixtureGpEvents)
                    if (s[4] == e.id) return WithUser(player, {{"name", e.name}, {"theme", e.theme}});
                return Reply{404, nlohmann::ordered_json{{"message", "No such grand prix event."}}.dump()};
            }
            return std::nullopt;
        }
        // The pit pass's debug paths and its prize claim, on the pass the body names.
        const std::string passId = DebugProgressionText(body, "pitPassId");
        if (path == "debug/api/game/pitpass/addtrophies") {
            // Trophies add up over requests: 30 and then 20 leave 50 points, while the second
            // answer reports 20 awarded. A missing number adds 0.
            const int64_t trophies = Int(body, "trophies");
            state.passPoints += trophies;
            return WithUser(player, {{"pitPassPlayerData", PassData(passId, state)}, {"trophiesAwarded", trophies}});
        }
        // Only ever raises the points: 30 become 45, 60 stay 60.
        if (path == "debug/api/user/pitpass/unlockallmilestones") state.passPoints = std::max<int64_t>(state.passPoints, 45);
        else if (path == "debug/api/user/pitpass/fillbonusbank") state.bonusBank = 100;
        else if (path == "debug/api/user/pitpass/emptybonusbank") state.bonusBank = 0;
        else if (path != "debug/api/game/clubs/pitpass/gifts/clearclaimed" && path != "debug/api/game/clubs/pitpass/gifts/clear")
            return std::nullopt;  // the claim and the rest: the economy samples
        // The two gift clearing paths arrive here without having changed anything and get the pass
        // data as it stands.
        return WithUser(player, {{"pitPassPlayerData", PassData(passId, state)}});
    });
}

}  // namespace pitlune::testing

#endif  // PITLUNE_DEBUG_TOOLS

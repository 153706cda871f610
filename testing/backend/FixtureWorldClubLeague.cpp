// The coherent world's club league: the game side's league store (FixtureClubLeague) filled with
// the world's clubs, answering the league paths for the world player while the game side is off.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubLeague.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureGame.h"

#include <chrono>

namespace pitlune::testing {

namespace {

int64_t WallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The bucket's scores: the player's club second of five in the running exhibition, first of
// five in the ended one.
constexpr int64_t kRunningScores[] = {5400, 4100, 2600, 1800};  // the other clubs, best first
constexpr int64_t kOwnRunningScore = 4800;
constexpr int64_t kEndedScores[] = {3900, 3100, 1200, 800};
constexpr int64_t kOwnEndedScore = 4400;

}  // namespace

void FixtureBackend::UseWorldClubLeague(bool endedExhibition) {
    std::lock_guard lock(m_mutex);
    if (!m_game.worldClubs) return;
    const FixtureGame::WorldClubs& world = *m_game.worldClubs;
    auto league = std::make_shared<FixtureClubLeague>();
    // On the world's clock (its sync's server time), so that the running exhibition runs for the game.
    const std::function<int64_t()> clock = m_clock ? m_clock : std::function<int64_t()>(WallSeconds);
    const int64_t now = clock();
    league->nowSeconds = clock;
    league->playerClubs[world.quarnId] = world.clubId;
    const std::optional<FixtureClubRest::Club> own = world.store->ClubById(world.clubId);
    const int division = own ? own->clubDivision : world.sampleDivision;
    league->clubDivisions[world.clubId] = division;
    if (own) league->clubNames[world.clubId] = own->name;
    // The world's other clubs, by the ids the store gave them.
    std::vector<std::string> others;
    for (int n = 1; n <= 4; ++n) {
        char id[40];
        std::snprintf(id, sizeof id, "7a1e0c10-0000-4000-8000-%012d", n);
        if (const std::optional<FixtureClubRest::Club> club = world.store->ClubById(id)) {
            others.push_back(club->clubId);
            league->clubNames[club->clubId] = club->name;
        }
    }
    const auto fill = [&](const std::string& exhibitionId, const int64_t* scores, int64_t ownScore) {
        const std::string bucket = exhibitionId + "-div" + std::to_string(division);
        FixtureClubLeague::Registration registration{bucket, division, false};
        league->registrations[exhibitionId][world.clubId] = registration;
        league->bucketScores[bucket][world.clubId] = ownScore;
        for (std::size_t i = 0; i < others.size(); ++i) {
            league->registrations[exhibitionId][others[i]] = registration;
            league->bucketScores[bucket][others[i]] = scores[i];
        }
    };
    if (endedExhibition) {
        league->exhibitions.push_back({"world-exhibition-3", 3, now - 8 * 86400, now - 3600, 20});
        fill("world-exhibition-3", kEndedScores, kOwnEndedScore);
    }
    league->exhibitions.push_back({"world-exhibition-4", 4, now - 1800, now + 3 * 86400, 20});
    fill("world-exhibition-4", kRunningScores, kOwnRunningScore);
    m_game.worldClubLeague = league;
}

std::optional<FixtureGame::Reply> FixtureGame::WorldClubLeagueAnswer(const std::string& method, const std::string& path,
                                                                     const nlohmann::json& body) {
    if (!worldClubLeague || !worldClubs) return std::nullopt;
    const bool ours = path == "api/game/clubs/player/sync" || path == "api/game/clubs/player/claimexhibitionresult" ||
                      path.rfind("api/game/clubleagues/", 0) == 0;
    if (!ours) return std::nullopt;
    int64_t balance = 0;
    const std::optional<FixtureClubLeague::Reply> answer = worldClubLeague->Answer(method, path, worldClubs->quarnId, body, balance);
    if (!answer) return std::nullopt;
    return Reply{answer->status, answer->body.dump()};
}

}  // namespace pitlune::testing

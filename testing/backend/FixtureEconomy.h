#pragma once
// The fixture backend's economy and progression routes: one checked-in sample reply per request
// path (testing/data/backend/economy, made by the economy sample generator), served as stored
// on any path the game side (FixtureGame.h) does not answer itself. A path that a feature makes
// stateful moves to the game side, which then answers it first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::testing {

struct EconomyRoute {
    // The path without its leading slash and query; "{}" stands for one path segment (an id).
    std::string_view path;
    std::string_view file;  // the sample's file name under testing/data/backend/economy
};

// Exact paths come before the patterns they would also match.
const std::vector<EconomyRoute>& EconomyRoutes();

// Whether the path (no leading slash, no query) matches the route's path.
bool MatchesEconomyRoute(std::string_view routePath, std::string_view path);

// The stored sample reply of an economy path, none for every other path.
std::optional<std::string> EconomySampleReply(std::string_view path);

// Whether the stored sample of an economy path stands for this request. The campaign
// completion's sample completes the one campaign it names: for another id the server has nothing
// to convert and answers without a completed campaign, so the heavy player's long list of ended
// campaigns does not become as many copies of that one conversion over his home screen.
bool EconomySampleStandsFor(std::string_view path, std::string_view body);

}  // namespace pitlune::testing

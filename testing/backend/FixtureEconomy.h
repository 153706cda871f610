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

// The refusal (a 400 body) the server gives a request its stored sample cannot stand for, none
// when the sample answers it. The campaign completion's sample completes the one campaign it
// names: another id is refused as the server refuses a campaign it does not hold, so the heavy
// player's long list of ended campaigns does not become as many copies of that one conversion.
std::optional<std::string> EconomySampleRefusal(std::string_view path, std::string_view body);

}  // namespace pitlune::testing

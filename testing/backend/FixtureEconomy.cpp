/*
 * Finds the stored JSON sample that answers an economy request. The path is compared with a route
 * table from top to bottom, one segment at a time, and the first match names the file that
 * FixtureBackend is asked for. A separate check reads the request body and tells whether the
 * sample fits a campaign completion; the reply look-up does not run it, so a caller that cares
 * must ask for both. The table is built once and is not changed afterwards.
 */
#include "testing/backend/FixtureEconomy.h"

#include "testing/backend/FixtureBackend.h"

#include <nlohmann/json.hpp>

namespace pitlune::testing {

const std::vector<EconomyRoute>& EconomyRoutes() {
    // Order matters, as the first match wins: querycratedropratesbyids has to stay above the
    // cratesdroprates pattern, which would otherwise take it for an id. The entries are views of
    // string literals, which last as long as the program; a view of a temporary string would
    // dangle.
    static const std::vector<EconomyRoute> routes = {
        {"api/game/upgradecard", "upgrade_card.json"},
        {"api/game/refreshtradeinoptions", "trade_in_options.json"},
        {"api/game/tradeinasset", "trade_in_asset.json"},
        {"api/game/storecontent", "store_content.json"},
        {"api/game/purchasestoreentry", "purchase_store_entry.json"},
        {"api/game/objectives/purchasestoreentry", "objectives_purchase_store_entry.json"},
        {"api/user/triggeroffer", "trigger_offer.json"},
        {"api/user/triggersystemicoffer", "trigger_systemic_offer.json"},
        {"api/game/currencyprice", "currency_price.json"},
        {"api/user/adprogress_v2", "ad_progress_wte.json"},
        {"api/user/adprogressboost_v2", "ad_progress_boost.json"},
        {"api/user/adprogresscratetimereduction_v2", "ad_progress_crate_time_reduction.json"},
        {"api/game/spingame_v2", "spin_game.json"},
        {"api/game/spingame/goldticket_v2", "gold_spin_ticket.json"},
        {"api/game/webstore/generatepreauthurl", "webstore_pre_auth_url.json"},
        {"api/game/paddock/hasunclaimedprizes", "webstore_has_unclaimed.json"},
        {"api/game/paddock/unclaimedprizes", "webstore_unclaimed.json"},
        {"api/game/paddock/prizeshistory", "webstore_prizes_history.json"},
        {"api/game/paddock/claimprize", "webstore_claim_prize.json"},
        {"api/game/unlockcrate", "unlock_crate.json"},
        {"api/game/opencrate", "open_crate.json"},
        {"api/game/openracecrate", "open_race_crate.json"},
        {"api/game/cratesdroprates/querycratedropratesbyids", "crate_drop_rates_page.json"},
        {"api/game/cratesdroprates/{}", "crate_drop_rate.json"},
        {"api/user/pitpass/sync", "pit_pass_sync.json"},
        {"api/game/pitpass/claimprize", "pit_pass_claim_prize.json"},
        {"api/game/pitpass/skip", "pit_pass_skip.json"},
        {"api/user/pitpass/bonusbank/claim", "pit_pass_bonus_bank_claim.json"},
        {"api/game/pitpass/finish", "pit_pass_finish.json"},
        {"api/game/dequeuecrate", "dequeue_crate.json"},
        {"api/game/seasonscore", "season_score.json"},
        {"api/game/refreshseason", "season_refresh.json"},
        {"api/game/league/weeklyleague/{}/{}", "weekly_league_leaderboard.json"},
        {"api/social/flagleaderboard_v2", "social_leaderboard.json"},
        {"api/game/league/register", "weekly_league_register.json"},
        {"api/game/league/pendingprizes", "weekly_league_pending_prizes.json"},
        {"api/game/claimeventprize", "weekly_league_claim_prize.json"},
        {"api/game/halloffame/{}/{}", "hall_of_fame.json"},
        {"api/game/objectives/campaigns/{}/objectivesdefinitions", "objectives_definitions.json"},
        {"api/game/objectives/campaigns/{}/checkobjectiveprogress", "objectives_progress.json"},
        {"api/game/objective/unlockobjective", "objective_unlock.json"},
        {"api/game/objective/claimobjective", "objective_claim.json"},
        {"api/game/objective/completecampaign", "campaign_complete.json"},
        {"api/game/objectives/storecontent", "objectives_store_content.json"},
    };
    return routes;
}

// Compares the first segment of both paths and cuts it off, round after round. The route
// api/game/halloffame/{}/{} matches api/game/halloffame/6/2 but not api/game/halloffame/6.
bool MatchesEconomyRoute(std::string_view routePath, std::string_view path) {
    while (!routePath.empty()) {
        const std::size_t routeCut = routePath.find('/');
        const std::size_t pathCut = path.find('/');
        // With no slash left the cut is npos, and substr then takes the whole rest, so the last
        // segment needs no case of its own.
        const std::string_view routeSegment = routePath.substr(0, routeCut);
        const std::string_view pathSegment = path.substr(0, pathCut);
        // A placeholder takes any text but an empty one, so api/game/cratesdroprates/ with nothing
        // behind the slash does not match. Fixed segments must be equal, case included.
        if (routeSegment == "{}" ? pathSegment.empty() : routeSegment != pathSegment) return false;
        // One path ending before the other is a mismatch. This also makes sure that both cuts are
        // real positions when they are used to shorten the paths below.
        if ((routeCut == std::string_view::npos) != (pathCut == std::string_view::npos)) return false;
        if (routeCut == std::string_view::npos) return true;
        routePath.remove_prefix(routeCut + 1);
        path.remove_prefix(pathCut + 1);
    }
    // Reached when the route is empty or ends in a slash; the path must then be used up as well.
    return path.empty();
}

std::optional<std::string> EconomySampleReply(std::string_view path) {
    for (const auto& route : EconomyRoutes()) {
        // No later route is tried after the first match, whatever SampleReply gives for its file.
        if (MatchesEconomyRoute(route.path, path)) return FixtureBackend::SampleReply("economy/" + std::string(route.file));
    }
    return std::nullopt;
}

bool EconomySampleStandsFor(std::string_view path, std::string_view body) {
    // Any other path gives true without a look at the table, so true does not mean that a sample
    // exists.
    if (path != "api/game/objective/completecampaign") return true;
    const auto sample = EconomySampleReply(path);
    // With exceptions switched off, text that is not JSON parses to a discarded value, which is
    // not an object. A broken sample or body therefore ends in false and does not throw.
    const nlohmann::json stored = sample ? nlohmann::json::parse(*sample, nullptr, false) : nlohmann::json();
    const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
    const nlohmann::json* named = stored.is_object() && stored.contains("completedCampaign") ? &stored["completedCampaign"] : nullptr;
    // The order of these tests matters: the request is indexed only after contains has found the
    // key, because operator[] on a constant JSON object must not be given a missing one. A sample
    // that completes one campaign gives false for a request naming another.
    const bool same = named != nullptr && named->is_object() && request.is_object() && request.contains("campaignId") &&
                      request["campaignId"].is_string() && named->value("campaignId", std::string()) == request["campaignId"].get<std::string>();
    return same;
}

}  // namespace pitlune::testing

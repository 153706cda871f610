/*
 * One route handler answers two POST paths, the creator-code check and the spin game, and leaves
 * other requests alone. A spin goes through fixed steps: pick what pays for it, roll the prize,
 * credit the coins, and report the tickets left after it. What a player has used is split between
 * the SpinBook, which the handler shares through its captured pointer, and the game's own player
 * record, which the store's grant route also writes. The helper that predicts rolls runs the same
 * roll function as the handler, so a test can work out a player's prizes beforehand.
 */
#include "testing/backend/FixtureSpinCreator.h"

#include "testing/backend/FixtureGame.h"

#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>

namespace pitlune::testing {
namespace {

FixtureGame::Reply SpinCreatorRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::string SpinCreatorText(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

struct SpinBook {
    struct Wheel {
        bool timedFreeUsed = false;
        int goldUsed = 0;
        // It moves on by one draw per paid spin on the sample wheel, so refused spins and
        // fixed-prize spins do not shift the sequence.
        std::mt19937 rolls{kFixtureSpinSeed};  // the sample wheel's rolls of this player
    };
    std::map<std::string, Wheel> players;  // quarn id -> spins used
};

// One slot by the shares (the generator's output reduced by hand, the same on every library).
int32_t RollSampleWheel(std::mt19937& generator) {
    const int32_t total = std::accumulate(std::begin(kFixtureSampleWheel), std::end(kFixtureSampleWheel), 0,
                                          [](int32_t sum, const FixtureSpinSlot& slot) { return sum + slot.shares; });
    // The shares sum to 136, so draw is 0 to 135. The loop takes off each slot's shares until it
    // goes below zero: 60 becomes 30, then 5, then -15, which gives slot 2 (30 coins).
    int32_t draw = static_cast<int32_t>(generator() % static_cast<uint32_t>(total));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFixtureSampleWheel)); ++i) {
        draw -= kFixtureSampleWheel[i].shares;
        if (draw < 0) return i;
    }
    // Not reached while draw starts below the total, as the shares then use it up inside the loop.
    return 0;
}

}  // namespace

std::vector<int32_t> FixtureSampleWheelRolls(int32_t count) {
    std::mt19937 generator{kFixtureSpinSeed};
    std::vector<int32_t> rolls;
    for (int32_t i = 0; i < count; ++i) rolls.push_back(RollSampleWheel(generator));
    return rolls;
}

void FixtureGame::RegisterSpinCreatorRoutes() {
    auto book = std::make_shared<SpinBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST" || !body.is_object()) return std::nullopt;
        if (path == "api/user/devad") {
            Player& player = PlayerOf(bearer, claims);
            // A missing or non-text code reads as empty and so gets the invalid result, 1.
            const std::string code = SpinCreatorText(body, "creatorCode");
            nlohmann::ordered_json reply = nlohmann::ordered_json::object();
            if (code == kFixtureValidCreatorCode) {
                reply["resultCode"] = 0;
            } else if (code == kFixtureDisabledCreatorCode) {
                reply["resultCode"] = 2;
            } else if (code != kFixtureNoVerdictCreatorCode) {
                reply["resultCode"] = 1;
            }
            return WithUser(player, std::move(reply));
        }
        if (path != "api/game/spingame_v2") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        SpinBook::Wheel& wheel = book->players[player.quarnId];
        auto count = [&](const char* key) {
            auto found = player.user.find(key);
            return found != player.user.end() && found->is_number_integer() ? found->get<int64_t>() : int64_t{0};
        };
        const std::string type = SpinCreatorText(body, "rollType");
        int freeTickets = player.purchased["freeTicket"];
        // Bought tickets are not lowered by a spin; what is left is bought minus used, so 3 bought
        // and 1 used leaves 2.
        const int goldTickets = player.purchased["goldTicket"] - wheel.goldUsed;
        const int64_t statTickets = sampleSpinWheel ? count("freeSpinTickets") : 0;
        if (type == "free") {
            if (!wheel.timedFreeUsed) {
                wheel.timedFreeUsed = true;
            } else if (freeTickets > 0) {
                // The local copy is lowered together with the stored count because the reply below
                // reports the copy.
                player.purchased["freeTicket"] = --freeTickets;
            } else if (statTickets > 0) {
                player.user["freeSpinTickets"] = statTickets - 1;
            } else {
                return SpinCreatorRefused(400, "No free spin available.");
            }
        } else if (type == "gold") {
            // Refusals come before the roll and the credit, so neither the generator nor the
            // balance moves.
            if (goldTickets <= 0) return SpinCreatorRefused(400, "No gold spin ticket.");
            ++wheel.goldUsed;
            ++player.purchased["goldTicketUsed"];  // the grant route reports the tickets left too
        } else {
            return SpinCreatorRefused(400, "Unknown roll type.");
        }
        const int64_t prize = sampleSpinWheel ? kFixtureSampleWheel[RollSampleWheel(wheel.rolls)].amount : kFixtureSpinPrizeCoins;
        player.user["softCurrency"] = count("softCurrency") + prize;
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["rewards"] = nlohmann::ordered_json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", prize}}});
        // The statistic is read again here, after a spin may have lowered it. A date long past
        // tells the client that the timed spin is due now.
        reply["spinnerInfo"] = {{"freeSpinTickets", freeTickets + (sampleSpinWheel ? count("freeSpinTickets") : 0)},
                                {"goldSpinTickets", player.purchased["goldTicket"] - wheel.goldUsed},
                                {"nextAvailableFreeSpinUse",
                                 wheel.timedFreeUsed ? std::string(kFixtureNextFreeSpin) : "2000-01-01T00:00:00Z"}};
        return WithUser(player, std::move(reply));
    });
}

}  // namespace pitlune::testing

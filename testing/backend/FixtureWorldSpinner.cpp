// The coherent world's spin game on the fixture backend: the content's spin game switched on with
// a wheel of twelve prizes per series, and the world player's spins paid from a fixed list
// (FixtureWorldSpinner.h), credited to the profile and deck the world's crate routes keep, so the
// sync after them (and a client booting again) reads them back.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"
#include "testing/backend/FixtureWorldSpinner.h"

#include <ctime>
#include <string_view>

namespace pitlune::testing {

namespace {

constexpr std::string_view kWorldSpinStandardCrate = "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f201";
constexpr int32_t kWorldSpinSeries = 12;

// A reward without an item carries null, not an empty text, as its itemGUID. This also covers a
// boost prize when the deck has no boost.
nlohmann::ordered_json WorldReward(std::string_view guid, int type, int64_t amount) {
    return {{"itemGUID", guid.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(std::string(guid))},
            {"type", type},
            {"amount", amount},
            {"displayIcon", nullptr}};
}

// The twelve prizes of every wheel, the first three the ones the world player's spins pay.
nlohmann::ordered_json WorldWheelSlots(const std::string& boostId) {
    // The shares of the twelve slots add up to 100, so each reads as a percentage: the crate has
    // 3, the 500 coins 20. They are only shown in the content; WorldSpinAnswer does not draw by
    // them.
    struct Slot {
        int shares;
        nlohmann::ordered_json reward;
    };
    // The first three rewards must match what WorldSpinAnswer pays, in type and amount, or a spin
    // would pay a prize that its wheel does not hold. The array is sized by the shared constant: a
    // thirteenth entry would not compile, while a missing one would leave an empty slot.
    const Slot slots[kWorldSpinWheelSlots] = {
        {3, WorldReward(kWorldSpinStandardCrate, 6, 1)}, {8, WorldReward("", 1, kWorldSpinCash)},
        {20, WorldReward("", 0, kWorldSpinCoins)},       {25, WorldReward("", 0, 250)},
        {12, WorldReward("", 0, 1000)},                   {6, WorldReward("", 0, 2500)},
        {4, WorldReward("", 0, 5000)},                    {5, WorldReward("", 1, 50)},
        {2, WorldReward("", 1, 100)},                     {6, WorldReward("", 24, 30)},
        {5, WorldReward(boostId, 2, 3)},                  {4, WorldReward("", 0, 1500)},
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Slot& slot : slots) list.push_back({{"rollChanceShares", slot.shares}, {"reward", slot.reward}});
    return list;
}

// The deck's first boost stands in for the boost prize, so the wheel names a card he has. An empty
// text means there is none.
std::string BoostOf(const nlohmann::ordered_json& deck) {
    if (!deck.contains("boosts") || !deck["boosts"].is_array() || deck["boosts"].empty()) return {};
    return deck["boosts"][0].value("cardId", std::string());
}

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

}  // namespace

// Needs the world's crate state first, since prizes are credited to its profile and deck; without
// it nothing is set. Each call starts again with the first prize, because the spin count belongs
// to the newly built state.
void FixtureGame::UseWorldSpinner(bool spent) {
    if (!worldCrates) return;
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    WorldSpinner spinner;
    const nlohmann::ordered_json info = sync.is_object() ? sync.value("spinnerInfo", nlohmann::ordered_json::object()) : nlohmann::ordered_json::object();
    spinner.freeTickets = info.value("freeSpinTickets", 0);
    spinner.goldTickets = info.value("goldSpinTickets", 0);
    spinner.nextFree = info.value("nextAvailableFreeSpinUse", std::string(kWorldSpinNextTimedSpin));
    spinner.nextGold = info.value("nextAvailableGoldSpinUse", std::string(kWorldSpinNextTimedSpin));
    // Both texts are ISO times: to the second they compare as the times do.
    const std::string now = sync.is_object() ? sync.value("serverTime", std::string()) : std::string();
    // Cutting at 19 characters drops the fraction and the Z. Uncut, 10:00:00.000Z would sort
    // before 10:00:00Z, because the dot comes before the Z, and a spin due at that very second
    // would look not yet due. Without a server time the text is empty and no spin is due.
    spinner.timedFreeDue = spinner.nextFree.substr(0, 19) <= now.substr(0, 19);
    if (spent) {
        const int64_t moment = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
        spinner.freeTickets = spinner.goldTickets = 0;
        // One day ahead of the fixture's clock, 86400 seconds, multiplied by 1000 because IsoText
        // is handed milliseconds.
        spinner.nextFree = spinner.nextGold = FixtureCrates::IsoText((moment + 86400) * 1000);
        spinner.timedFreeDue = false;
    }
    worldSpinner = std::move(spinner);
}

std::string FixtureGame::WorldSpinnerContent(std::string content) const {
    if (!worldSpinner || !worldCrates) return content;
    // One slot list is built and shared by all 24 wheels, so the free and the gold wheel of a
    // series differ in name and product, not in prizes.
    const nlohmann::ordered_json slots = WorldWheelSlots(BoostOf(worldCrates->deck));
    nlohmann::ordered_json wheels = nlohmann::ordered_json::array();
    for (int32_t series = 0; series < kWorldSpinSeries; ++series) {
        for (bool gold : {false, true}) {
            // Names count from 1 while the series field counts from 0: series 0 gets Spinner 1 and
            // Gold Spinner 1.
            wheels.push_back({{"name", std::string(gold ? "Gold Spinner " : "Spinner ") + std::to_string(series + 1)},
                              {"series", series},
                              {"iap", gold ? nlohmann::ordered_json("gold_spin") : nlohmann::ordered_json(nullptr)},
                              {"slots", slots}});
        }
    }
    content = FixtureBackend::WithTopLevelValue(content, "spinners", wheels.dump());
    const nlohmann::ordered_json parsed = Parsed(content);
    if (parsed.is_object() && parsed.contains("featureFlagsDatabase") && parsed["featureFlagsDatabase"].is_array()) {
        // The whole flag list is copied and written back with one default changed, so the other
        // flags keep their values and order.
        nlohmann::ordered_json flags = parsed["featureFlagsDatabase"];
        for (auto& flag : flags)
            if (flag.value("analyticsName", std::string()) == "SpinnersEnabled") flag["defaultValue"] = true;
        content = FixtureBackend::WithTopLevelValue(content, "featureFlagsDatabase", flags.dump());
    }
    return content;
}

// Sends the same four fields as a spin's reply, from the same state, so a client that syncs after
// a spin sees what the reply told it.
std::string FixtureGame::WorldSpinnerSync(std::string sync) const {
    if (!worldSpinner) return sync;
    const WorldSpinner& spinner = *worldSpinner;
    const nlohmann::ordered_json info = {{"freeSpinTickets", spinner.freeTickets},
                                         {"goldSpinTickets", spinner.goldTickets},
                                         {"nextAvailableFreeSpinUse", spinner.nextFree},
                                         {"nextAvailableGoldSpinUse", spinner.nextGold}};
    return FixtureBackend::WithTopLevelValue(sync, "spinnerInfo", info.dump());
}

// An empty result means the path is not the spin route. On that route, the spin is paid for first,
// then the prize is chosen by turn and credited, and the profile is copied into the reply last.
std::optional<FixtureGame::Reply> FixtureGame::WorldSpinAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldSpinner || !worldCrates || path != "api/game/spingame_v2") return std::nullopt;
    WorldSpinner& spinner = *worldSpinner;
    WorldCrates& world = *worldCrates;
    const auto refused = [](const std::string& message) { return Reply{400, nlohmann::ordered_json{{"message", message}}.dump()}; };
    // A missing or non-text roll type becomes an empty text and ends in the unknown roll type
    // refusal.
    const std::string type = body.is_object() && body.contains("rollType") && body["rollType"].is_string() ? body["rollType"].get<std::string>() : "";
    if (type == "free") {
        // The timed spin goes before the tickets. With it due and 2 tickets held, the first spin
        // leaves 2 tickets, the second 1 and the third 0, and a fourth is refused.
        if (spinner.timedFreeDue) {
            spinner.timedFreeDue = false;
            spinner.nextFree = kWorldSpinNextTimedSpin;
        } else if (spinner.freeTickets > 0) {
            --spinner.freeTickets;
        } else {
            return refused("No free spin available.");
        }
    } else if (type == "gold") {
        // Gold spins are paid by ticket alone: the next gold time is reported to the client but
        // does not grant a spin here.
        if (spinner.goldTickets <= 0) return refused("No gold spin ticket.");
        --spinner.goldTickets;
    } else {
        return refused("Unknown roll type.");
    }
    // Counted only after the spin was paid for, so a refused spin does not use up a prize. Free
    // and gold spins share the count: a free spin followed by a gold one pays the crate, then the
    // cash.
    const int32_t turn = spinner.spins++;
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    // A balance missing from the profile starts at 0, so the first credit creates it.
    const auto credit = [&world](const char* balance, int64_t amount) {
        world.user[balance] = world.user.value(balance, int64_t{0}) + amount;
    };
    if (turn == 0) {
        // The crate is opened by the server at once: its contents come with the reply.
        credit("softCurrency", kWorldSpinCrateCoins);
        nlohmann::ordered_json contents = nlohmann::ordered_json::array();
        contents.push_back(WorldReward("", 0, kWorldSpinCrateCoins));
        nlohmann::ordered_json cards = nlohmann::ordered_json::array();
        if (world.deck.contains("drivers") && world.deck["drivers"].is_array() && !world.deck["drivers"].empty()) {
            nlohmann::ordered_json& driver = world.deck["drivers"][0];
            // The amount is raised before the card is copied into the records, so the two lists
            // differ on purpose: for a card held 4 times, the reward says 1, the gain, and the
            // record says 5, the new total.
            driver["amount"] = driver.value("amount", 0) + 1;
            contents.push_back(WorldReward(driver.value("cardId", std::string()), 3, 1));
            cards.push_back(driver);
        }
        // The prize itself is the crate, as on the wheel's first slot; what was inside goes
        // separately into the crate rewards. With no driver in the deck the crate holds just the
        // coins.
        reply["rewards"] = nlohmann::ordered_json::array({WorldReward(kWorldSpinStandardCrate, 6, 1)});
        reply["crateRewards"] = nlohmann::ordered_json::array(
            {{{"crateId", std::string(kWorldSpinStandardCrate)}, {"rewards", contents}, {"rareCardCount", 0}, {"epicCardCount", 0}}});
        reply["cardRecords"] = std::move(cards);
    } else if (turn == 1) {
        credit("hardCurrency", kWorldSpinCash);
        reply["rewards"] = nlohmann::ordered_json::array({WorldReward("", 1, kWorldSpinCash)});
    } else {
        credit("softCurrency", kWorldSpinCoins);
        reply["rewards"] = nlohmann::ordered_json::array({WorldReward("", 0, kWorldSpinCoins)});
    }
    reply["spinnerInfo"] = {{"freeSpinTickets", spinner.freeTickets},
                            {"goldSpinTickets", spinner.goldTickets},
                            {"nextAvailableFreeSpinUse", spinner.nextFree},
                            {"nextAvailableGoldSpinUse", spinner.nextGold}};
    // Copied after the credit, so the balances in the reply already include the prize.
    reply["user"] = world.user;
    return Reply{200, reply.dump()};
}

}  // namespace pitlune::testing

/*
 * Drives the hall of fame model through its remote data source against a recording request
 * handler, so each reply or failure is delivered by hand, by the index of the call. A shared rig
 * turns the popup, error and season callbacks into counters and lists the tests read back. One
 * test covers how a wire level becomes a card level; the other walks between seasons 3 and 2, then
 * merges the fetched inventory with catalogue cards.
 */
#include "features/season/HallOfFame.h"
#include "features/season/tests/RecordingHandler.h"

#include <gtest/gtest.h>

#include <climits>

namespace pitlune {
namespace {

std::shared_ptr<CardRecordDTO> Card(std::string id, int32_t level, int32_t amount = 1) {
    auto c = std::make_shared<CardRecordDTO>();
    c->cardId = std::move(id);
    c->level = level;
    c->amount = amount;
    return c;
}

struct HallRig {
    // The callbacks capture this and the source gets the handler's address, so a rig must stay
    // where it was built.
    HallRig() {
        RemoteHallOfFameInventoryDataSource::Services s;
        s.openLoadingPopup = [this] { ++opened; };
        s.closeLoadingPopup = [this] { ++closed; };
        s.logError = [this](const std::string&, const std::string& m) { errors.push_back(m); };
        s.requestHandler = &handler;
        source = std::make_shared<RemoteHallOfFameInventoryDataSource>(s);
        model = std::make_unique<HallOfFameModel>("player-1", 3, source, [] { return 3; });
        model->SeasonChangedCallback = [this](bool prev, bool next) { seasons.emplace_back(prev, next); };
    }
    // Declared before source and model, and so destroyed after them: both hold pointers or
    // callbacks into these members.
    RecordingHandler handler;
    int opened = 0, closed = 0;
    std::vector<std::string> errors;
    std::vector<std::pair<bool, bool>> seasons;
    std::shared_ptr<RemoteHallOfFameInventoryDataSource> source;
    std::unique_ptr<HallOfFameModel> model;
};

TEST(HallOfFame, LevelsFromTheWire) {
    struct Case {
        int32_t wire;
        int32_t level;
    };
    // Wire levels count from zero, so 4 becomes 5. A negative level gives 1, and INT32_MAX stays
    // put, since adding one would overflow.
    for (const Case& c : std::vector<Case>{{0, 1}, {4, 5}, {-3, 1}, {INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(HallOfFameCard(*Card("x", c.wire)).Level, c.level) << c.wire;
    }
}

// Each season is fetched once per model; the season on show moves only on a delivered inventory.
TEST(HallOfFame, SeasonFetchedOnceAndMovedOnlyOnSuccess) {
    HallRig rig;
    auto& m = *rig.model;
    m.PreviousSeason();
    m.PreviousSeason();  // the same season, still out: not asked again
    ASSERT_EQ(rig.handler.calls.size(), 1u);
    EXPECT_EQ(rig.handler.Last().Url, "api/game/halloffame/player-1/2");
    EXPECT_EQ(rig.opened, 1);
    rig.handler.Fail(0, 500, "x");
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(m.CurrentSeason(), 3);
    EXPECT_EQ(rig.errors.back(), "Legacy loadout fetch for season 2 failed with error: 500 & message: x");

    m.PreviousSeason();  // a failed season may be asked again
    ASSERT_EQ(rig.handler.calls.size(), 2u);
    auto reply = std::make_shared<HallOfFameResponse>();
    reply->drivers = std::vector{Card("d1", 2), Card("d2", 0)};
    rig.handler.Succeed(1, reply);
    EXPECT_EQ(m.CurrentSeason(), 2);
    EXPECT_EQ(m.CurrentInventory().Drivers.size(), 2u);
    // The flags tell whether an earlier and a later season can be reached: both from season 2,
    // only the earlier from season 3.
    EXPECT_EQ(rig.seasons.back(), std::make_pair(true, true));

    m.NextSeason();  // season 3: fetched
    // An empty reply is still a delivered inventory, so the model moves to season 3.
    rig.handler.Succeed(2, std::make_shared<HallOfFameResponse>());
    EXPECT_EQ(rig.seasons.back(), std::make_pair(true, false));
    m.PreviousSeason();  // season 2 again: from the cache, no request
    EXPECT_EQ(rig.handler.calls.size(), 3u);
    EXPECT_EQ(m.CurrentSeason(), 2);

    // The catalogue's drivers: legendary first by power, then by series, rarity, power, priority.
    std::vector<HallOfFameCatalogueCard> legendary = {{"L2", 0, 0, 9.0f, 0, 0, 0}, {"L1", 0, 0, 5.0f, 0, 0, 0}};
    std::vector<HallOfFameCatalogueCard> others = {{"d2", 1, 0, 1.0f, 0, 6, 0}, {"d1", 0, 2, 1.0f, 0, 0, 0},
                                                   {"d3", 0, 1, 1.0f, 0, 0, 0}};
    const auto items = HallOfFameModel::DriversDataForSeason(legendary, others, m.CurrentInventory());
    std::vector<std::string> ids;
    for (const auto& i : items) ids.push_back(i.CardId());
    // L1 leads L2 because power ascends, 5 before 9. d3 and d1 share series 0 and go by rarity, 1
    // before 2; d2 is last for its series 1, despite rarity 0.
    EXPECT_EQ(ids, (std::vector<std::string>{"L1", "L2", "d3", "d1", "d2"}));
    EXPECT_EQ(items[3].ItemState, ItemState::Unlocked);
    EXPECT_EQ(items[3].Level, 3);
    EXPECT_EQ(items[4].ItemState, ItemState::Unlocked);
    EXPECT_EQ(items[4].Level, 1);  // the inventory's level, not the player's current 7
    // d3 is in the catalogue but not in the season's reply.
    EXPECT_EQ(items[2].ItemState, ItemState::Locked);
}

}  // namespace
}  // namespace pitlune

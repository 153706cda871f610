/*
 * Drives the debug crate and crate slot pages through a GUI harness. A test opens a section,
 * presses a button by its caption, then checks the drawn items, the recorded requests or the data
 * handed to the popup. The fixture loads one set of crate content into a manager and publishes it
 * through BackendAPI before either page starts, and both pages reach that same manager through
 * callbacks. A request gets its reply only when the test supplies one with Succeed, so a test
 * decides what the server said.
 */
#include "debug/race/collection/DebugCrates.h"

#include "backend/api/BackendAPI.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "debug/race/collection/testing/CrateWorld.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using testing::CrateGuid;
using testing::CrateDto;
using testing::CrateRecordDto;

// The GUID numbers encode the content: Standard series n is CrateGuid(n), Gold series n is
// CrateGuid(10 + n), and 20 to 22 are the single Free, Race and FTUE crates. The tests rely on
// these numbers and on the group sizes, eight Standard and seven Gold.
class DebugCratesTest : public ::testing::Test {
protected:
    DebugCratesTest() {
        base::WireRecordArray<CrateDTO> content = std::vector<std::shared_ptr<CrateDTO>>{};
        // Standard goes in from series 7 down to 0, so a page that kept insertion order would fail
        // the sorting test.
        for (int32_t series = 7; series >= 0; --series) content->push_back(CrateDto(CrateGuid(series), CrateType::Standard, series));
        for (int32_t series = 0; series < 7; ++series) content->push_back(CrateDto(CrateGuid(10 + series), CrateType::Gold, series));
        content->push_back(CrateDto(CrateGuid(20), CrateType::Free, 0));
        content->push_back(CrateDto(CrateGuid(21), CrateType::Race, 0));
        content->push_back(CrateDto(CrateGuid(22), CrateType::FTUE, 0));
        crateWorld.manager->SetDataFromServer(content);
        // The services receive a raw pointer to the manager that the fixture owns, and they are
        // set before the pages start.
        BackendAPIServices api;
        api.crates = crateWorld.manager.get();
        BackendAPI::SetServices(api);
        crates.Start();
        slots.Start();
    }
    // The destructor body runs before the members are destroyed, so BackendAPI drops its pointer
    // while the manager still exists and the next test does not inherit it.
    ~DebugCratesTest() override { BackendAPI::SetServices({}); }

    // The y of each "+S" button of the page, in drawing order.
    std::vector<std::pair<std::string, float>> AddButtons() const {
        std::vector<std::pair<std::string, float>> out;
        // rfind with position 0 can match only at the start, which makes it a prefix test: "+S3"
        // passes and "Add Gold" does not.
        for (const DebugGuiItem& item : harness.gui.Items()) {
            if (item.kind == "button" && item.caption.rfind("+S", 0) == 0) out.emplace_back(item.caption, item.rect.y);
        }
        return out;
    }

    // Order matters here: the pages below take harness.gui and callbacks that read crateWorld and
    // popups. Members are destroyed in reverse order, so the pages go first and never outlive what
    // they use.
    testing::PanelHarness harness;
    testing::CrateWorld crateWorld;
    std::vector<std::shared_ptr<UIOpenCratePopup::Data>> popups;
    // The callback returning 12 supplies the percentage that the first test expects in the timer
    // reduction label.
    DebugCrates crates{harness.gui, {[this] { return crateWorld.manager.get(); }, [] { return 12; }, {},
                                     [this](const UIOpenCratePopup::Data& data) {
                                         // Stores a copy, because the data arrives by reference
                                         // and the test reads it after the press has returned.
                                         popups.push_back(std::make_shared<UIOpenCratePopup::Data>(data));
                                     }}};
    DebugCrateSlots slots{harness.gui, [this] { return crateWorld.manager.get(); }};
};

// Finds each group by its height on the page: Gold lies between the "Add Gold" and "Add Race"
// labels, Standard is everything below "Add Standard". The exact counts therefore also show that
// no other group's buttons fall into those bands.
TEST_F(DebugCratesTest, GroupsAreOrderedBySeriesAndBreakAfterSixUnlessOnlyOneIsLeft) {
    harness.Open("Crates");
    EXPECT_NE(harness.Find("Current Crate Timer Reduction: 12%"), nullptr);
    EXPECT_EQ(crates.SortedAvailableCrates().at("Standard").front()->Series(), 0);
    // Gold: seven crates stay on one row; Standard: eight give six and an indented two.
    std::vector<std::pair<std::string, float>> gold, standard;
    const DebugGuiItem* goldLabel = harness.Find("Add Gold");
    const DebugGuiItem* raceLabel = harness.Find("Add Race");
    const DebugGuiItem* standardLabel = harness.Find("Add Standard");
    ASSERT_TRUE(goldLabel && raceLabel && standardLabel);
    for (const auto& b : AddButtons()) {
        if (b.second > goldLabel->rect.y && b.second < raceLabel->rect.y) gold.push_back(b);
        if (b.second > standardLabel->rect.y) standard.push_back(b);
    }
    ASSERT_EQ(gold.size(), 7u);
    // Breaking after six would leave a single seventh crate alone on a row, so all seven share one
    // y.
    for (const auto& b : gold) EXPECT_EQ(b.second, gold.front().second) << b.first;
    EXPECT_EQ(gold.front().first, "+S0");
    ASSERT_EQ(standard.size(), 8u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(standard[i].second, standard.front().second) << i;
    // A larger y is lower on the page. With eight crates two are left after six, so the seventh
    // starts a second row and the eighth joins it.
    EXPECT_GT(standard[6].second, standard.front().second);
    EXPECT_EQ(standard[7].second, standard[6].second);
}

// Race is the telling case: its name contains the search text and it is still hidden, so a search
// removes that type by rule and not for lack of a match.
TEST_F(DebugCratesTest, ASearchHidesFreeAndRaceCratesAndEmptyGroups) {
    harness.Open("Crates");
    EXPECT_NE(harness.Find("Add Free"), nullptr);
    EXPECT_NE(harness.Find("Add Race"), nullptr);
    crates.m_crateSearchString = "a";  // in "Standard", and in "Race" too
    // The search field was set directly, so another pass has to draw the page before the result
    // can be looked up.
    harness.Pass();
    EXPECT_EQ(harness.Find("Add Free"), nullptr);
    EXPECT_EQ(harness.Find("Add Race"), nullptr);
    EXPECT_NE(harness.Find("Add Standard"), nullptr);
    // In the usual 8-4-4-4-12 layout the first 24 characters are four groups with their hyphens,
    // so the last twelve digits remain. Number 13 is 10 + 3, hence "+S3" stays and "+S4" goes.
    crates.m_crateSearchString = CrateGuid(13).substr(24);  // a GUID fragment of Gold series 3
    harness.Pass();
    EXPECT_EQ(harness.Find("Add Standard"), nullptr);
    ASSERT_NE(harness.Find("Add Gold"), nullptr);
    EXPECT_NE(harness.Find("+S3"), nullptr);
    EXPECT_EQ(harness.Find("+S4"), nullptr);
}

TEST_F(DebugCratesTest, AddingFillsTheSlotsUntilTheServerReturnsNoRecord) {
    harness.Open("Crates");
    harness.Open("Crate Slots");
    for (int32_t slot = 0; slot < 5; ++slot) {
        harness.Open("Crates");
        ASSERT_TRUE(harness.Press("+S2"));
        // Calls pile up over the loop, so the request just made is the last one.
        const size_t index = harness.requests.calls.size() - 1;
        ASSERT_EQ(harness.requests.calls[index].Url, "debug/api/content/addcrate");
        // Gold and Standard both have a "+S2" button. The press reaches the first one drawn, which
        // is Gold series 2, number 10 + 2.
        EXPECT_EQ(harness.requests.calls[index].Payload->at("crateId"), CrateGuid(12));  // Gold, listed first
        auto reply = std::make_shared<CrateRecordChangeResponse>();
        // Turns 0 to 3 return a record for the matching slot. Turn 4 leaves crateRecord null, the
        // reply that stands for full slots.
        if (slot < 4) reply->crateRecord = CrateRecordDto("rec-" + std::to_string(slot), CrateGuid(12), slot);
        harness.requests.Succeed(index, reply);
    }
    // Five requests but four crates: the null reply adds nothing to the manager and shows up only
    // as the logged message below.
    EXPECT_EQ(crateWorld.manager->NumCrates(), 4);
    bool warned = false;
    for (const auto& m : harness.world.Messages()) warned |= m.message.find("Null crate returned - slots full?") != std::string::npos;
    EXPECT_TRUE(warned);
    harness.Open("Crate Slots");
    EXPECT_NE(harness.Find("GUID: rec-3"), nullptr);
    EXPECT_EQ(harness.Find("No Crate"), nullptr);
}

TEST_F(DebugCratesTest, SlotLabelsShowAnEmptySlotAndAShrinkingUnlockDuration) {
    // Only slot 1 gets a record, so another slot is left to show "No Crate". The unlock ends two
    // hours after the epoch from which the test clock is expected to start.
    crateWorld.manager->SetCrateRecordFromServerRecordAndRefreshSlots(
        CrateRecordDto("rec-u", CrateGuid(1), 1, testing::kCrateEpoch + base::TimeSpan::FromHours(2)));
    harness.Open("Crate Slots");
    EXPECT_NE(harness.Find("No Crate"), nullptr);
    EXPECT_NE(harness.Find("Unlock State: IsUnlocking"), nullptr);
    EXPECT_NE(harness.Find("Unlock Duration: 02:00:00"), nullptr);
    // Thirty minutes off two hours leaves 01:30:00. No new record is set, so the label must follow
    // the clock by itself.
    crateWorld.now = testing::kCrateEpoch + base::TimeSpan::FromMinutes(30);
    harness.Pass();
    EXPECT_NE(harness.Find("Unlock Duration: 01:30:00"), nullptr);
}

TEST_F(DebugCratesTest, TimerAndFreeCrateButtonsSendTheirNumbers) {
    harness.Open("Crates");
    ASSERT_TRUE(harness.Press("Set 0"));
    ASSERT_TRUE(harness.Press("Set 99%"));
    ASSERT_TRUE(harness.Press("0 Free Crates"));
    ASSERT_TRUE(harness.Press("2 Free Crates"));
    const auto& calls = harness.requests.calls;
    // Stops the test unless all four presses sent a request, since the lines below index the calls
    // in press order.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Url, "debug/api/content/cratetimereduction");
    EXPECT_EQ(calls[0].Payload->at("crateTimeReduction"), 0);
    EXPECT_EQ(calls[1].Payload->at("crateTimeReduction"), 99);
    EXPECT_EQ(calls[2].Url, "debug/api/content/crates/setuserfreecrates");
    EXPECT_EQ(calls[2].Payload->at("crateCount"), -1);  // "0 Free Crates" sends -1 as the server expects
    EXPECT_EQ(calls[3].Payload->at("crateCount"), 2);
}

// Each fake opening must reach the popup callback and nothing else, so popups grows by one per
// press and the request list is still empty at the end.
TEST_F(DebugCratesTest, FakeOpeningsHandMadeUpRewardsToThePopup) {
    harness.Open("Crates");
    ASSERT_TRUE(harness.Press("Open Crate With Reputation"));
    ASSERT_EQ(popups.size(), 1u);
    const auto& rep = *popups[0]->Rewards().at(0)->Rewards;
    ASSERT_EQ(rep.size(), 3u);
    EXPECT_EQ(rep[0]->RewardType, RewardData::Type::Reputation);
    EXPECT_EQ(rep[1]->ItemGuid, "cf38d7e6-437f-4518-ad84-ecf18d2e8b4a");
    EXPECT_EQ(rep[2]->Amount, 8);
    ASSERT_TRUE(harness.Press("Test Open All Crates"));
    ASSERT_EQ(popups.size(), 2u);
    ASSERT_EQ(popups[1]->Visuals().size(), 1u);  // only the FTUE group leads with an FTUE crate
    EXPECT_EQ(popups[1]->Visuals()[0].Type(), CrateType::FTUE);
    ASSERT_TRUE(harness.Press("Fake Open"));
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[2]->Rewards().at(0)->Rewards->at(0)->Amount, 100);
    EXPECT_TRUE(harness.requests.calls.empty());
}

}  // namespace
}  // namespace pitlune

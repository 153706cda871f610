// The legendary driver unlock screen over recorded widgets (sound, card, music volume, attitude,
// card rotation, navigation), the drivers tab's panel and where the legendary popups lead.

#include "features/progression/collection_milestones/LegendaryDriverUnlockViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace QZ::CollectionMilestones::legendary_views_test {

// Stands in for the screen's surroundings. The sound, card and navigation hooks append to one
// shared log, so a test can compare what was called and in which order, while volume and card
// rotation are plain fields the screen reads and writes back through its services.
struct UnlockRig {
    std::vector<std::string> log;
    float volume = 1.0f;
    std::vector<float> volumes;
    bool gyro = true;
    // Components are x, y, z, w. The last is derived so the quaternion has length 1: 0.01 + 0.25 +
    // 0.74 = 1. The y of 0.5 is the tilt that the expected card turn is worked out from.
    CardRotation attitude{0.1f, 0.5f, 0.0f, std::sqrt(1.0f - 0.01f - 0.25f)};
    CardRotation card;
    // The service lambdas capture this rig by address, so it has to outlive the screen and stay
    // where it is. The tests declare the rig before the screen, which destroys it after.
    LegendaryDriverUnlockScreen Make(float target = 0.2f, float step = 0.1f) {
        LegendaryDriverUnlockScreenServices s;
        s.playSound = [this](const char* sound) { log.push_back(std::string("sound ") + sound); };
        s.showDriver = [this](const std::string& id) { log.push_back("card " + id); };
        s.musicVolume = [this] { return volume; };
        // Writing the value back closes the loop: the next fade step starts from the volume the
        // previous one set. With recording alone the music would seem stuck at its first value and
        // the fade would not get anywhere.
        s.setMusicVolume = [this](float v) {
            volume = v;
            volumes.push_back(v);
        };
        s.supportsGyroscope = [this] { return gyro; };
        s.attitude = [this] { return attitude; };
        s.cardRotation = [this] { return card; };
        s.setCardRotation = [this](const CardRotation& r) { card = r; };
        s.close = [this] { log.push_back("close"); };
        s.goToCardsScreen = [this](const std::string& id) { log.push_back("cards " + id); };
        return LegendaryDriverUnlockScreen(s, target, step);
    }
};

// Reads the angle from the half-angle form y = sin(a/2), w = cos(a/2), so it holds just for a turn
// purely about the vertical axis. For -45 degrees y is about -0.383 and w about 0.924; atan2 gives
// -22.5, doubled to -45.
float VerticalTurn(const CardRotation& r) { return 2.0f * std::atan2(r.y, r.w) * 180.0f / 3.14159265358979f; }

TEST(LegendaryDriverUnlockScreen, ItCelebratesDipsTheMusicTiltsTheCardAndContinuesByItsSource) {
    struct Case {
        const char* name;
        bool fromCrate;
        // The whole log expected after Continue, so a stray extra navigation call fails the case
        // as well as a missing one.
        std::vector<std::string> continued;
    };
    const Case cases[] = {
        {"from a milestone", false, {"close", "cards L7"}},
        {"from a crate: stays where the crate was opened", true, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnlockRig rig;
        auto screen = rig.Make();
        // The driver id has to be set before the transition in, because showing the screen already
        // passes it to the card.
        screen.SetData("L7", c.fromCrate);
        screen.OnWillTransitionIn();
        EXPECT_EQ(rig.log, (std::vector<std::string>{"sound Winner", "card L7"}));
        // The fade advances per Update call, not by elapsed time. Each call covers a tenth of the
        // remaining way, so 1 to 0.2 takes 21 calls and the way back another 21; 60 frames leave
        // room for both. The long frame time serves the card, which eases by seconds.
        for (int frame = 0; frame < 60; ++frame) screen.Update(0.25f);
        // Down to 0.2 (0.92 first, landing exactly), then back to 1.
        ASSERT_FALSE(rig.volumes.empty());
        EXPECT_FLOAT_EQ(rig.volumes.front(), 0.92f);
        // An exact comparison works because the last step sets the target itself instead of
        // approaching it. One hit also shows that the music does not linger there: the way back
        // begins at 0.28.
        EXPECT_EQ(std::count(rig.volumes.begin(), rig.volumes.end(), 0.2f), 1);
        EXPECT_EQ(rig.volumes.back(), 1.0f);
        EXPECT_FALSE(screen.Music().Fading());
        // The card has turned to tilt-y x -90 degrees.
        EXPECT_NEAR(VerticalTurn(rig.card), -45.0f, 1e-2f);
        // Drops the sound and card entries so that the comparison below sees Continue's calls
        // alone.
        rig.log.clear();
        screen.OnClickContinue();
        EXPECT_EQ(rig.log, c.continued);
    }
}

TEST(LegendaryDriverUnlockScreen, LeavingMidFadeComesBackAndAQuietTargetOrNoGyroscopeChangesNothing) {
    UnlockRig rig;
    auto screen = rig.Make();
    screen.SetData("L7", false);
    screen.OnWillTransitionIn();
    // Three steps bring the music to 0.92, 0.848 and about 0.783, well short of the 0.2 target, so
    // the screen leaves in the middle of the dip.
    for (int frame = 0; frame < 3; ++frame) screen.Update(0.016f);
    ASSERT_LT(rig.volume, 1.0f);
    screen.OnWillTransitionOut();
    // The return is also driven by Update, so the screen must keep receiving frames after its
    // transition out or the music would stay lowered.
    for (int frame = 0; frame < 60; ++frame) screen.Update(0.016f);
    EXPECT_EQ(rig.volume, 1.0f) << "back to the remembered volume";
    const float lowest = *std::min_element(rig.volumes.begin(), rig.volumes.end());
    EXPECT_GT(lowest, 0.2f) << "the dip stopped when the screen left";

    UnlockRig quiet;
    quiet.volume = 0.2f;
    quiet.gyro = false;
    quiet.card = CardRotation::AboutVertical(30.0f);
    // The target of 0.5 lies above the current 0.2, so a fade towards it would raise the music
    // rather than dip it.
    auto still = quiet.Make(0.5f, 0.1f);
    still.SetData("L7", true);
    still.OnWillTransitionIn();
    for (int frame = 0; frame < 10; ++frame) still.Update(0.25f);
    EXPECT_TRUE(quiet.volumes.empty()) << "a fade-out target above the music starts no fade";
    EXPECT_NEAR(VerticalTurn(quiet.card), 30.0f, 1e-3f) << "no gyroscope: the card keeps its rotation";
}

// The counter passes the remaining wins as text next to a localisation key. The popup functions
// take their services as an argument, so one set of recorded services covers the whole table.
TEST(LegendaryDriverPopups, ThePanelCountsWinsAndThePopupsLeadToStoreMilestonesOrRacing) {
    std::vector<std::string> log;
    LegendaryDriverUnlockPanel panel;
    panel.winsRemaining = [] { return 3; };
    panel.setRaceCountText = [&](const std::string& key, const std::string& p) { log.push_back(key + " " + p); };
    panel.openUnlockedOnboardingPopup = [&] { log.push_back("onboarding popup"); };
    panel.UpdateRaceCounter();
    panel.OnUnlocked();
    EXPECT_EQ(log, (std::vector<std::string>{"LEGENDARY_DRIVERS_UNLOCK_RACE_COUNT 3", "onboarding popup"}));

    // Captured by reference and changed for each case, which lets the same services answer both
    // with and without milestone data.
    bool data = true;
    LegendaryPopupServices s;
    s.closeAllPopups = [&] { log.push_back("close all"); };
    s.closePopup = [&] { log.push_back("close"); };
    s.showStore = [&](int32_t section, int32_t offer) { log.push_back("store " + std::to_string(section) + " " + std::to_string(offer)); };
    s.milestoneDataAvailable = [&] { return data; };
    // An unknown driver gives -1, and the popup hands that on unchanged: the L9 case still opens
    // the milestones, with -1 in place of an index.
    s.milestoneUnlockIndexForDriver = [](const std::string& id) { return id == "L7" ? 4 : -1; };
    s.goToCollectionMilestones = [&](int32_t m) { log.push_back("milestones " + std::to_string(m)); };
    s.useRemoteMatchmaking = [&] { log.push_back("remote"); };
    s.goToSeriesScreen = [&] { log.push_back("series"); };
    struct Case {
        const char* name;
        std::function<void()> press;
        bool data;
        std::vector<std::string> log;
    };
    // Popups are closed before any navigation, and also when nothing follows. Showing the awarding
    // milestone takes both a legendary driver and available data; if either is lacking, the log
    // ends at the close. Going racing closes a single popup and selects remote matchmaking before
    // the series screen opens.
    const Case cases[] = {
        {"acquisition: store", [&] { LegendaryAcquisitionGoToStore(s); }, true, {"close all", "store 3 0"}},
        {"acquisition: the awarding milestone", [&] { LegendaryAcquisitionShowUnlockMilestone(s, "L7", true); }, true,
         {"close all", "milestones 4"}},
        {"acquisition: no milestone awards it", [&] { LegendaryAcquisitionShowUnlockMilestone(s, "L9", true); }, true,
         {"close all", "milestones -1"}},
        {"acquisition: not legendary", [&] { LegendaryAcquisitionShowUnlockMilestone(s, "L7", false); }, true, {"close all"}},
        {"acquisition: no milestone data", [&] { LegendaryAcquisitionShowUnlockMilestone(s, "L7", true); }, false, {"close all"}},
        {"go racing", [&] { LegendaryUnlockPopupRace(s); }, true, {"close", "remote", "series"}},
        {"upgrade cost: store", [&] { LegendaryUpgradeCostGoToStore(s); }, true, {"close all", "store 6 -1"}},
        {"upgrade cost: milestones", [&] { LegendaryUpgradeCostGoToMilestones(s); }, true, {"close all", "milestones -1"}},
        {"upgrade cost: no milestone data", [&] { LegendaryUpgradeCostGoToMilestones(s); }, false, {"close all"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Must precede the press, since the popup functions ask for availability while they run.
        data = c.data;
        c.press();
        EXPECT_EQ(log, c.log);
    }
}

}  // namespace QZ::CollectionMilestones::legendary_views_test

#include "features/progression/collection_milestones/CollectionMilestoneRewardPopup.h"

namespace QZ::CollectionMilestones::legendary_views_test {

// The sound plays for each payload, even one that is no reward. The unlock screen needs a
// legendary driver with no copy held before: L7 with 0 copies unlocks, L7 with 1 goes to the
// claimed popup. Soft and hard currency open neither.
TEST(CollectionMilestoneRewardPopup, ANewLegendaryDriverOpensTheUnlockScreenAnythingElseTheRewardPopup) {
    using T = pitlune::RewardData::Type;
    struct Case {
        const char* name;
        // Type-erased, so the popup must recognise a reward held by value or through a shared
        // pointer. The last case carries a legendary id as a bare string, which shows that the
        // payload's type decides and not its text.
        std::any payload;
        int32_t copiesBefore;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"coins: the currency display shows them", pitlune::RewardData(T::SoftCurrency, "", 300), 0, {"sound Spinner_Prize"}},
        {"bucks", pitlune::RewardData(T::HardCurrency, "", 20), 0, {"sound Spinner_Prize"}},
        {"a legendary driver never held", pitlune::RewardData(T::Driver, "L7", 1), 0, {"sound Spinner_Prize", "unlock L7"}},
        {"its second copy", pitlune::RewardData(T::Driver, "L7", 1), 1, {"sound Spinner_Prize", "claimed L7"}},
        {"a driver that is not legendary", pitlune::RewardData(T::Driver, "D1", 1), 0, {"sound Spinner_Prize", "claimed D1"}},
        {"as a shared record", std::make_shared<pitlune::RewardData>(T::Driver, "L7", 1), 0, {"sound Spinner_Prize", "unlock L7"}},
        {"legacy points", pitlune::RewardData(T::LegacyPoints, "", 5), 0, {"sound Spinner_Prize", "claimed "}},
        {"not a reward", std::string("L7"), 0, {"sound Spinner_Prize"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        CollectionRewardPopupServices s;
        s.playSound = [&](const char* sound) { log.push_back(std::string("sound ") + sound); };
        // Rewards without an item have an empty id and count as not legendary here.
        s.isLegendaryDriver = [](const std::string& id) { return !id.empty() && id[0] == 'L'; };
        s.copiesHeldBefore = [&](const pitlune::RewardData&) { return c.copiesBefore; };
        s.openLegendaryDriverUnlock = [&](const std::string& id) { log.push_back("unlock " + id); };
        // Legacy points carry no item id, which is why their expected entry ends in a bare space.
        s.openRewardClaimed = [&](const pitlune::RewardData& r) { log.push_back("claimed " + r.ItemGuid); };
        ShowCollectionMilestoneRewardPopup(s, c.payload);
        EXPECT_EQ(log, c.log);
    }
}

}  // namespace QZ::CollectionMilestones::legendary_views_test

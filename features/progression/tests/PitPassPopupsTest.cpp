// The pit pass popups over recorded widgets: the skip popup's guards, its price check, the
// loading popup on success and refusal and the fill before it closes; the reward claimed popup's
// item slots; the team principal widget; the purchase popup's reports and hand-overs; the end of
// the premium unlock.

#include "features/progression/pit_pass/PitPassPopups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QZ::PitPass;
using pitlune::RewardData;

// The rig's event starts here and ends 30 days later, and the rig's server clock stands one day
// after it, so the pass is running in each test that uses the rig.
const base::DateTime k_popupsStart(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);

// Builds a running pass with its environment and info cache. A callback in the environment
// captures `this`, so the rig must stay at its address: a copied or moved rig would leave the
// environment pointing at the old object.
struct PitPassPopupsRig {
    std::optional<PitPassInfoCache> cache;
    std::shared_ptr<PitPassEnvironment> env = std::make_shared<PitPassEnvironment>();
    std::shared_ptr<PitPass> pass;

    // Milestones of 10, 20, 30 trophies (totals 10, 30, 60); the player holds `points` and last saw them.
    explicit PitPassPopupsRig(int32_t points) {
        cache = PitPassInfoCache::ForNewPass("6f1c2a7e-4b8d-4a51-9c3e-2d7f0b1a9e44", points);
        env->serverTime = [] { return k_popupsStart.AddDays(1); };
        // Hands out a pointer into this rig's own optional, or null once the optional is emptied,
        // so the pass sees later changes to the cache without being rebuilt.
        env->infoCache = [this]() -> PitPassInfoCache* { return cache ? &*cache : nullptr; };
        auto event = std::make_shared<PitPassEventDTO>();
        event->id = base::Guid::Parse("6f1c2a7e-4b8d-4a51-9c3e-2d7f0b1a9e44");
        // Counted from zero. The purchase popup shows it as number 7, while its reports carry the
        // raw 6.
        event->index = 6;
        event->version = 3;
        event->startDate = k_popupsStart;
        event->endDate = k_popupsStart.AddDays(30);
        event->theme = std::string("Sunset");
        event->iapCode = std::string("pitpass.premium.7");
        event->clubReputationPercentageIncrease = 20.0f;
        event->skipMilestoneBucksCostPerTrophy = 2;
        event->bonusBankMaxBucks = 50;
        event->bonusBankTrophiesPerBuck = 10;
        event->milestones.emplace();
        // Each value is the trophies a milestone adds, not the running total: a player with 12 has
        // finished milestone 0 (10) and stands at 2 of the 20 that milestone 1 asks for.
        for (int32_t p : {10, 20, 30}) {
            auto m = std::make_shared<MilestoneDTO>();
            m->points = p;
            event->milestones->push_back(m);
        }
        auto player = std::make_shared<PitPassPlayerDataDTO>();
        // The player data names its pass by the text form of the event's id, so the two are built
        // from the same value.
        player->passId = event->id.ToString();
        player->currentPoints = points;
        PitPassDTO dto;
        dto.pitPassEvent = event;
        dto.pitPassPlayerData = player;
        pass = std::make_shared<PitPass>(dto, env);
    }
    // New player data, as the skip's reply brings it.
    void SetPoints(int32_t points) {
        // Works on a copy: the id and the other fields carry over, and the object that the pass
        // held before keeps its old points. The change shows only once the pass is given the new
        // object.
        auto data = std::make_shared<PitPassPlayerData>(*pass->PlayerData());
        data->CurrentPoints = points;
        pass->SetPitPassPlayerData(data);
    }
};

// Records the calls to services and widgets in one list, so a test can check the order between
// them and not just that they happened. The callbacks capture `this`, so the rig must not move.
// The popup is declared last and therefore destroyed first, while the list and the flags its
// callbacks use still exist.
struct SkipPopupRig {
    PitPassPopupsRig world{12};
    std::vector<std::string> calls;
    bool canPay = true;
    // Empty until a skip has been requested, and calling an empty std::function throws. Each new
    // skip replaces both.
    std::function<void()> succeed, refuse;  // the pending skip's answers
    std::unique_ptr<PitPassSkipMilestonePopup> popup;

    SkipPopupRig() {
        PitPassSkipMilestonePopupServices s;
        s.currentPass = [this] { return world.pass; };
        // `canPay` is read when the check runs, so a test may change it after the popup is built.
        // The quotes around the id keep an empty one visible in the log.
        s.validateHardCurrency = [this](const std::string& type, const std::string& name, int32_t amount, const std::string& id, int32_t price) {
            calls.push_back("validate " + type + " " + name + " " + std::to_string(amount) + " '" + id + "' " + std::to_string(price));
            return canPay;
        };
        // Does not answer by itself. It keeps both callbacks so that the test picks the moment of
        // the reply: between frames, after the popup is closed or after it is destroyed.
        s.skipMilestone = [this](int32_t index, int32_t cost, std::function<void()> ok, std::function<void()> no) {
            calls.push_back("skip " + std::to_string(index) + " " + std::to_string(cost));
            succeed = std::move(ok);
            refuse = std::move(no);
        };
        s.openLoadingPopup = [this] { calls.push_back("loading open"); };
        s.closeLoadingPopup = [this] { calls.push_back("loading close"); };
        s.raiseSkipCompleted = [this](int32_t index) { calls.push_back("completed " + std::to_string(index)); };
        s.closePopup = [this] { calls.push_back("close"); };
        PitPassSkipMilestonePopupWidgets w;
        w.setButtonParameter = [this](const std::string& p) { calls.push_back("button " + p); };
        // The cast drops the fraction, so the log tells only whole alphas apart: 0.5 would be
        // recorded as 0.
        w.setExtraTrophiesAlpha = [this](float a) { calls.push_back("extra alpha " + std::to_string(static_cast<int>(a))); };
        w.setExtraTrophiesText = [this](const std::string& t) { calls.push_back("extra " + t); };
        w.setBarVisible = [this](bool v) { calls.push_back(v ? "bar shown" : "bar hidden"); };
        popup = std::make_unique<PitPassSkipMilestonePopup>(std::move(s), std::move(w));
    }
};

// Skipping milestone 1 (30 trophies) from 12: 36 bucks for 18 trophies.
TEST(PitPassSkipMilestonePopup, ChecksThePriceSkipsWithTheLoadingPopupFillsTheBarThenCompletes) {
    SkipPopupRig rig;
    // The fields are the milestone, the price and the missing trophies. Milestone 1 ends at a
    // total of 30, so 12 trophies leave 18 to go, and at 2 bucks each that makes 36.
    rig.popup->SetData({1, 36, 18});
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"button 36", "extra alpha 1", "extra +18"}));
    // The bar shows the live state at once: 2 of milestone 1's 20.
    EXPECT_FLOAT_EQ(rig.popup->Bar().Current(), 2.0f);
    EXPECT_FLOAT_EQ(rig.popup->Bar().Maximum(), 20.0f);
    EXPECT_EQ(rig.popup->Bar().BarState(), TrophyBar::State::Idle);

    rig.calls.clear();
    rig.popup->OnSkipPressed();
    // The price check must come first, because a failed check ends the press. The loading popup
    // opens before the request is sent, so even an immediate answer would find it open to close.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"validate SkipMilestone SkipMilestone_1 1 '' 36", "loading open", "skip 1 36"}));
    rig.popup->OnSkipPressed();  // one skip at a time
    // The log was not cleared after the first press, so a count of 3 means that the second press
    // added nothing, not even a price check.
    EXPECT_EQ(rig.calls.size(), 3u);

    rig.calls.clear();
    // The new points must be in the pass before the answer arrives, because the bar fills towards
    // the live state. With 30 trophies that is 30 - 10 = 20 of milestone 1's 20.
    rig.world.SetPoints(30);
    rig.succeed();
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close", "extra alpha 0", "bar shown"}));
    EXPECT_EQ(rig.popup->Bar().BarState(), TrophyBar::State::Animating);
    rig.calls.clear();
    float elapsed = 0.0f;
    // Stops at the first recorded call, so "completed 1" and "close" have to come from the same
    // Update to pass the check below. The limit of 100 frames, ten seconds, ends the loop if the
    // popup does not complete.
    for (int frame = 0; frame < 100 && rig.calls.empty(); ++frame) {
        rig.popup->Update(0.1f);
        elapsed += 0.1f;
    }
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"completed 1", "close"}));
    // The bar stays full on the skipped milestone and does not roll over to milestone 2, where 30
    // trophies would read as 0 of 30.
    EXPECT_FLOAT_EQ(rig.popup->Bar().Current(), 20.0f);
    // The fill (2 to 20: 2 s at most) and then half a second.
    EXPECT_GT(elapsed, 0.5f);
    // The 2 s fill and the 0.5 s wait make 2.5 s. The limit leaves room for two more frames of 0.1
    // s and for the rounding error of the summed floats.
    EXPECT_LE(elapsed, 2.71f);
}

// Covers the ways a skip ends without completing: stopped before the request, refused by the
// server, or answered after the popup is closed or gone.
TEST(PitPassSkipMilestonePopup, GuardsTheMiniStoreAndARefusalCloseTheLoadingPopupAndCompleteNothing) {
    struct Case {
        const char* name;
        int32_t milestone;
        int32_t points;  // the player's trophies when the button is pressed
        bool canPay;
        std::vector<std::string> calls;
    };
    // In the second case 30 trophies are exactly milestone 1's total, so an exact match already
    // counts as reached. The first two cases expect an empty list, which means the guards run
    // before the price check.
    const Case cases[] = {
        {"milestone 0", 0, 12, true, {}},
        {"reached meanwhile", 1, 30, true, {}},
        {"short of bucks: the mini store takes over", 1, 12, false, {"validate SkipMilestone SkipMilestone_1 1 '' 36"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkipPopupRig rig;
        rig.canPay = c.canPay;
        rig.popup->SetData({c.milestone, 36, 18});
        // Set after SetData, as if new player data came in while the popup was open. The guard has
        // to look at the live pass, since the price and the missing trophies handed over earlier
        // still describe 12 trophies.
        rig.world.SetPoints(c.points);
        rig.calls.clear();
        rig.popup->OnSkipPressed();
        EXPECT_EQ(rig.calls, c.calls);
        // A stopped press must not leave the popup marked as skipping, because a popup in that
        // state ignores further presses.
        EXPECT_FALSE(rig.popup->Skipping());
    }

    SkipPopupRig rig;
    rig.popup->SetData({1, 36, 18});
    rig.popup->OnSkipPressed();
    rig.calls.clear();
    rig.refuse();
    // Three seconds of frames outlast the 2.5 s that a successful skip needs for its fill and
    // wait, so a completion started by mistake would show up in the log.
    for (int frame = 0; frame < 30; ++frame) rig.popup->Update(0.1f);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close"}));
    EXPECT_FALSE(rig.popup->Skipping());
    rig.calls.clear();
    rig.popup->OnSkipPressed();  // the player may try again
    // The three calls are the price check, the opening of the loading popup and the new request.
    // That request also replaced the stored callbacks, so the answer given below belongs to this
    // second skip.
    EXPECT_EQ(rig.calls.size(), 3u);

    // A popup closed before the answer: the loading popup still closes, nothing else happens.
    rig.popup->OnClose();
    rig.calls.clear();
    rig.succeed();
    for (int frame = 0; frame < 30; ++frame) rig.popup->Update(0.1f);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close"}));
    // And a popup destroyed before the answer is not touched.
    auto succeed = rig.succeed;
    // The callback was copied out beforehand and outlives the popup, so it must notice that its
    // popup is gone before touching it. The rig's list still exists and would record any call that
    // got through.
    rig.popup.reset();
    rig.calls.clear();
    succeed();
    EXPECT_TRUE(rig.calls.empty());
}

// Shows the popup twice over the same widgets, since the second showing must clear what the first
// one left in the slots.
TEST(PitPassRewardClaimedPopup, ShowsOneItemPerRewardAndTheLegacyCounterForLegacyPoints) {
    std::vector<std::string> calls;
    PitPassRewardClaimedPopupWidgets w;
    w.itemSlots = 4;
    w.setAnimatorInt = [&calls](const char* p, int32_t v) { calls.push_back(std::string(p) + " " + std::to_string(v)); };
    w.setLegacyPointsCounterShown = [&calls](bool shown) { calls.push_back(shown ? "legacy shown" : "legacy hidden"); };
    // A null reward stands for hiding the slot. Unused slots are hidden explicitly, because they
    // may still show an item from an earlier showing.
    w.showItem = [&calls](size_t slot, const RewardData* reward) {
        calls.push_back(std::to_string(slot) + (reward ? " " + std::to_string(reward->Amount) : " hidden"));
    };
    RewardData driver, legacy;
    driver.RewardType = RewardData::Type::Driver;
    driver.Amount = 1;
    legacy.RewardType = RewardData::Type::LegacyPoints;
    legacy.Amount = 250;
    ShowPitPassRewardClaimedPopup({driver, legacy}, w);
    // RewardAmount is the number of rewards, 2, and not the sum of their amounts, 251. The rewards
    // fill the slots from 0 in the order given.
    EXPECT_EQ(calls, (std::vector<std::string>{"RewardAmount 2", "legacy shown", "0 1", "1 250", "2 hidden", "3 hidden"}));
    calls.clear();
    PitPassRewardClaimedPopupAfterTransitionOut(w);
    EXPECT_EQ(calls, (std::vector<std::string>{"legacy hidden"}));
    calls.clear();
    ShowPitPassRewardClaimedPopup({driver}, w);
    // Without legacy points the counter is not touched at all, not even hidden, so hiding it
    // depends on the step after the transition out.
    EXPECT_EQ(calls, (std::vector<std::string>{"RewardAmount 1", "0 1", "1 hidden", "2 hidden", "3 hidden"}));
}

TEST(TeamPrincipalSupportWidget, ShowsTheThemesPrincipalAndTheBonusOrNothingForAMissingTheme) {
    PitPassThemeCache themes;
    // std::in_place makes the array present but empty. Without it there would be no array for the
    // push_back through `->` to work on.
    base::WireRecordArray<pitlune::PitPassThemeMetadataDTO> dtos(std::in_place);
    auto sunset = std::make_shared<pitlune::PitPassThemeMetadataDTO>();
    sunset->theme = std::string("Sunset");
    sunset->teamPrincipalName = std::string("R. Vale");
    sunset->teamName = std::string("Vale Racing");
    sunset->teamPrincipalIcon = std::string("principal_vale");
    dtos->push_back(sunset);
    themes.GetThemesFromServer(dtos);
    std::vector<std::string> calls;
    TeamPrincipalWidgets w;
    w.setIcon = [&calls](const std::string& s) { calls.push_back("icon " + s); };
    w.setPercentageText = [&calls](const std::string& s) { calls.push_back("text " + s); };
    w.setPercentageParameter = [&calls](const std::string& s) { calls.push_back("parameter " + s); };
    w.setName = [&calls](const std::string& s) { calls.push_back("name " + s); };
    TeamPrincipalSupportWidget plain(themes, w);
    PitPassPopupsRig rig(0);
    // This overload takes the theme and the percentage from the event, "Sunset" and 20, and gives
    // the same kind of result as passing them directly.
    plain.Configure(*rig.pass->Event());
    EXPECT_EQ(calls, (std::vector<std::string>{"icon principal_vale", "text +20%", "name R. Vale, <b>Vale Racing</b>"}));
    calls.clear();
    plain.Configure("Midnight", 20.0f);
    // For an unknown theme no widget is called, not even to clear it, so whatever was shown before
    // stays.
    EXPECT_TRUE(calls.empty());
    // Set before the second widget is built. The first one is not used after this point.
    w.percentageLocalised = true;
    TeamPrincipalSupportWidget localised(themes, w);
    localised.Configure("Sunset", 12.6f);
    // In localised mode the percentage goes out as a parameter, rounded from 12.6 to 13 and
    // without the plus and percent signs that the plain text adds itself.
    EXPECT_EQ(calls[1], "parameter 13");
    // An exact half goes up here; rounding halves to the even neighbour would give 1,234. The next
    // lines check that three digits get no separator and that the minus sign is not counted as a
    // digit when grouping.
    EXPECT_EQ(PitPassFormatN0(1234.5), "1,235");
    EXPECT_EQ(PitPassFormatN0(999.0), "999");
    EXPECT_EQ(PitPassFormatN0(-1500000.0), "-1,500,000");
}

TEST(PitPassPurchasePopup, ReportsItsShowingBuysAndOnThePurchaseLeadsToTheMilestoneScreenAndTheUnlock) {
    PitPassPopupsRig world(12);
    pitlune::EventRouter router;
    std::vector<std::string> calls;
    bool milestoneScreenShown = false;
    PitPassPurchasePopupServices s;
    // Refuses at once, while the popup is still inside its own call. There is no success callback:
    // a completed purchase reaches the popup as a routed event.
    s.purchasePremium = [&calls](std::function<void()> onFailure) {
        calls.push_back("purchase");
        onFailure();
    };
    s.closeLoadingPopup = [&calls] { calls.push_back("loading close"); };
    s.closePopup = [&calls] { calls.push_back("close"); };
    // `at` throws if a parameter is missing, so a report without its source or index fails the
    // test instead of logging a blank.
    s.sendEvent = [&calls](const std::string& name, const std::map<std::string, std::string>& p) {
        calls.push_back(name + " " + p.at("source") + " " + p.at("pitPassIndex"));
    };
    s.clubGiftSent = [&calls](const std::string& id, const std::string& name, const std::string& source, const std::string& exhibition) {
        calls.push_back("gift " + id + " " + name + " " + source + " " + exhibition);
    };
    s.accountId = [] { return std::string("acc-1"); };
    s.userName = [] { return std::string("Mo"); };
    s.milestoneScreenShown = [&milestoneScreenShown] { return milestoneScreenShown; };
    s.goToMilestoneScreen = [&calls](const std::shared_ptr<PitPass>& pass) { calls.push_back(pass ? "milestones" : "milestones of none"); };
    s.openPremiumUnlockedPopup = [&calls] { calls.push_back("unlocked popup"); };
    PitPassPurchasePopupWidgets w;
    w.setPrice = [&calls](const std::string& price) { calls.push_back("price " + price); };
    w.setExhibitionNumber = [&calls](int32_t n) { calls.push_back("number " + std::to_string(n)); };
    // Only the exact end of the event is logged as such, so a wrong target time shows up in the
    // comparison.
    w.countDownTo = [&calls](base::DateTime at) { calls.push_back(at == k_popupsStart.AddDays(30) ? "countdown to the end" : "countdown"); };
    PitPassPurchasePopup popup(s, w, router);
    // The price is looked up by the event's purchase code. Only that code yields 4,99 EUR, so the
    // price in the log proves which code was asked for.
    popup.SetData(std::make_shared<PitPassPurchasePopupData>(world.pass, "HomeScreen", [](const std::string& code) {
        return code == "pitpass.premium.7" ? std::string("4,99 EUR") : std::string();
    }));
    router.RouteEvent(pitlune::PitPassEventCodes::PitPass_PremiumPurchased);
    EXPECT_TRUE(calls.empty()) << "not shown yet";

    popup.OnTransitionIn();
    // The showing is reported once the price, number and countdown are set, and listening for the
    // purchase starts with this transition too.
    EXPECT_EQ(calls, (std::vector<std::string>{"price 4,99 EUR", "number 7", "countdown to the end", "PitPass.Seen HomeScreen 6"}));
    calls.clear();
    popup.OnBuyPressed();  // refused: logged, the loading popup closed
    // There is no "close" here: after a refusal the popup stays open and the player can press
    // again.
    EXPECT_EQ(calls, (std::vector<std::string>{"purchase", "loading close"}));
    calls.clear();
    router.RouteEvent(pitlune::PitPassEventCodes::PitPass_PremiumPurchased);
    // The popup closes itself first and opens the unlocked popup last, after the change to the
    // milestone screen.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "PitPass.Purchased HomeScreen 6", "gift acc-1 Mo HomeScreen 6", "milestones",
                                               "unlocked popup"}));
    calls.clear();
    milestoneScreenShown = true;
    // The recorded close does not run the transition out, so the popup is still listening and
    // handles the event a second time. With the milestone screen already showing, only the step
    // that leads there is left out.
    router.RouteEvent(pitlune::PitPassEventCodes::PitPass_PremiumPurchased);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "PitPass.Purchased HomeScreen 6", "gift acc-1 Mo HomeScreen 6", "unlocked popup"}));
    calls.clear();
    popup.OnTransitionOut();
    // The transition out ends the listening, so a later purchase must not be reported or open
    // anything.
    router.RouteEvent(pitlune::PitPassEventCodes::PitPass_PremiumPurchased);
    EXPECT_TRUE(calls.empty());
}

// For a club member the end of the unlock is split in two: the finish is held back until the gift
// popup is dismissed. Others get it in the first step.
TEST(PitPassUnlockEnd, AClubMemberGetsTheClubGiftScreenOthersFinishAtOnce) {
    for (bool inClub : {true, false}) {
        SCOPED_TRACE(inClub);
        std::vector<std::string> calls;
        PitPassUnlockEndServices s;
        s.closeScreen = [&calls] { calls.push_back("back"); };
        s.inClub = [inClub] { return inClub; };
        s.openClubGiftPopup = [&calls] { calls.push_back("club gift"); };
        s.raisePremiumUnlockFinished = [&calls] { calls.push_back("finished"); };
        PitPassUnlockFinished(s);
        const std::vector<std::string> expected = inClub ? std::vector<std::string>{"back", "club gift"} : std::vector<std::string>{"back", "finished"};
        EXPECT_EQ(calls, expected);
        calls.clear();
        // Dismissing the gift does not ask about the club again. It goes back and raises the
        // finish in both rounds of the loop.
        PitPassClubGiftDismissed(s);
        EXPECT_EQ(calls, (std::vector<std::string>{"back", "finished"}));
    }
}

}  // namespace

// The what's-new flows: configuration from the remote settings, the trigger checks, and each
// flow's run through its popups to the dynamic popup.
#include "features/home/whatsnew/WhatsNewPopupManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Plays the game around the manager. The defaults are the state in which a popup may trigger (flag
// on, home screen current, no FTUE, no popup open), so a test changes just the condition it is
// about.
struct World {
    bool flag = true, ftue = false, popupOpen = false, home = true;
    std::set<std::string> seen;
    std::vector<std::string> warnings, errors, opened;
    // The recorded data keeps its callbacks, and a test closes a popup by calling the matching
    // one.
    std::vector<WhatsNewNadiraPopupData> nadira;
    std::vector<WhatsNewPagesPopupData> pages;
    std::vector<WhatsNewDynamicPopupData> dynamic;

    // The callbacks read this object when called, so a field changed later counts at once, and the
    // World must outlive the manager. Opening a popup is recorded but does not set popupOpen,
    // which lets a chain of popups run on.
    WhatsNewServices Services() {
        WhatsNewServices s;
        s.WhatsNewFlowEnabled = [this] { return flag; };
        s.IsFTUEInProgress = [this] { return ftue; };
        s.IsAnyPopupOpen = [this] { return popupOpen; };
        s.IsHomeScreenCurrent = [this] { return home; };
        s.HasSeenWhatsNewPopup = [this](const std::string& id) { return seen.count(id) > 0; };
        s.SetWhatsNewPopupAsSeen = [this](const std::string& id) { seen.insert(id); };
        // A key is a text that starts with KEY_: rfind from position 0 can match only there.
        // "KEY_T1" passes; "bad" and the empty string fail.
        s.IsLocalisationKey = [](std::string_view k) { return k.rfind("KEY_", 0) == 0; };
        s.OpenNadiraPopup = [this](PopupNames, const WhatsNewNadiraPopupData& d) {
            opened.push_back("nadira:" + d.TextLocKey);
            nadira.push_back(d);
        };
        s.OpenPagesPopup = [this](PopupNames p, const WhatsNewPagesPopupData& d) {
            opened.push_back("pages:" + std::to_string(static_cast<int>(p)));
            pages.push_back(d);
        };
        s.OpenDynamicPopup = [this](const WhatsNewDynamicPopupData& d) {
            opened.push_back("dynamic:" + d.ConfigId);
            dynamic.push_back(d);
        };
        s.LogWarning = [this](const std::string& w) { warnings.push_back(w); };
        s.LogError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
};

// An empty intro or final text means that step is skipped. Analytics callbacks and show conditions
// stay unset.
WhatsNewPopupConfig Config(std::string id, std::string intro, PopupNames pages, std::string final_) {
    WhatsNewPopupConfig c;
    c.Id = std::move(id);
    c.InitialNadiraTextLocKey = std::move(intro);
    c.InfoPagesPopup = pages;
    c.FinalNadiraTextLocKey = std::move(final_);
    return c;
}

// One config for each path through the flow: all steps, pages alone, intro alone, the season
// change the trigger refuses, and one that gets extra conditions.
WhatsNewPopupDatabase Database() {
    return WhatsNewPopupDatabase({
        Config("Full", "KEY_INTRO", PopupNames::CollectionMilestonesWhatsNewPopup, "KEY_FINAL"),
        Config("PagesOnly", "", PopupNames::CollectionMilestonesWhatsNewPopup, ""),
        Config("IntroOnly", "KEY_INTRO", PopupNames::None, ""),
        Config("SeasonChange2026", "", PopupNames::SeasonChangeWhatsNewPopup, ""),
        Config("SponsorTasks", "", PopupNames::SponsorTasksWhatsNewPopup, ""),
    });
}

WhatsNewPopupSettingsData Settings(std::string id) {
    WhatsNewPopupSettingsData s;
    s.ConfigId = std::move(id);
    return s;
}

TEST(WhatsNewPopupManager, RemoteSettingsChooseTheConfig) {
    World w;
    WhatsNewPopupManager m(Database(), w.Services());
    m.SetConfig(Settings("Full"));
    ASSERT_TRUE(m.Config());
    // An empty id is a warning and an unknown id an error, and both leave the config chosen before
    // in force.
    m.SetConfig(Settings(""));
    EXPECT_EQ(m.Config()->Id, "Full");
    ASSERT_EQ(w.warnings.size(), 1u);
    m.SetConfig(Settings("Missing"));
    EXPECT_EQ(m.Config()->Id, "Full");
    EXPECT_EQ(w.errors, std::vector<std::string>{"Whats New Popup Config not found with id Missing"});

    auto replaced = Settings("Full");
    replaced.ReplacementInitialNadiraText = "KEY_OTHER_INTRO";
    replaced.ReplacementFinalNadiraText = "not a key";
    replaced.ReplacementTitles = {"KEY_T1", "bad"};
    m.SetConfig(replaced);
    EXPECT_EQ(m.Config()->InitialNadiraTextLocKey, "KEY_OTHER_INTRO");
    // A replacement that is no key leaves the authored closing line, whereas a bad title becomes
    // an empty entry so that the titles after it keep their index.
    EXPECT_EQ(m.Config()->FinalNadiraTextLocKey, "KEY_FINAL");
    EXPECT_EQ(m.ReplacementTitles, (std::vector<std::string>{"KEY_T1", ""}));
    // The error about the missing id is still at the front, so the last two are taken. Titles are
    // parsed before the narrator texts, hence "bad" before "not a key".
    const std::vector<std::string> parseErrors(w.errors.end() - 2, w.errors.end());
    EXPECT_EQ(parseErrors, (std::vector<std::string>{"Failed to parse bad to a Localisation Key",
                                                     "Failed to parse not a key to a Localisation Key"}));
}

TEST(WhatsNewPopupManager, TriggerChecks) {
    struct Case { const char* id; bool flag, ftue, popup, home, seen; bool want; };
    // The first row meets all the conditions and the next five break one each. The last differs by
    // its id alone: a season change is not triggered here.
    const Case cases[] = {
        {"Full", true, false, false, true, false, true},
        {"Full", false, false, false, true, false, false},
        {"Full", true, true, false, true, false, false},
        {"Full", true, false, true, true, false, false},
        {"Full", true, false, false, false, false, false},
        {"Full", true, false, false, true, true, false},
        {"SeasonChange2026", true, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        World w;
        w.flag = c.flag;
        w.ftue = c.ftue;
        w.popupOpen = c.popup;
        w.home = c.home;
        if (c.seen) w.seen.insert(c.id);
        WhatsNewPopupManager m(Database(), w.Services());
        m.SetConfig(Settings(c.id));
        EXPECT_EQ(m.ShouldTriggerPopup(), c.want) << c.id << c.flag << c.ftue << c.popup << c.home << c.seen;
    }
    World w;
    auto db = Database();
    // The first condition holds and the second does not, so the warning names index 1, counted
    // from zero.
    db.ExtraConditions.push_back({"SponsorTasks", {[] { return true; }, [] { return false; }}});
    WhatsNewPopupManager m(std::move(db), w.Services());
    m.SetConfig(Settings("SponsorTasks"));
    EXPECT_FALSE(m.ShouldTriggerPopup());
    EXPECT_EQ(w.warnings.back(), "What's New Popup Show Condition with index 1 was not met for Config: SponsorTasks");
}

TEST(WhatsNewPopupManager, FullFlowStoresSeenBeforeTheClosingLine) {
    World w;
    WhatsNewPopupManager m(Database(), w.Services());
    m.SetConfig(Settings("Full"));
    m.SetDynamicConfig({"Dyn1", "KEY_TITLE", {"KEY_P1"}});
    m.ShowPopup();
    EXPECT_TRUE(m.IsWhatsNewFlowInProgress());
    ASSERT_EQ(w.nadira.size(), 1u);
    // With info pages configured, the flow goes on when the pages close, so the narrator's own
    // closing callback stays empty.
    EXPECT_FALSE(w.nadira[0].OnTransitionOut);
    w.nadira[0].OnInfoPagesPopupTransitionedOut();
    // The mark is stored before the closing line is shown, so a player who leaves during that line
    // does not get the flow again.
    EXPECT_TRUE(w.seen.count("Full"));
    ASSERT_EQ(w.nadira.size(), 2u);
    EXPECT_EQ(w.nadira[1].TextLocKey, "KEY_FINAL");
    w.nadira[1].OnTransitionOut();
    ASSERT_EQ(w.dynamic.size(), 1u);
    // The flag was cleared and raised again within the one callback, as the dynamic popup took
    // over from the closing line.
    EXPECT_TRUE(m.IsWhatsNewFlowInProgress());
    w.dynamic[0].OnHasTransitionedOut();
    EXPECT_FALSE(m.IsWhatsNewFlowInProgress());
    EXPECT_TRUE(w.seen.count("Dyn1"));
}

TEST(WhatsNewPopupManager, PagesOnlyFlowGoesStraightToTheDynamicPopup) {
    World w;
    WhatsNewPopupManager m(Database(), w.Services());
    m.SetConfig(Settings("PagesOnly"));
    // A dynamic config needs an id but no texts.
    m.SetDynamicConfig({"Dyn1", "KEY_TITLE", {}});
    m.ShowPopup();
    ASSERT_EQ(w.pages.size(), 1u);
    // With no closing line, the end of the pages leads directly to the dynamic popup.
    w.pages[0].OnHasTransitionedOut();
    EXPECT_EQ(w.opened.back(), "dynamic:Dyn1");
}

TEST(WhatsNewPopupManager, IntroWithoutPagesEndsWhenTheNarratorCloses) {
    World w;
    WhatsNewPopupManager m(Database(), w.Services());
    m.SetConfig(Settings("IntroOnly"));
    m.ShowPopup();
    ASSERT_EQ(w.nadira.size(), 1u);
    // No info pages will close here, so the narrator's own closing has to carry the flow on.
    ASSERT_TRUE(w.nadira[0].OnTransitionOut);
    w.nadira[0].OnTransitionOut();
    EXPECT_TRUE(w.seen.count("IntroOnly"));
    // No dynamic config was set, so nothing raises the flag again after the flow ends.
    EXPECT_FALSE(m.IsWhatsNewFlowInProgress());
    EXPECT_FALSE(m.ShouldTriggerPopup());
}

TEST(WhatsNewPopupManager, DynamicPopupIgnoresTheFlagButNotItsSeenMark) {
    World w;
    w.flag = false;
    WhatsNewPopupManager m(Database(), w.Services());
    m.SetDynamicConfig({"Dyn1", "KEY_TITLE", {"KEY_P1", "oops"}});
    // No config was set either, so the main flow has two reasons to refuse; the dynamic popup asks
    // for neither of them.
    EXPECT_FALSE(m.ShouldTriggerPopup());
    EXPECT_TRUE(m.ShouldTriggerDynamicPopup());
    m.ShowDynamicPopup();
    EXPECT_EQ(w.dynamic[0].TextsToDisplay, (std::vector<std::string>{"KEY_P1", ""}));
    w.dynamic[0].OnHasTransitionedOut();
    EXPECT_FALSE(m.ShouldTriggerDynamicPopup());
    // An empty id removes the dynamic config set before, unlike SetConfig, which keeps its last
    // one.
    m.SetDynamicConfig({"", "", {}});
    EXPECT_FALSE(m.ShouldTriggerDynamicPopup());
}

}  // namespace
}  // namespace pitlune

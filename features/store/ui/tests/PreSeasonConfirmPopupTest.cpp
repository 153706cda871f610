// The pre-season confirmation popup: the kind's text, the toggle that starts off at every
// opening, and exactly one of the two actions per opening: confirm (recording the season only
// with the toggle on), reject or back.

#include "features/store/ui/PreSeasonConfirmPopup.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::store {
namespace {

enum class Press { Confirm, Reject, Back };

struct PopupRig {
    PopupRig() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("PreSeasonConfrimPopup");
        kiln::EnsureRectTransform(root);
        coins = &world.GetEngine().CreateGameObject("CoinsText", &root);
        drivers = &world.GetEngine().CreateGameObject("DriversText", &root);
        toggle = &world.GetEngine().CreateGameObject("DoNotShowAgain", &root).AddComponent<QuarnToggle>();
        popup = &root.AddComponent<UIPreSeasonConfirmPopup>();
        popup->SetPopupName(PopupNames::PreSeasonConfrimPopup);
        popup->m_coinsText = coins;
        popup->m_driversText = drivers;
        popup->m_doNotShowAgain = toggle;
        popup->m_services.recordShown = [this](PreSeasonPurchaseType kind) { recorded.push_back(kind); };
        popup->m_services.openHelp = [this](int32_t page) { helpPages.push_back(page); };
        popup->m_services.logError = [this](std::string_view error) { errors.emplace_back(error); };
    }
    void Open(PreSeasonPurchaseType kind) {
        popup->OnDataReceived(std::make_shared<UIPreSeasonConfirmPopupData>(kind, [this] { ++confirms; }, [this] { ++rejects; }));
    }
    void Do(Press press) {
        switch (press) {
            case Press::Confirm: popup->Confirm(nullptr); break;
            case Press::Reject: popup->Cancel(nullptr); break;
            case Press::Back: popup->OnBackButton(); break;
        }
    }

    kiln::testing::TestWorld world;
    kiln::GameObject* coins = nullptr;
    kiln::GameObject* drivers = nullptr;
    QuarnToggle* toggle = nullptr;
    UIPreSeasonConfirmPopup* popup = nullptr;
    int confirms = 0, rejects = 0;
    std::vector<PreSeasonPurchaseType> recorded;
    std::vector<int32_t> helpPages;
    std::vector<std::string> errors;
};

TEST(PreSeasonConfirmPopup, EachOpeningShowsItsKindsTextAndRunsOneActionOnce) {
    using Kind = PreSeasonPurchaseType;
    struct Case {
        const char* name;
        Kind kind;
        bool toggleOn;
        Press press;
        int confirms, rejects;
        std::vector<Kind> recorded;
    };
    const Case cases[] = {
        {"coins confirmed, toggle off: bought, not recorded", Kind::Coins, false, Press::Confirm, 1, 0, {}},
        {"coins confirmed, toggle on: recorded, then bought", Kind::Coins, true, Press::Confirm, 1, 0, {Kind::Coins}},
        {"cards confirmed, toggle on", Kind::Cards, true, Press::Confirm, 1, 0, {Kind::Cards}},
        {"cards rejected, toggle on: nothing recorded", Kind::Cards, true, Press::Reject, 0, 1, {}},
        {"back is a rejection", Kind::Coins, true, Press::Back, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupRig rig;
        rig.toggle->SetIsOn(true);  // left on by an earlier opening
        rig.Open(c.kind);
        EXPECT_FALSE(rig.toggle->GetIsOn()) << "the toggle starts off";
        EXPECT_EQ(rig.coins->IsActiveSelf(), c.kind == Kind::Coins);
        EXPECT_EQ(rig.drivers->IsActiveSelf(), c.kind == Kind::Cards);
        if (c.toggleOn) rig.toggle->SetIsOn(true);
        rig.Do(c.press);
        // A second press of either button on the same opening does nothing more.
        rig.Do(Press::Confirm);
        rig.Do(Press::Reject);
        EXPECT_EQ(rig.confirms, c.confirms);
        EXPECT_EQ(rig.rejects, c.rejects);
        EXPECT_EQ(rig.recorded, c.recorded);
    }
}

// Help opens the season score help at the kind's page (cards the season score's, coins the coins'),
// also after the answer; a kind without a page logs and opens the default page, and confirming it
// with the toggle on records nothing and logs.
TEST(PreSeasonConfirmPopup, HelpOpensTheKindsPageAndAnUnknownKindLogs) {
    using Kind = PreSeasonPurchaseType;
    struct Case {
        Kind kind;
        int32_t page;
        bool logs;
    };
    for (const Case& c : {Case{Kind::Cards, 0, false}, Case{Kind::Coins, 3, false}, Case{Kind::None, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PopupRig rig;
        rig.Open(c.kind);
        EXPECT_EQ(rig.coins->IsActiveSelf(), c.kind == Kind::Coins);
        EXPECT_EQ(rig.drivers->IsActiveSelf(), c.kind == Kind::Cards) << "no text of a kind the popup has no message for";
        rig.popup->OnHelpButton();
        rig.toggle->SetIsOn(true);
        rig.Do(Press::Confirm);
        rig.popup->OnHelpButton();
        EXPECT_EQ(rig.helpPages, (std::vector<int32_t>{c.page, c.page}));
        EXPECT_EQ(rig.confirms, 1);
        if (c.logs) {
            EXPECT_EQ(rig.errors, (std::vector<std::string>{"Unknown purchase type: 0. Using the default help page.",
                                                            "Unknown purchase type: 0.",
                                                            "Unknown purchase type: 0. Using the default help page."}));
            EXPECT_TRUE(rig.recorded.empty());
        } else {
            EXPECT_TRUE(rig.errors.empty());
            EXPECT_EQ(rig.recorded, std::vector<Kind>{c.kind});
        }
    }
}

}  // namespace
}  // namespace pitlune::store

// The pre-season confirmation popup: the kind's text, the toggle that starts off at every
// opening, and exactly one of the two actions per opening: confirm (recording the season only
// with the toggle on), reject or back.

#include "features/store/ui/PreSeasonConfirmPopup.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pitlune::store

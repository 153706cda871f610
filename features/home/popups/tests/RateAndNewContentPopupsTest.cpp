// The rate-the-game popup's reward line and its two buttons, which both claim the reward; the
// new-content popup's labels from its config and its one button.
#include "features/home/popups/RateAndNewContentPopups.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// A popup on a root with the parts every screen template has, opened at once.
template <class Popup>
Popup& MakePopup(kiln::testing::TestWorld& world, PopupNames name) {
    kiln::GameObject& root = world.GetEngine().CreateGameObject(std::string(UIEnumName(name)));
    root.SetActive(false);
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    world.GetEngine().CreateGameObject("Canvas", &root).AddComponent<kiln::Canvas>();
    auto& popup = root.AddComponent<Popup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    return popup;
}

QuarnText& Label(kiln::testing::TestWorld& world, kiln::GameObject& parent, const char* name) {
    kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object);
    return object.AddComponent<QuarnText>();
}

struct Localised {
    Localised() {
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) {
                if (key == "RATE_POPUP_REWARD") return std::string("Rate us and get {0} coins");
                return key == "GENERAL_BUTTON_REBOOT" ? std::string("Restart") : std::string(key);
            },
            [](std::string_view) { return true; });
    }
    ~Localised() { QuarnText::SetLocalisationSystem({}, {}); }
};

// Either button claims the reward (the rating prompt sends the claim once); the rate button
// first starts the store's review; the reward line shows the amount with its thousands separator.
TEST(RateTheGamePopup, BothButtonsClaimTheRewardAfterTheirOwnStep) {
    Localised texts;
    for (bool rate : {true, false}) {
        SCOPED_TRACE(rate);
        kiln::testing::TestWorld world;
        auto& popup = MakePopup<UIRateTheGamePopup>(world, PopupNames::RateTheGamePopup);
        std::vector<std::string> calls;
        popup.m_services.hasClaimedRatingReward = [] { return true; };
        popup.m_services.askForReview = [&calls] { calls.push_back("review"); };
        popup.m_services.claimReward = [&calls](const std::string& action) { calls.push_back("claim " + action); };
        popup.m_rewardText = &Label(world, popup.GetGameObject(), "Reward");
        popup.GetGameObject().SetActive(true);
        popup.OpenImmediate(true);
        world.RunFrame();
        EXPECT_EQ(popup.m_rewardText->GetText(), "Rate us and get 2,500 coins");
        if (rate) {
            popup.OpenRatePopup();
        } else {
            popup.Dismiss();
        }
        const std::vector<std::string> expected =
            rate ? std::vector<std::string>{"review", "claim RatingGiven"} : std::vector<std::string>{"claim Dismissed"};
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(popup.IsOpen());
    }
}

// The config fills the labels; a refresh without one leaves them as authored; a button without
// a callback does nothing.
TEST(NewContentPopup, TheConfigFillsTheLabelsAndTheButtonRunsItsCallback) {
    kiln::testing::TestWorld world;
    auto& popup = MakePopup<UINewContentPopup>(world, PopupNames::NewContentPopup);
    popup.m_headerLabel = &Label(world, popup.GetGameObject(), "Header");
    popup.m_textLabel = &Label(world, popup.GetGameObject(), "Text");
    popup.m_restartButtonLabel = &Label(world, popup.GetGameObject(), "Button");
    popup.m_headerLabel->SetText("Authored");
    popup.GetGameObject().SetActive(true);
    popup.RefreshContent(EventParameter());
    EXPECT_EQ(popup.m_headerLabel->GetText(), "Authored");
    popup.PressRestart();

    int restarts = 0;
    UINewContentPopup::NewContentConfig config{"New content", "Restart to get it",
                                               UINewContentPopup::ButtonConfig("Restart", [&restarts] { ++restarts; })};
    popup.RefreshContent(EventParameter(config));
    EXPECT_EQ(popup.m_headerLabel->GetText(), "New content");
    EXPECT_EQ(popup.m_textLabel->GetText(), "Restart to get it");
    EXPECT_EQ(popup.m_restartButtonLabel->GetText(), "Restart");
    popup.PressRestart();
    EXPECT_EQ(restarts, 1);
}

}  // namespace
}  // namespace pitlune

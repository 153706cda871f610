/*
 * Checks the loot card against a headless engine: taps move one shared focus between cards or open
 * the popup, and progress and restriction calls end up as animator flags. The fixture builds cards
 * by hand around an animator that knows just the parameters read here, and hands them the same
 * focus object and popup counter, so what one card does can be seen on another.
 */
#include "features/collection/ui/LootCard.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct LootCardFixture : ::testing::Test {
    kiln::HeadlessHost host;
    std::shared_ptr<LootCardFocus> focus = std::make_shared<LootCardFocus>();
    int popups = 0;
    kiln::Animator* Animator() {
        auto* a = &host.GetEngine().CreateGameObject("card").AddComponent<kiln::Animator>();
        a->SetRuntimeAnimatorController(BuildViewController(
            "card", {"IsLocked", "Maxed", "IsReadyToUpgrade", "CanAffordUpgrade", "IsRestricted", "IsGPTierRestricted",
                     "IsNew", "IsEquippedPressed"},
            {}));
        return a;
    }
    std::unique_ptr<UILootCard> Card(kiln::Animator* a) {
        auto card = std::make_unique<UILootCard>(UILootCard::Services{focus, [this] { ++popups; }, {}, {}});
        card->m_animator = ViewAnimator(a);
        card->SetPressToFocus(true);
        return card;
    }
};

TEST_F(LootCardFixture, OneCardIsFocusedAtATimeAndASecondTapOpensIt) {
    auto* a1 = Animator();
    auto* a2 = Animator();
    auto first = Card(a1), second = Card(a2);
    first->TapInventoryItem();
    EXPECT_TRUE(first->IsFocused());
    EXPECT_TRUE(a1->GetBool("IsEquippedPressed"));
    EXPECT_EQ(popups, 0);
    second->TapInventoryItem();
    EXPECT_FALSE(first->IsFocused()) << "the focus moves";
    EXPECT_FALSE(a1->GetBool("IsEquippedPressed"));
    EXPECT_TRUE(second->IsFocusedThisFrame());
    // The flag is read after two updates, so the test leaves open which of them clears it.
    second->Update();
    second->Update();
    EXPECT_FALSE(second->IsFocusedThisFrame());
    second->TapInventoryItem();
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(second->IsFocused());
    second.reset();
    EXPECT_EQ(focus->FocusedCard, nullptr) << "a destroyed card leaves no dangling focus";
}

TEST_F(LootCardFixture, ProgressAndRestrictionFlags) {
    auto* a = Animator();
    auto card = Card(a);
    card->SetProgress(0, 0, 4, false);
    EXPECT_TRUE(a->GetBool("IsLocked"));
    card->SetProgress(3, 5, 4, true);
    EXPECT_TRUE(a->GetBool("IsReadyToUpgrade"));
    EXPECT_TRUE(a->GetBool("CanAffordUpgrade"));
    // With 0 as the third number the card counts as maxed and not ready, though 9 exceeds 0; at 5
    // against 4 it was ready.
    card->SetProgress(5, 9, 0, false);
    EXPECT_TRUE(a->GetBool("Maxed"));
    EXPECT_FALSE(a->GetBool("IsReadyToUpgrade"));
    // Set by hand so that the false below shows the restriction clearing it.
    a->SetBool("IsNew", true);
    card->SetAssetRestricted(UILootCard::k_minGpTier);
    EXPECT_TRUE(a->GetBool("IsRestricted"));
    EXPECT_TRUE(a->GetBool("IsGPTierRestricted"));
    EXPECT_FALSE(a->GetBool("IsNew"));
}

}  // namespace
}  // namespace pitlune

// The small loadout card on the headless engine: what a driver and a component show (name,
// rarity background or the legendary one, motif colour, level, DRS tag), a card shown after
// another, and the equipped indicators' state and equipping animation across calls, also for a
// card marked while hidden.
#include "features/collection/ui/MiniLoadoutCard.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Sprite.h"
#include "features/collection/cards/Card.h"
#include "sim/race/GameRules.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The card is built once per test by the real builder, with a palette owned by the fixture; tests
// reach the card's parts through its fields.
struct MiniLoadoutCardWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    GameRules rules;
    Palette palette;
    UIMiniLoadoutCard* card = nullptr;

    MiniLoadoutCardWorld() {
        // Sprites get distinct names because a test tells backgrounds apart by name. Rare and Epic
        // have entries and Legendary has none, as the legendary look hides the rarity background.
        palette.RareCardImage = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "RareBackground");
        palette.RareCardMotifColor = {0.1f, 0.1f, 0.5f, 1.0f};
        palette.EpicCardImage = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "EpicBackground");
        palette.EpicCardMotifColor = {0.5f, 0.1f, 0.5f, 1.0f};
        WidgetServices services;
        // The card gets the palette through this global service, so it is installed before the
        // card is built and shown. It points into the fixture, hence the empty install in the
        // destructor.
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);
        card = &BuildMiniLoadoutCard(world.GetEngine().CreateGameObject("Popup"), {0.0f, 0.0f, 1.0f, 1.0f});
        world.RunFrames(1);
    }
    ~MiniLoadoutCardWorld() override { WidgetServices::Install({}); }

    std::shared_ptr<DriverCard> Driver(const std::string& name, Rarity rarity, int32_t level) const {
        return std::make_shared<DriverCard>("d-" + name, name, "TAG", level, 4, rarity, 100, "icon", 1, 1, 1, 1, 1, 7, 3, 0, 0, 0, 0, rules);
    }
    // The drs value decides the tag: 5 shows it in the cases below, 0 hides it.
    std::shared_ptr<ComponentCard> Component(const std::string& name, Rarity rarity, int32_t level, int32_t drs) const {
        return std::make_shared<ComponentCard>("c-" + name, name, level, 4, rarity, 100, ComponentCard::CarpartType::RearWing, 1, 1, 1, 1,
                                               drs, 0.0f, 2, 3, "wing_icon", 0, 0, rules);
    }
    int32_t EquipState() const { return card->m_equippedAnimator->GetAnimator()->GetInteger(UIMiniLoadoutCard::k_equipStateParameter); }
    // Reads the trigger as a bool; it can still be set from an earlier call, which is why the step
    // test resets it first.
    bool PlayEquipFired() const { return card->m_equippedAnimator->GetAnimator()->GetBool(UIMiniLoadoutCard::k_playEquipTrigger); }
};

TEST_F(MiniLoadoutCardWorld, ShowsEachCardsNameRarityLevelAndDrsTagWhateverWasShownBefore) {
    struct Case {
        const char* what;
        std::shared_ptr<Card> shown;
        std::string name;
        bool legendary;
        const char* background;  // the rarity background's sprite (legendary: hidden)
        kiln::Color motif;
        std::string level;
        bool drsTag;
    };
    // The order matters, as one card object shows them in turn: the legendary driver follows a
    // component with a DRS tag, and a rare component follows the legendary one, so leftovers of
    // the previous card would fail the comparison. A two-word driver name is cut to its initial,
    // "Lewis Hamer" to "L. Hamer", while "Zico" and component names stay whole.
    const std::vector<Case> cases = {
        {"a rare driver", Driver("Lewis Hamer", Rarity::Rare, 3), "L. Hamer", false, "RareBackground", palette.RareCardMotifColor, "3", false},
        {"a component with DRS", Component("Low Drag Wing", Rarity::Epic, 7, 5), "Low Drag Wing", false, "EpicBackground",
         palette.EpicCardMotifColor, "7", true},
        {"a legendary driver after it (no DRS tag, the legendary background)", Driver("Ayrton Sanchez", Rarity::Legendary, 1), "A. Sanchez", true,
         nullptr, {}, "1", false},
        {"a component without DRS after the legendary card", Component("Gearbox", Rarity::Rare, 2, 0), "Gearbox", false, "RareBackground",
         palette.RareCardMotifColor, "2", false},
        {"a one-word driver name", Driver("Zico", Rarity::Epic, 11), "Zico", false, "EpicBackground", palette.EpicCardMotifColor, "11", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        card->SetCard(*c.shown);
        EXPECT_EQ(card->m_name->GetText(), c.name);
        EXPECT_EQ(card->m_legendaryRarityBackgroundCanvasGroup->IsActiveSelf(), c.legendary);
        EXPECT_EQ(card->m_rarityBackground->GetGameObject().IsActiveSelf(), !c.legendary);
        EXPECT_EQ(card->m_standardRarityMotif->GetGameObject().IsActiveSelf(), !c.legendary);
        // A legendary case has no expected sprite or motif colour: its background is null and must
        // not be compared.
        if (!c.legendary) {
            ASSERT_NE(card->m_rarityBackground->GetSprite(), nullptr);
            EXPECT_EQ(card->m_rarityBackground->GetSprite()->GetName(), c.background);
            EXPECT_EQ(card->m_standardRarityMotif->GetColor(), c.motif);
        }
        // The level is compared as a localisation parameter, which doesn't depend on how the
        // label's text is translated.
        ASSERT_TRUE(card->m_levelRequirementLabel->GetLocalisationParams().has_value());
        EXPECT_EQ(*card->m_levelRequirementLabel->GetLocalisationParams(), QuarnText::Params{c.level});
        EXPECT_EQ(card->m_drsTagRoot->IsActiveSelf(), c.drsTag);
    }
}

TEST_F(MiniLoadoutCardWorld, TheIndicatorsStartOffAndOnlyBecomingEquippedPlaysTheEquipping) {
    EXPECT_EQ(EquipState(), UIMiniLoadoutCard::k_indicatorsOffStateValue);
    EXPECT_FALSE(PlayEquipFired());
    struct Step {
        bool equipped;
        // 0 is not equipped, 2 has just become equipped, 1 was equipped already at the previous
        // call.
        int32_t state;
        bool playsEquip;
    };
    // Not equipped at first: a first "equipped" plays; a second call keeps it equipped quietly;
    // losing it and getting it back plays again.
    const std::vector<Step> steps = {{false, 0, false}, {true, 2, true}, {true, 1, false}, {false, 0, false}, {true, 2, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Clears what the previous step fired: step 1 fires the trigger and step 2 expects it
        // unset, with no frame run between them.
        card->m_equippedAnimator->GetAnimator()->ResetTrigger(UIMiniLoadoutCard::k_playEquipTrigger);
        card->SetEquipped(steps[i].equipped);
        EXPECT_EQ(EquipState(), steps[i].state);
        EXPECT_EQ(PlayEquipFired(), steps[i].playsEquip);
    }
}

TEST_F(MiniLoadoutCardWorld, AnInstantiatedCardStartsWithItsIndicatorsOffAndItsOwnParts) {
    // Equipping the original first gives the copy a state it must not take over.
    card->SetEquipped(true);
    kiln::GameObject& copy = world.GetEngine().Instantiate(card->GetGameObject());
    auto* copied = copy.GetComponent<UIMiniLoadoutCard>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->m_name, nullptr);
    // The copy's fields have to point at its own children; a pointer shared with the original
    // would write the copy's name into the original's label.
    EXPECT_NE(copied->m_name, card->m_name);
    EXPECT_EQ(copied->m_equippedAnimator->GetAnimator()->GetInteger(UIMiniLoadoutCard::k_equipStateParameter),
              UIMiniLoadoutCard::k_indicatorsOffStateValue);
    // Had the copy taken over the original's equipped mark, this call would count as a repeat and
    // give 1 instead of the equipping state.
    copied->SetEquipped(true);
    EXPECT_EQ(copied->m_equippedAnimator->GetAnimator()->GetInteger(UIMiniLoadoutCard::k_equipStateParameter),
              UIMiniLoadoutCard::k_equippingStateValue)
        << "a new card has not been equipped before";
}

TEST_F(MiniLoadoutCardWorld, ACardMarkedWhileHiddenShowsItsStateOnceShownAndAfterBeingHiddenAgain) {
    kiln::GameObject& tab = card->GetGameObject();
    tab.SetActive(false);
    // The call comes while the card's object is inactive, so the card has to keep the state and
    // write it again on activation.
    card->SetEquipped(true);
    tab.SetActive(true);
    EXPECT_EQ(EquipState(), UIMiniLoadoutCard::k_equippingStateValue) << "marked while its tab was hidden";
    tab.SetActive(false);
    tab.SetActive(true);
    EXPECT_EQ(EquipState(), UIMiniLoadoutCard::k_equippingStateValue) << "the animator forgets its values when hidden; the card does not";
    card->SetEquipped(false);
    EXPECT_EQ(EquipState(), UIMiniLoadoutCard::k_unequippedStateValue);
}

}  // namespace
}  // namespace pitlune

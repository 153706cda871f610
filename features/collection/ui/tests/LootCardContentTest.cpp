// The loot card's content on the headless engine: the copies progress and its flags by level,
// copies and coins; the new flag by ownership, notification and store; the component's and the
// driver's labels, badges and rarity tint on a private material; a card with no driver; what
// other features' screens ask of it as a card picture.
#include "features/collection/ui/LootCard.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "sim/race/GameRules.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pitlune {
namespace loot_card_content_test {

// The order matters: Set walks this list, so an expected vector must name its flags in the same
// order, for example "Maxed" before "IsComponent" before "IsStock".
constexpr const char* kFlags[] = {"IsLocked", "Maxed", "IsReadyToUpgrade", "CanAffordUpgrade", "IsNew", "IsEquipped",
                                  "IsSoldOut", "IsDriver", "IsLegendary", "IsComponent", "IsStock", "IsStoreItem",
                                  "IsUnlockedView", "IsPrize", "IsEquippedPressed", "ShowDRS", "ForceHideNameAndProgress",
                                  "IsRestricted", "IsGPTierRestricted"};

// Holds the data that the cards read through their content callbacks. The callbacks capture the
// fixture and look at its maps, sets and coins when they are called, so a test must fill these
// before it hands a card to SetItem or SetDriver.
struct LootCardWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    GameRules rules;
    Palette palette;
    // Keyed by card id and level, since each level of a card is a definition of its own.
    std::map<std::pair<std::string, int32_t>, std::shared_ptr<Card>> definitions;
    std::set<std::string> owned, notified, challenge;
    int64_t coins = 0;
    // Shared by the picture of every card that MakeCard builds, so a tint written straight to it
    // would show on all of them.
    std::shared_ptr<kiln::Material> templateMaterial = std::make_shared<kiln::Material>("UI/LootCard");
    // Held by pointer so that the references MakeCard returned earlier stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<UILootCard>> cards;

    // Registers the card under its id and level as well as returning it; a second call with the
    // same pair replaces the entry in the map.
    std::shared_ptr<ComponentCard> Component(const std::string& id, int32_t level, int32_t toUpgrade, int32_t coinCost,
                                             Rarity rarity, int32_t drs = 0) {
        auto card = std::make_shared<ComponentCard>(id, "Turbo Charger", level, toUpgrade, rarity, coinCost,
                                                    ComponentCard::CarpartType::Engine, 1, 1, 1, 1, drs, 0.0f, 12, 3,
                                                    "engine_icon", 0, 0, rules);
        definitions[{id, level}] = card;
        return card;
    }
    // The id doubles as the icon name, which the trim mask lookup relies on, and the definition is
    // registered at level 1.
    std::shared_ptr<DriverCard> Driver(const std::string& id, Rarity rarity, int32_t season) {
        auto card = std::make_shared<DriverCard>(id, "Lewis Hamer", "HAM", 1, 4, rarity, 100, id, 1, 1, 1, 1, 1, 7, season,
                                                 0, 0, 0, 0, rules);
        definitions[{id, 1}] = card;
        return card;
    }

    LootCardWorld() {
        // Levels 1 and 2 of the turbo need copies; level 3 is its maximum. Level 0 reads level 1.
        Component("turbo", 1, 4, 100, Rarity::Rare);
        Component("turbo", 2, 10, 500, Rarity::Rare);
        Component("turbo", 3, 0, 0, Rarity::Rare);
        definitions[{"turbo", 0}] = definitions[{"turbo", 1}];
        // Needs no copies at its first level, so it is complete from the start; with its common
        // rarity the progress test expects the starter text here, not the maximum text.
        Component("stock", 1, 0, 0, Rarity::Common);
        palette.RareCard = {0.2f, 0.4f, 1.0f, 1.0f};
        palette.RareCardMotifColor = {0.1f, 0.1f, 0.5f, 1.0f};
        palette.RareCardImage = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, "RareBackground");
        WidgetServices services;
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);
        // Returns each key in angle brackets, so an expected text shows which key was asked for.
        QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; },
                                         [](std::string_view) { return true; });
    }
    // Both settings outlive the fixture, and the palette callback captures it. Clearing them here
    // keeps a later test from reaching a destroyed fixture or inheriting its texts.
    ~LootCardWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
    }

    template <class W>
    W* Widget(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return &object.AddComponent<W>();
    }
    kiln::GameObject* Part(kiln::GameObject& parent, const char* name) {
        return &world.GetEngine().CreateGameObject(name, &parent);
    }
    // Builds a card with its animator, content callbacks and widgets wired by hand, since no
    // prefab is loaded. The fixture keeps ownership; the caller gets a reference that lasts as
    // long as the test.
    UILootCard& MakeCard() {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("LootCard");
        kiln::EnsureRectTransform(object);
        auto& animator = object.AddComponent<kiln::Animator>();
        auto controller = BuildViewController("LootCard", {}, {});
        // The flags are added as Bool parameters, which hold their last value, so Set can read
        // them after the setter has returned.
        for (const char* flag : kFlags) controller->AddParameter(flag, kiln::AnimatorControllerParameterType::Bool);
        animator.SetRuntimeAnimatorController(controller);
        auto card = std::make_unique<UILootCard>(UILootCard::Services{});
        card->m_animator = ViewAnimator(&animator);
        // A pair that was never registered gives null, not a failure.
        card->m_content.getCard = [this](const std::string& id, int32_t level) -> std::shared_ptr<pitlune::Card> {
            const auto found = definitions.find({id, level});
            return found == definitions.end() ? nullptr : found->second;
        };
        card->m_content.doesOwnCard = [this](const std::string& id) { return owned.contains(id); };
        card->m_content.hasUINotification = [this](const std::string& id) { return notified.contains(id); };
        card->m_content.softCurrency = [this] { return coins; };
        // The player's season is fixed at 4; the legacy tag checks compare each card's season with
        // it.
        card->m_content.userSeason = [] { return 4; };
        card->m_content.isCardPartOfLoadoutChallenge = [this](const pitlune::Card& c) { return challenge.contains(c.GUID); };
        card->m_name = Widget<QuarnTextPro>(object, "Name");
        card->m_sprite = Widget<QuarnImage>(object, "Picture");
        card->m_sprite->SetMaterial(templateMaterial);
        card->m_rarityBackground = Widget<QuarnImage>(object, "Rarity");
        card->m_standardRarityMotif = Widget<QuarnImage>(object, "Motif");
        card->m_seriesLabel = Widget<QuarnTextPro>(object, "Series");
        card->m_assetSeriesRestrictionLabel = Widget<QuarnTextPro>(object, "Tier");
        card->m_assetSeriesRestrictionOrHigherLabel = Part(object, "OrHigher");
        card->m_legacyTag = Part(object, "Legacy");
        card->m_levelLabel = Widget<QuarnTextPro>(object, "Level");
        card->m_progressLabel = Widget<QuarnTextPro>(object, "Progress");
        card->m_progressSlider = Widget<QuarnImage>(object, "Bar");
        card->m_itemAmountMaxedLabel = Widget<QuarnTextPro>(object, "MaxedAmount");
        card->m_prizeAmount = Widget<QuarnTextPro>(object, "Prize");
        card->m_cardBuffWidget = Widget<QuarnTextPro>(object, "Buff");
        card->m_sponsorTag = Part(object, "Sponsor");
        card->m_vehicleObject = Part(object, "Vehicle");
        // The number is a child of the vehicle object, so hiding that object hides the number with
        // it.
        card->m_vehicleText = Widget<QuarnTextPro>(*card->m_vehicleObject, "Number");
        cards.push_back(std::move(card));
        return *cards.back();
    }
    // Collects the flags that are on. Comparing the whole list also catches a flag that should
    // have stayed off.
    static std::vector<std::string> Set(const UILootCard& card) {
        std::vector<std::string> set;
        for (const char* flag : kFlags)
            if (card.m_animator.GetBool(flag)) set.emplace_back(flag);
        return set;
    }
    // Level 0 is raised to 1, the lowest level with its own definition. A level above 3 makes the
    // map lookup throw.
    std::shared_ptr<ComponentCard> Turbo(int32_t level) {
        return std::dynamic_pointer_cast<ComponentCard>(definitions.at({"turbo", std::max(level, 1)}));
    }
};

// The progress by the level the player holds, the copies and the coins: the level, the copies
// over those needed, the bar, the maximum or starter text, and the flags that follow them.
TEST_F(LootCardWorld, TheProgressAndItsFlagsFollowTheLevelCopiesAndCoins) {
    using Flags = std::vector<std::string>;
    struct Case {
        const char* id;
        int32_t level;
        int64_t owned, coins;
        std::string progress;
        float bar;
        Flags flags;
    };
    // Level 1 costs 4 copies and 100 coins: 5 copies fill the bar, which stops at 1.0, and exactly
    // 100 coins are enough where 99 are not. At level 2, 3 of 10 copies give 0.3, and 1000 coins
    // against a cost of 500 still raise no afford flag because the copies are short. Level 3 needs
    // no copies and shows the maximum text.
    const std::vector<Case> cases{
        {"turbo", 0, 0, 0, "<b>0</b>/4", 0.0f, {"IsLocked", "IsComponent"}},
        {"turbo", 1, 5, 100, "<b>5</b>/4", 1.0f, {"IsReadyToUpgrade", "CanAffordUpgrade", "IsComponent"}},
        {"turbo", 1, 5, 99, "<b>5</b>/4", 1.0f, {"IsReadyToUpgrade", "IsComponent"}},
        {"turbo", 2, 3, 1000, "<b>3</b>/10", 0.3f, {"IsComponent"}},
        {"turbo", 3, 7, 0, "<POPUP_CARD_MAX>", 1.0f, {"Maxed", "IsComponent"}},
        {"stock", 1, 1, 0, "<CARD_RARITY_STARTER>", 1.0f, {"Maxed", "IsComponent", "IsStock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " level " + std::to_string(c.level));
        // The id counts as owned in every row, level 0 included, so the locked flag in the first
        // row has to come from the level.
        owned = {c.id};
        coins = c.coins;
        UILootCard& card = MakeCard();
        const auto shown = std::dynamic_pointer_cast<ComponentCard>(definitions.at({c.id, std::max(c.level, 1)}));
        // The definition is taken at level 1 or above, but the held level goes in as it is, so the
        // first row must show "0" beside a level 1 card.
        card.SetItem(shown, c.owned, c.level, false);
        EXPECT_EQ(card.m_levelLabel->GetText(), std::to_string(c.level));
        EXPECT_EQ(card.m_progressLabel->GetText(), c.progress);
        EXPECT_FLOAT_EQ(card.m_progressSlider->GetFillAmount(), c.bar);
        EXPECT_EQ(Set(card), c.flags);
        // The progress label holds the maximum text at this level, so the copies held are shown in
        // a label of their own.
        if (c.level == 3) {
            EXPECT_EQ(card.m_itemAmountMaxedLabel->GetText(), "x7");
        }
    }
}

// "IsNew" by ownership, a waiting notification and the store: an owned card outside the store
// with a notification, or an unowned card in the store.
TEST_F(LootCardWorld, ACardIsNewWhenOwnedAndNotifiedOutsideTheStoreOrUnownedInIt) {
    struct Case {
        bool owns, notification, store, isNew;
    };
    // The rows change one condition at a time: the same owned and notified card stops being new
    // inside the store, and a notification alone does not make an unowned card new.
    for (const Case c : {Case{true, true, false, true}, Case{true, true, true, false}, Case{true, false, false, false},
                         Case{false, false, true, true}, Case{false, true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.owns) + std::to_string(c.notification) + std::to_string(c.store));
        // The sets belong to the fixture and last across the loop, so the previous row's entries
        // must go first.
        owned.clear(), notified.clear();
        if (c.owns) owned.insert("turbo");
        if (c.notification) notified.insert("turbo");
        UILootCard& card = MakeCard();
        // The card, copies and level are the same in every row, even the unowned ones, so the
        // result can depend only on the two sets and the store argument.
        card.SetItem(Turbo(1), 1, 1, c.store);
        EXPECT_EQ(card.m_animator.GetBool("IsNew"), c.isNew);
        EXPECT_EQ(card.m_animator.GetBool("IsStoreItem"), c.store);
    }
}

// A component: its name, series, tier, legacy tag, buff and sponsor badges, DRS, and the rarity
// tint on a material of its own (the template's stays as it was); a later setter resets the flags.
TEST_F(LootCardWorld, AComponentShowsItsLabelsBadgesAndRarityOnItsOwnMaterial) {
    // The last argument gives the part a DRS value of 2, which is what the ShowDRS flag below
    // depends on; turbo keeps the default 0 and never shows it.
    auto drs = Component("drs-wing", 1, 4, 100, Rarity::Rare, 2);
    drs->SetBuffPercentage(12.5f);
    challenge = {"drs-wing"};
    // The second card is the contrast: it has no buff and no challenge entry, and it starts on the
    // same template material.
    UILootCard& card = MakeCard();
    UILootCard& other = MakeCard();
    // Equipped and prize are set before the card is given, so that the flag check further down can
    // show SetItem clearing them.
    card.SetEquipped(true);
    card.DisplayAsPrize(1500);
    EXPECT_EQ(card.m_prizeAmount->GetText(), "x1,500");
    card.SetItem(drs, 2, 1, false);
    other.SetItem(Turbo(1), 0, 1, false);
    EXPECT_EQ(card.m_name->GetText(), "Turbo Charger");
    EXPECT_EQ(card.m_seriesLabel->GetText(), "12");
    // The tier goes through the localisation as a key, hence the brackets around it.
    EXPECT_EQ(card.m_assetSeriesRestrictionLabel->GetText(), "<" + drs->GPTierAvailablity() + ">");
    EXPECT_TRUE(card.m_legacyTag->IsActiveSelf());  // season 3 against the player's 4
    EXPECT_TRUE(card.m_cardBuffWidget->GetGameObject().IsActiveSelf());
    EXPECT_EQ(card.m_cardBuffWidget->GetText(), "+12.5%");
    EXPECT_FALSE(other.m_cardBuffWidget->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(card.m_sponsorTag->IsActiveSelf());
    EXPECT_FALSE(other.m_sponsorTag->IsActiveSelf());
    EXPECT_EQ(Set(card), (std::vector<std::string>{"IsComponent", "ShowDRS"}));  // equipped and prize were reset
    EXPECT_FALSE(card.m_vehicleObject->IsActiveSelf());

    // The picture's material must differ both from the template and from the other card's; sharing
    // either would carry this card's colours onto other cards.
    const auto& look = card.m_sprite->GetMaterial();
    ASSERT_NE(look, templateMaterial);
    ASSERT_NE(look, other.m_sprite->GetMaterial());
    EXPECT_EQ(look->GetColor("_LightingColourA"), palette.RareCard);
    EXPECT_EQ(look->GetColor("_LightingColourB"), palette.RareCardMotifColor);
    EXPECT_FALSE(templateMaterial->HasProperty("_LightingColourA"));
    EXPECT_EQ(card.m_rarityBackground->GetSprite(), palette.RareCardImage);
    EXPECT_EQ(card.m_standardRarityMotif->GetColor(), palette.RareCardMotifColor);

    // The vehicle index counts from 0 and the label from 1, so index 1 reads "2". The call also
    // turns on the equipped flag that SetItem had cleared.
    card.SetDriverVehicle(1);
    EXPECT_TRUE(card.m_vehicleObject->IsActiveSelf());
    EXPECT_EQ(card.m_vehicleText->GetText(), "2");
    EXPECT_TRUE(card.m_animator.GetBool("IsEquipped"));
}

// A legendary driver: black lighting, its trim mask by icon name, the highlight only in an unlock
// view with a mask, no series label; a starter driver of another season has no legacy tag; no
// driver hides the name and progress.
TEST_F(LootCardWorld, DriversTakeTheirTrimMaskAndALegendaryOneHighlightsOnlyWhenUnlocked) {
    auto legend = Driver("legend", Rarity::Legendary, 4);
    // The mask is matched by name, the driver's icon "legend" plus "_Mask". The list below puts
    // another texture first, so picking the first entry would fail.
    auto mask = std::make_shared<kiln::Texture2D>(4, 4, "legend_Mask");
    for (bool unlockView : {true, false}) {
        SCOPED_TRACE(unlockView);
        UILootCard& card = MakeCard();
        card.m_driverMaskTextures = {std::make_shared<kiln::Texture2D>(4, 4, "other_Mask"), mask};
        // Filled beforehand so that an untouched label can be told from one that was set to empty.
        card.m_seriesLabel->SetText("unset");
        // Must come before SetDriver, where the highlight is then applied. IsUnlockedView is
        // missing from the expected flags in both passes, yet the highlight keyword still follows
        // the value given here.
        card.SetUnlockedView(unlockView);
        card.SetDriver(legend, 1, 1, false);
        const auto& look = *card.m_sprite->GetMaterial();
        EXPECT_EQ(look.GetTexture("_MaskTex"), mask);
        EXPECT_EQ(look.GetColor("_LightingColourA"), kiln::Color::Black());
        EXPECT_EQ(look.IsKeywordEnabled("HIGHLIGHT_ENABLED"), unlockView);
        EXPECT_EQ(card.m_seriesLabel->GetText(), "unset");
        EXPECT_EQ(card.m_name->GetText(), legend->ShortFirstLongLastName());
        EXPECT_EQ(Set(card), (std::vector<std::string>{"IsDriver", "IsLegendary"}));
    }
    UILootCard& starter = MakeCard();
    // Season 2 against the player's 4 would earn another card the tag, as season 3 does for the
    // component above; the starter rarity is what prevents it. The series label is filled as
    // usual, unlike the legendary driver's.
    starter.SetDriver(Driver("rookie", Rarity::Starter, 2), 0, 1, false);
    EXPECT_FALSE(starter.m_legacyTag->IsActiveSelf());
    EXPECT_EQ(starter.m_seriesLabel->GetText(), "7");

    UILootCard& empty = MakeCard();
    // With no driver the kind flags stay off, while the store argument is still honoured.
    empty.SetDriver(nullptr, 0, 0, true);
    EXPECT_EQ(Set(empty), (std::vector<std::string>{"IsStoreItem", "ForceHideNameAndProgress"}));
    EXPECT_FALSE(empty.ShownCard());
}

// As the card picture other features' screens see (the store's card entries): the card they give
// at the level they give, as a store entry or not, with its kind's flag; the sold-out look (reset
// by the next card); its animator stopped and run again; the stats popup for the shown card in
// the store's mode and in the championship store's.
TEST_F(LootCardWorld, AsACardPictureItShowsTheCardItIsGivenAndOpensThePopupInTheAskedMode) {
    // Records each popup request in order, so one comparison at the end covers both the card and
    // the mode.
    std::vector<std::pair<std::string, CardDisplayMode>> popups;
    UILootCard& design = MakeCard();
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Picture");
    // Only the popup service is given. A null card is recorded as "none", so a popup opened
    // without a card fails the comparison instead of crashing the test.
    auto& view = object.AddComponent<UILootCardObject>(UILootCard::Services{
        {}, {}, {}, [&popups](const std::shared_ptr<pitlune::Card>& shown, CardDisplayMode mode) {
            popups.emplace_back(shown ? shown->GUID : "none", mode);
        }});
    // The view borrows the design card's animator, content callbacks and level label, so results
    // can be read from the design card. Its other widgets are left unwired, and the calls below
    // have to work without them.
    view.View().m_animator = design.m_animator;
    view.View().m_content = design.m_content;
    view.View().m_levelLabel = design.m_levelLabel;
    // From here the calls go through the interface, the way another feature holds the picture.
    CardPicture& picture = view;

    picture.ShowComponent(Turbo(2), 3, 2, true);
    EXPECT_EQ(view.View().ShownCard(), Turbo(2));
    EXPECT_EQ(design.m_levelLabel->GetText(), "2");
    EXPECT_TRUE(design.m_animator.GetBool("IsComponent"));
    EXPECT_TRUE(design.m_animator.GetBool("IsStoreItem"));
    picture.SetSoldOut(true);
    EXPECT_TRUE(design.m_animator.GetBool("IsSoldOut"));
    // Has to run while turbo is still shown, because the popup takes whichever card the view holds
    // at that moment.
    picture.ShowStoreCardPopup();

    auto driver = Driver("ann", Rarity::Epic, 4);
    picture.ShowDriver(driver, 1, 1, false);
    EXPECT_EQ(view.View().ShownCard(), driver);
    EXPECT_TRUE(design.m_animator.GetBool("IsDriver"));
    EXPECT_FALSE(design.m_animator.GetBool("IsStoreItem"));
    EXPECT_FALSE(design.m_animator.GetBool("IsSoldOut"));
    picture.ShowCCStoreCardPopup();
    EXPECT_EQ(popups, (std::vector<std::pair<std::string, CardDisplayMode>>{{"turbo", CardDisplayMode::StoreItem},
                                                                              {"ann", CardDisplayMode::CCStoreItem}}));

    // Both views refer to the same animator, so stopping it through the picture can be seen on the
    // design card.
    picture.EnableAnimation(false);
    EXPECT_FALSE(design.m_animator.Get()->IsEnabled());
    picture.EnableAnimation(true);
    EXPECT_TRUE(design.m_animator.Get()->IsEnabled());
}

}  // namespace loot_card_content_test
}  // namespace pitlune

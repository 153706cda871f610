// The boost card widget and its effect rows on the headless engine: one row per tier above 0 with
// the tier's value and the palette's pictures, the owned count, the animator flags of the equip
// state and of non-standard boosts, selection, and buying more (badge cleared, the popup of the
// boost's kind).
#include "features/collection/ui/BoostWidgets.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/UINotificationManager.h"
#include "ui/widgets/ViewAnimator.h"
#include "ui/widgets/WidgetServices.h"
#include "wire/core/messages/CardMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace boost_widgets_test {

const std::string kStandardSpeed = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";  // a standard boost

// The sprite has no texture. The checks compare pictures by name only, so the name is all that
// matters here.
std::shared_ptr<kiln::Sprite> Named(const std::string& name) {
    return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name);
}

// A widget whose picture was not set reads as "none", so a missing sprite shows up as a readable
// mismatch instead of a null dereference.
std::string NameOf(const std::shared_ptr<kiln::Sprite>& sprite) { return sprite ? sprite->GetName() : "none"; }

// The closures installed below read palette, badges, owned and calls through this fixture, so a
// test can change them after a widget is built and the next call sees the change. The services,
// localisation and boost stats are shared beyond the fixture, which is why the constructor sets
// them and the destructor takes them down again.
struct BoostWidgetWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Palette palette;
    UINotificationManager badges;
    std::map<std::string, int32_t> owned;
    std::vector<std::string> calls;

    BoostWidgetWorld() {
        auto stats = std::make_shared<BoostStatsDTO>();
        // The value for a tier sits at index tier - 1: speed tier 3 gives 6 and overtake tier 2
        // gives 10. The three lists share no layout beyond that, so a value read from the wrong
        // list or tier is likely to show in the row text.
        stats->speedModifiers = std::vector<int32_t>{2, 4, 6, 8, 10};
        stats->cornersModifiers = std::vector<int32_t>{1, 3, 5, 7, 9};
        stats->overtakeModifiers = std::vector<int32_t>{5, 10, 15, 20, 25};
        // The stats are handed to a temporary and read later by the widgets, so they live in state
        // shared by every BoostEffects; the destructor clears it to keep one test's table out of
        // the next.
        BoostEffects().GetBoostStatsFromServer(stats);
        palette.BoostSpriteAtlas = std::make_shared<kiln::SpriteAtlas>("Boosts");
        palette.BoostSpriteAtlas->Add(Named("speed_icon"));
        palette.BoostEffectSpeed = Named("EffectSpeed");
        palette.BoostEffectCorners = Named("EffectCorners");
        palette.BoostEffectOvertake = Named("EffectOvertake");
        for (int tier = 1; tier <= 5; ++tier) {
            // Tiers count from 1 and the array slots from 0, so "Tier1" goes into slot 0 and
            // "Tier5" into slot 4.
            palette.BoostTiers[static_cast<std::size_t>(tier - 1)] = Named("Tier" + std::to_string(tier));
            palette.BoostHUDTiers[static_cast<std::size_t>(tier - 1)] = Named("HudTier" + std::to_string(tier));
        }
        WidgetServices services;
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) {
                // Only this key yields a text with a placeholder, so the count has somewhere to
                // go. Any other key comes back in angle brackets, which lets a check see both that
                // a text was localised and under which key.
                if (key == "GENERAL_OWNED_COUNT") return std::string("Owned: {0}");
                return "<" + std::string(key) + ">";
            },
            [](std::string_view) { return true; });
    }
    // The installed closures hold a pointer to this fixture. They are replaced with empty ones
    // here, before the members they read are destroyed.
    ~BoostWidgetWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
        BoostEffects::Clear();
    }

    // Builds a boost whose tier arguments come in the order speed, corners, overtake, which is not
    // the order in which the rows appear. A tier of 0 means the boost lacks that effect.
    static std::shared_ptr<BoostCard> Boost(const std::string& id, int32_t speed, int32_t corners, int32_t overtake) {
        BoostCardDTO dto;
        dto.id = id;
        // The name key takes at most four characters of the id: kStandardSpeed becomes
        // "BOOST_599f", while the shorter "fav" is used whole and becomes "BOOST_fav".
        dto.name = "BOOST_" + id.substr(0, 4);
        dto.icon = "speed_icon";
        dto.speedTier = speed;
        dto.cornersTier = corners;
        dto.overtakeTier = overtake;
        return std::make_shared<BoostCard>(dto);
    }
    template <class W>
    W& Widget(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return object.AddComponent<W>();
    }
    // Builds one row with its texts and pictures as children of the row's own object, so hiding
    // the row's object is enough to take the row out of the result of Rows.
    UIBoostEffect& EffectRow(kiln::GameObject& parent, int index) {
        auto& row = Widget<UIBoostEffect>(parent, "Effect" + std::to_string(index));
        row.m_effectName = &Widget<QuarnTextPro>(row.GetGameObject(), "Name");
        row.m_effectValue = &Widget<QuarnTextPro>(row.GetGameObject(), "Value");
        row.m_effectIcon = &Widget<QuarnImage>(row.GetGameObject(), "Icon");
        row.m_effectBackground = &Widget<QuarnImage>(row.GetGameObject(), "Background");
        // Only the first row gets a HUD background. The other two leave the field unset, so
        // filling them also exercises rows without that picture.
        if (index == 0) row.m_effectHUDBackground = &Widget<QuarnImage>(row.GetGameObject(), "HudBackground");
        return row;
    }
    UIBoost& BoostWidget() {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Boost");
        // The object stays inactive until its animator, child widgets, rows and services are all
        // in place, so the widget is not active half wired.
        object.SetActive(false);
        kiln::EnsureRectTransform(object);
        // The controller declares exactly the three flags that the widget sets and the flag test
        // reads back.
        object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(
            BuildViewController("Boost", {UIBoost::k_isOwned, UIBoost::k_isInEquipPopup, UIBoost::k_hideBuy}, {}));
        object.AddComponent<QuarnAnimatedUI>();
        auto& widget = object.AddComponent<UIBoost>();
        widget.m_icon = &Widget<QuarnImage>(object, "Icon");
        widget.m_name = &Widget<QuarnTextPro>(object, "Name");
        widget.m_ownCount = &Widget<QuarnTextPro>(object, "Owned");
        for (int i = 0; i < 3; ++i) widget.m_boostEffects.emplace_back(EffectRow(object, i));
        // Indexing the map adds a zero for an id not seen before, so a boost without an entry
        // counts as not owned.
        widget.m_services.ownedCount = [this](const std::string& guid) { return owned[guid]; };
        widget.m_services.isFavourite = [](const std::string& guid) { return guid == "fav"; };
        widget.m_services.notifications = [this] { return &badges; };
        widget.m_services.routeCardsNotificationsChange = [this] { calls.push_back("badges changed"); };
        // Both popups and the badge announcement write to the same list, so a test can check their
        // order as well as their number. The equip flag is logged as a suffix.
        widget.m_services.openBuyBoostPopup = [this](const std::string& id, bool equip) {
            calls.push_back("buy " + id.substr(0, 4) + (equip ? " in equip" : ""));
        };
        widget.m_services.openBoostOfferPopup = [this](const std::string& id) { calls.push_back("offer " + id); };
        object.SetActive(true);
        return widget;
    }
    // Turns the visible rows into "name value icon background" strings in the widget's row order.
    // Hidden rows are skipped, so what an earlier boost left in them does not matter.
    static std::vector<std::string> Rows(const UIBoost& widget) {
        std::vector<std::string> rows;
        for (const auto& row : widget.m_boostEffects) {
            if (!row->GetGameObject().IsActiveSelf()) continue;
            rows.push_back(row->m_effectName->GetText() + " " + row->m_effectValue->GetText() + " " +
                           NameOf(row->m_effectIcon->GetSprite()) + " " + NameOf(row->m_effectBackground->GetSprite()));
        }
        return rows;
    }
};

// One row per tier above 0 in the effects' order, with the value at that tier and the tier's
// pictures; the rows left over are hidden, and a later boost with more tiers shows them again.
TEST_F(BoostWidgetWorld, EachTierAboveZeroFillsOneEffectRowInTheEffectsOrder) {
    UIBoost& widget = BoostWidget();
    owned[kStandardSpeed] = 1234;
    // Overtake tier 2 gives +10 and comes first, speed tier 3 gives +6 and comes second. Corners
    // is at tier 0, so it takes no row and leaves no gap, and the third row is hidden.
    widget.ShowAsInventoryItem(Boost(kStandardSpeed, 3, 0, 2));
    EXPECT_EQ(Rows(widget), (std::vector<std::string>{"<DRIVER_STAT_OVERTAKING> +10 EffectOvertake Tier2",
                                             "<COMPONENT_STAT_SPEED> +6 EffectSpeed Tier3"}));
    // The first row holds overtake at tier 2, so its HUD picture is that of tier 2, not that of
    // the speed tier 3.
    EXPECT_EQ(NameOf(widget.m_boostEffects[0]->m_effectHUDBackground->GetSprite()), "HudTier2");
    EXPECT_EQ(widget.m_name->GetText(), "<BOOST_599f>");
    EXPECT_EQ(widget.m_ownCount->GetText(), "Owned: 1,234");
    EXPECT_EQ(NameOf(widget.m_icon->GetSprite()), "speed_icon");

    // All three tiers are above 0 now, so the row hidden before has to come back. Speed keeps the
    // second row, but its value and background must drop from +6 and Tier3 to +2 and Tier1.
    widget.ShowAsInventoryItem(Boost("other", 1, 5, 4));
    EXPECT_EQ(Rows(widget).size(), 3u);
    EXPECT_EQ(Rows(widget)[1], "<COMPONENT_STAT_SPEED> +2 EffectSpeed Tier1");
    EXPECT_EQ(widget.m_ownCount->GetText(), "Owned: 0");
}

// The animator flags: owned, the equip state, and buying hidden when asked or for a boost that
// is not a standard boost; the favourite mark comes from the cache.
TEST_F(BoostWidgetWorld, TheFlagsFollowOwnershipTheEquipStateAndTheBoostsKind) {
    // The first four fields are the input and the last two the expected flags. hideBuyButton is
    // passed on only when equip is set, since the inventory call has no such argument.
    struct Case {
        const char* id;
        int32_t owned;
        bool equip, hideBuyButton;
        bool isOwned, hideBuy;
    };
    // The second case asks for the buy button to be hidden. The fourth does not ask, yet expects
    // it hidden because "fav" is not a standard boost.
    for (const Case& c : {Case{kStandardSpeed.c_str(), 2, false, false, true, false},
                          Case{kStandardSpeed.c_str(), 0, true, true, false, true},
                          Case{kStandardSpeed.c_str(), 1, true, false, true, false},
                          Case{"fav", 3, false, false, true, true}}) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.owned));
        // Each case gets a new widget, so a flag left set by the previous case cannot make this
        // one pass.
        UIBoost& widget = BoostWidget();
        owned[c.id] = c.owned;
        if (c.equip) {
            widget.ShowInEquip(Boost(c.id, 1, 0, 0), c.hideBuyButton);
        } else {
            widget.ShowAsInventoryItem(Boost(c.id, 1, 0, 0));
        }
        const auto& animator = *widget.GetGameObject().GetComponent<kiln::Animator>();
        EXPECT_EQ(animator.GetBool(UIBoost::k_isOwned), c.isOwned);
        EXPECT_EQ(animator.GetBool(UIBoost::k_isInEquipPopup), c.equip);
        EXPECT_EQ(animator.GetBool(UIBoost::k_hideBuy), c.hideBuy);
        // The id is a C string; wrapping one side in std::string compares the characters rather
        // than the pointers.
        EXPECT_EQ(widget.IsFavourite(), c.id == std::string("fav"));
    }
}

// Selecting tells the owner which boost; buying more clears a waiting badge (announced once) and
// opens the buy popup of a standard boost in the widget's state, or the offer popup of another.
TEST_F(BoostWidgetWorld, BuyingMoreClearsTheBadgeAndOpensThePopupOfTheBoostsKind) {
    UIBoost& widget = BoostWidget();
    std::vector<std::string> selected;
    widget.OnSelect = [&selected](UIBoost&, const std::string& guid) { selected.push_back(guid); };
    // With no boost shown the callback must stay silent; a call here would add a second entry to
    // the list checked below.
    widget.Select();  // no boost yet
    widget.ShowInEquip(Boost(kStandardSpeed, 1, 0, 0), false);
    widget.Select();
    EXPECT_EQ(selected, std::vector<std::string>{kStandardSpeed});

    // The first call finds the badge, clears it and announces the change. The second finds none
    // and only opens the popup, so "badges changed" is logged once against two "buy" entries.
    badges.AddNewNotification(UINotificationGroup::BOOSTS, kStandardSpeed);
    widget.OpenBuyMore();
    widget.OpenBuyMore();
    EXPECT_FALSE(badges.GuidHasNotification(kStandardSpeed));
    // This replaces the equip state as well as the boost. "special" has no badge and is not a
    // standard boost, so the call adds just the offer entry.
    widget.ShowAsInventoryItem(Boost("special", 1, 0, 0));
    widget.OpenBuyMore();
    EXPECT_EQ(calls, (std::vector<std::string>{"badges changed", "buy 599f in equip", "buy 599f in equip", "offer special"}));
}

}  // namespace boost_widgets_test
}  // namespace pitlune

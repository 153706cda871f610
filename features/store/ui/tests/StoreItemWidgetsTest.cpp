// The store entry widgets without a card picture on the headless engine: the buy press handed to
// the owner, the boost and crate kinds (known and unknown entries, prices and currencies), the
// championship-points item base and the championship-store button by season stage.
#include "features/store/ui/StoreItemWidgets.h"

#include "base/Exceptions.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "sim/race/GameRules.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "wire/core/messages/CardMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace store_item_widgets_test {

// Drives the store entry widgets directly: a test wires a widget's fields by hand, calls SetItem,
// ClickPurchase, Refresh or OnClick, and reads back texts, sprite names and active flags. The
// fixture installs the palette and the localisation hook that the widgets share through static
// setters, and its destructor clears both. Other dependencies are lambdas in a widget's own
// services, some capturing test locals by reference, so changing a local steers the next call.
// Sprites have no texture here and are told apart by name alone.
std::shared_ptr<kiln::Sprite> Named(const std::string& name) {
    return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name);
}

// A null sprite reads as "none", so a missing icon fails as a readable string mismatch and not as
// a null dereference.
std::string NameOf(const std::shared_ptr<kiln::Sprite>& sprite) { return sprite ? sprite->GetName() : "none"; }

// The world is declared first, so it is built before the palette and the boost card and destroyed
// after them.
struct StoreWidgetWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Palette palette;
    std::shared_ptr<BoostCard> nitro;

    StoreWidgetWorld() {
        palette.BoostSpriteAtlas = std::make_shared<kiln::SpriteAtlas>("Boosts");
        palette.BoostSpriteAtlas->Add(Named("nitro_icon"));
        palette.SoftCurrencyIcon = Named("Coins");
        palette.PremiumCurrencyIcon = Named("Bucks");
        WidgetServices services;
        // Hands out a pointer into this fixture, so the installed services must not outlive it;
        // the destructor's empty Install ends that.
        services.palette = [this] { return &palette; };
        WidgetServices::Install(services);
        // The brackets show which texts went through localisation: the key BOOST_NITRO comes out
        // as "<BOOST_NITRO>", while a text set as written stays bare.
        QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; },
                                         [](std::string_view) { return true; });
        BoostCardDTO dto;
        dto.id = "nitro";
        dto.name = "BOOST_NITRO";
        // Has to equal the name of the sprite added to the boost atlas above, since the icon is
        // looked up by it.
        dto.icon = "nitro_icon";
        nitro = std::make_shared<BoostCard>(dto);
    }
    ~StoreWidgetWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
    }
    // Knows one boost, "nitro", and one crate, "gold". Other ids give a null boost or no crate
    // look, which puts the widgets on their unknown-entry path; the closed icon lambda still
    // returns a sprite for them.
    StoreItemWidgetServices Services() {
        StoreItemWidgetServices s;
        s.getBoostCard = [this](const std::string& id) { return id == "nitro" ? nitro : nullptr; };
        s.crateLook = [](const std::string& id) -> std::optional<StoreItemWidgetServices::CrateLook> {
            if (id != "gold") return std::nullopt;
            return StoreItemWidgetServices::CrateLook{3, "Gold"};
        };
        s.closedCrateIcon = [](const std::string& id) { return Named(id == "gold" ? "GoldClosed" : "StandardClosed"); };
        return s;
    }
    // Makes a child object with a RectTransform in place before the component is added, and
    // returns that component to be wired into a widget field.
    template <class W>
    W* Widget(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return &object.AddComponent<W>();
    }
    // The entry's own id gets the prefix "entry-", so it differs from ItemId: a boost lookup by
    // "entry-nitro" would find nothing, one by "nitro" succeeds. The type is Crate even for the
    // boost test, whose widget still shows its boost.
    static StoreEntry Entry(const std::string& itemId, const std::string& name, int64_t coins, int64_t cash) {
        auto entry = std::make_shared<store::StoreItem>("entry-" + itemId, name, store::StoreItemType::Crate, "");
        entry->ItemId = itemId;
        entry->SoftCurrencyPrice = coins;
        entry->HardCurrencyPrice = cash;
        return entry;
    }
};

// The buy press reaches each subscriber with the entry and the widget, and nothing without one;
// the boost kind shows a known boost and keeps its texts for an unknown one.
TEST_F(StoreWidgetWorld, TheBuyPressReachesTheOwnerAndABoostEntryShowsItsBoost) {
    kiln::GameObject& object = world.GetEngine().CreateGameObject("BoostEntry");
    auto& widget = object.AddComponent<UIStoreItemBoost>();
    widget.m_name = Widget<QuarnTextPro>(object, "Name");
    widget.m_icon = Widget<QuarnImage>(object, "Icon");
    widget.m_services = Services();
    widget.ClickPurchase();  // no subscribers yet
    // "Nitro pack" must not appear on the widget: the expected text comes from the boost card's
    // name.
    const StoreEntry boostEntry = Entry("nitro", "Nitro pack", 0, 20);
    widget.SetItem(boostEntry);
    EXPECT_EQ(widget.m_name->GetText(), "<BOOST_NITRO>");
    EXPECT_EQ(NameOf(widget.m_icon->GetSprite()), "nitro_icon");
    std::vector<std::pair<StoreEntry, UIStoreItem<StoreEntry>*>> pressed;
    const base::ScopedEventHandle hear = widget.OnClickPurchase.Subscribe(
        [&pressed](StoreEntry entry, UIStoreItem<StoreEntry>* from) { pressed.emplace_back(std::move(entry), from); });
    widget.ClickPurchase();
    // Exactly one press also shows that the earlier one, made without a subscriber, was not kept
    // for later. The assert stops the test before pressed[0] is read from an empty list.
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].first, boostEntry);
    EXPECT_EQ(pressed[0].second, &widget);

    // The lookup returns null for "gone", so Item moves to the new entry while the name still
    // shows the previous boost.
    const StoreEntry unknown = Entry("gone", "Gone pack", 0, 20);
    widget.SetItem(unknown);
    EXPECT_EQ(widget.Item, unknown);
    EXPECT_EQ(widget.m_name->GetText(), "<BOOST_NITRO>");
}

// The crate kind by its crate and price: the display name as written, the series (1 for an unknown
// crate), the crate's name (the standard crate's), its icon, the price and its currency, and the
// buy button only for a price above 0.
TEST_F(StoreWidgetWorld, ACrateEntryShowsItsCrateAndPriceOrTheStandardCrate) {
    struct Case {
        const char* crate;
        int64_t coins, cash;
        std::string series, rarity, icon, price, currency;
        bool buy;
    };
    // A coin price selects Coins and a cash price Bucks; with both at 0 the widget falls back to
    // "0" in Coins and hides the button. No row sets both prices. The 2500 row also covers the
    // thousands separator.
    for (const Case& c : {Case{"gold", 2500, 0, "S3", "Gold", "GoldClosed", "2,500", "Coins", true},
                          Case{"gold", 0, 40, "S3", "Gold", "GoldClosed", "40", "Bucks", true},
                          Case{"lost", 100, 0, "S1", "<STANDARD_CRATE>", "StandardClosed", "100", "Coins", true},
                          Case{"gold", 0, 0, "S3", "Gold", "GoldClosed", "0", "Coins", false}}) {
        SCOPED_TRACE(std::string(c.crate) + " " + c.price);
        // A new widget for each row, so no text or sprite left by the previous row can satisfy a
        // check.
        kiln::GameObject& object = world.GetEngine().CreateGameObject("CrateEntry");
        auto& widget = object.AddComponent<UIStoreItemCrate>();
        widget.m_name = Widget<QuarnTextPro>(object, "Name");
        widget.m_series = Widget<QuarnTextPro>(object, "Series");
        widget.m_rarity = Widget<QuarnTextPro>(object, "Rarity");
        widget.m_price = Widget<QuarnTextPro>(object, "Price");
        widget.m_icon = Widget<QuarnImage>(object, "Icon");
        widget.m_currencyType = Widget<QuarnImage>(object, "Currency");
        widget.m_buyButton = &world.GetEngine().CreateGameObject("Buy", &object);
        widget.m_services = Services();
        // The name looks like a key but is expected without brackets, so it is not localised.
        // Among the rarities only the fallback "<STANDARD_CRATE>" is; "Gold" is shown as crateLook
        // gives it.
        widget.SetItem(Entry(c.crate, "STORE_CRATE_NAME", c.coins, c.cash));
        EXPECT_EQ(widget.m_name->GetText(), "STORE_CRATE_NAME");
        EXPECT_EQ(widget.m_series->GetText(), c.series);
        EXPECT_EQ(widget.m_rarity->GetText(), c.rarity);
        EXPECT_EQ(NameOf(widget.m_icon->GetSprite()), c.icon);
        EXPECT_EQ(widget.m_price->GetText(), c.price);
        EXPECT_EQ(NameOf(widget.m_currencyType->GetSprite()), c.currency);
        EXPECT_EQ(widget.m_buyButton->IsActiveSelf(), c.buy);
    }
}

// The championship-store button: hidden only in a running season without points; its press by
// stage: the score hub fetched behind the loading popup (or an error), the announcement with the
// right button, the store itself; an unknown stage is a fault.
TEST_F(StoreWidgetWorld, TheChampionshipStoreButtonFollowsTheSeasonStage) {
    int32_t stage = 0;
    int64_t points = 0;
    bool scoreOk = true;
    std::vector<std::string> calls;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("CCStoreButton");
    auto& button = object.AddComponent<UICCStoreButton>();
    button.m_services.seasonStage = [&stage] { return stage; };
    button.m_services.ccPoints = [&points] { return points; };
    button.m_services.loadingPopup = [&calls](bool open) { calls.push_back(open ? "loading" : "loaded"); };
    // Answers within the call, so the whole press has finished when OnClick returns and the
    // recorded order is fixed.
    button.m_services.getSeasonScoreFromServer = [&scoreOk](std::function<void()> ok, std::function<void()> fail) {
        if (scoreOk) {
            ok();
        } else {
            fail();
        }
    };
    button.m_services.goToSeasonScoreHub = [&calls] { calls.push_back("score hub"); };
    button.m_services.openSeasonScoreAnnouncement = [&calls](bool store) {
        calls.push_back(store ? "announcement with store" : "announcement with discussion");
    };
    button.m_services.goToCCStoreHub = [&calls] { calls.push_back("cc store"); };
    button.m_services.logError = [&calls](const std::string& e) { calls.push_back("error: " + e); };

    struct Visible {
        int32_t stage;
        int64_t points;
        bool shown;
    };
    // Stage 0 is the running season, the one stage where points matter. The first row hides the
    // button's own object and the second must bring it back, so Refresh has to work while hidden.
    for (const Visible v : {Visible{0, 0, false}, Visible{0, 1, true}, Visible{1, 0, true}, Visible{2, 0, true}}) {
        stage = v.stage, points = v.points;
        button.Refresh();
        EXPECT_EQ(object.IsActiveSelf(), v.shown) << v.stage << " " << v.points;
    }
    // Stage 2 fetches the score first; the popup closes before either the score hub opens or the
    // error is logged.
    stage = 2;
    button.OnClick();
    scoreOk = false;
    button.OnClick();
    // In stage 1 the points choose the announcement's flag: 0 passes false (discussion), 5 passes
    // true (store).
    stage = 1, points = 0;
    button.OnClick();
    points = 5;
    button.OnClick();
    // Stage 0 goes straight to the store, with no fetch and no popup.
    stage = 0;
    button.OnClick();
    // One list holds all five presses, so it checks their order and that nothing extra was called,
    // including by the Refresh calls above.
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "score hub", "loading", "loaded",
                                               "error: Can't fetch season score data from the server.",
                                               "announcement with discussion", "announcement with store", "cc store"}));
    // Set after the list is compared; a stage outside 0 to 2 must throw and not fall through to
    // some screen.
    stage = 7;
    EXPECT_THROW(button.OnClick(), base::ArgumentOutOfRangeException);
}

// The championship-points item keeps its card and cost and hands both on when bought.
TEST_F(StoreWidgetWorld, AChampionshipItemHandsItsCardOnWhenBought) {
    kiln::GameObject& object = world.GetEngine().CreateGameObject("CCItem");
    auto& item = object.AddComponent<UICCStoreItem>();
    GameRules rules;
    auto card = std::make_shared<ComponentCard>("turbo", "Turbo", 1, 4, Rarity::Rare, 100, ComponentCard::CarpartType::Engine,
                                                1, 1, 1, 1, 0, 0.0f, 1, 1, "engine", 300, 5, rules);
    item.SetItem(card, 300);
    std::vector<std::shared_ptr<Card>> bought;
    // The event carries the card and the widget but no cost, so a subscriber that needs the price
    // reads CCCost from the widget.
    const base::ScopedEventHandle hear =
        item.OnClickPurchase.Subscribe([&bought](std::shared_ptr<Card> c, UICCStoreItem*) { bought.push_back(std::move(c)); });
    item.ClickPurchase();
    EXPECT_EQ(item.CCCost(), 300);
    // Compares shared pointers, so the subscriber must receive the very card given to SetItem, not
    // an equal copy.
    EXPECT_EQ(bought, std::vector<std::shared_ptr<Card>>{card});
}

}  // namespace store_item_widgets_test
}  // namespace pitlune

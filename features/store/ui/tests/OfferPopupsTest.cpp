// The offer views outside the store: the home offers popup's rows by priority, title, shown and
// seen reports, do-not-show-today and its purchase; the new special offer popup finding its offer
// or closing; the home teaser; the watch-to-earn row by reward kind and ladder place.
#include "features/store/ui/OfferPopups.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/testing/TestCardCatalogue.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/ViewAnimator.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune::store {
namespace offer_popups_test {

const base::DateTime kNow = base::DateTime::UnixEpoch + base::TimeSpan::FromDays(20000);

std::shared_ptr<OfferReceipt> Receipt(const std::string& id, int64_t priority) {
    auto offer = std::make_shared<Offer>();
    offer->Id = id;
    offer->Priority = priority;
    auto receipt = std::make_shared<OfferReceipt>();
    receipt->Offer = offer;
    receipt->IsNew = true;
    return receipt;
}

struct OfferPopupWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    std::vector<std::string> calls;
    std::shared_ptr<testing::RecordingLogger> log = std::make_shared<testing::RecordingLogger>();

    OfferPopupWorld() {
        QuarnText::SetLocalisationSystem([](std::string_view key) { return "<" + std::string(key) + ">"; }, [](std::string_view) { return true; });
    }
    ~OfferPopupWorld() override { QuarnText::SetLocalisationSystem({}, {}); }

    OfferViewAnalytics Analytics() {
        const auto reporter = [this](const char* what) {
            return [this, what](const OfferReceipt& r, const std::string& source, int32_t size, int32_t number, int32_t position) {
                calls.push_back(std::string(what) + " " + r.Offer->Id + " " + source + " " + std::to_string(size) + "/" +
                                std::to_string(number) + "/" + std::to_string(position));
            };
        };
        return OfferViewAnalytics{reporter("shown"), reporter("seen"), reporter("start"), reporter("complete")};
    }
    OfferItemServices Buying() {
        OfferItemServices s;
        s.purchaseOffer = [this](const std::shared_ptr<OfferReceipt>& r, OfferItemServices::Done done) {
            calls.push_back("buy " + r->Offer->Id);
            done();
        };
        return s;
    }
    template <class W>
    W* Widget(kiln::GameObject& parent, const char* name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return &object.AddComponent<W>();
    }
};

// Groups of any size and single offers by priority, highest first, then by index, a group before
// a single offer of the same priority and index; the driver-unlock title by the number of rows;
// "OfferAmount" the row count; each single offer reported shown at its row's place; the
// do-not-show option for daily deals only.
TEST_F(OfferPopupWorld, TheOffersPopupListsGroupsAndOffersByPriorityUnderItsTitle) {
    using Popup = UIHomeScreenOffersPopup;
    Popup::Data deals;
    deals.OfferReceipts = ReceiptGroup{Receipt("a", 5), Receipt("b", 9), Receipt("c", 5)};
    deals.OfferReceiptCollections = std::vector<ReceiptGroup>{{Receipt("g0", 5), Receipt("g0b", 99)}, {Receipt("g1", 1)}};
    using D = HomeScreenOfferItemDetails;
    EXPECT_EQ(Popup::SortedRows(deals), (std::vector<D>{{UIOfferType::Single, 1, 9}, {UIOfferType::Grouped, 0, 5}, {UIOfferType::Single, 0, 5},
                                                        {UIOfferType::Single, 2, 5}, {UIOfferType::Grouped, 1, 1}}));

    struct Case {
        const char* what;
        Popup::HomeScreenOffersType type;
        std::size_t offers;
        const char* title;
        bool option;
    };
    for (const Case& c : {Case{"one driver", Popup::HomeScreenOffersType::DriverUnlock, 1, "<OFFER_BANNER_UNLOCK_DRIVER>", false},
                          Case{"two drivers", Popup::HomeScreenOffersType::DriverUnlock, 2, "<OFFER_BANNER_UNLOCK_DRIVER_MULTIPLE>", false},
                          Case{"daily deals", Popup::HomeScreenOffersType::DailyDeals, 2, "<TODAYS_OFFERS>", true}}) {
        SCOPED_TRACE(c.what);
        calls.clear();
        Popup::Services services;
        services.analytics = Analytics();
        Popup popup(services);
        kiln::GameObject& root = world.GetEngine().CreateGameObject("OffersPopup");
        popup.m_title = Widget<QuarnTextPro>(root, "Title");
        auto controller = BuildViewController("Size", {}, {});
        controller->AddParameter("OfferAmount", kiln::AnimatorControllerParameterType::Int);
        popup.m_sizeAnimator = &root.AddComponent<kiln::Animator>();
        popup.m_sizeAnimator->SetRuntimeAnimatorController(controller);
        popup.m_doNotShowContainer = &world.GetEngine().CreateGameObject("DoNotShow", &root);
        popup.m_doNotShowHighlight = &world.GetEngine().CreateGameObject("Highlight", &root);
        Popup::Data data;
        data.Type = c.type;
        data.OfferReceipts = ReceiptGroup{};
        for (std::size_t i = 0; i < c.offers; ++i) data.OfferReceipts->push_back(Receipt("o" + std::to_string(i), 10 - static_cast<int64_t>(i)));
        popup.Show(data);
        EXPECT_EQ(popup.m_title->GetText(), c.title);
        EXPECT_EQ(popup.m_sizeAnimator->GetInteger("OfferAmount"), static_cast<int32_t>(c.offers));
        EXPECT_EQ(popup.m_doNotShowContainer->IsActiveSelf(), c.option);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.offers; ++i) shown.push_back("shown o" + std::to_string(i) + " Boot 1/1/" + std::to_string(i + 1));
        EXPECT_EQ(calls, shown);
    }
}

// Rows near the focus mark their offers seen once; do-not-show toggled twice writes nothing, once
// hides today's deals for a day from the server time, never a driver-unlock popup; the rows go
// on hiding. A bought row reports its start and completion at its place and closes the popup.
TEST_F(OfferPopupWorld, TheOffersPopupMarksSeenRowsRemembersDoNotShowAndClosesOnAPurchase) {
    using Popup = UIHomeScreenOffersPopup;
    std::vector<float> distances{100.0f, 260.0f};
    std::vector<base::DateTime> hiddenUntil;
    Popup::Services services;
    services.analytics = Analytics();
    services.offerItem = Buying();
    services.serverTime = [] { return kNow; };
    services.setOfferPopupHiddenUntil = [&hiddenUntil](base::DateTime until) { hiddenUntil.push_back(until); };
    services.closeThisPopup = [this] { calls.push_back("closed"); };
    services.rowFocusDistance = [&distances](std::size_t row) { return distances.at(row); };
    Popup popup(services);
    Popup::Data data;
    data.OfferReceipts = ReceiptGroup{Receipt("near", 9), Receipt("far", 1)};
    popup.Show(data);
    calls.clear();
    popup.OnScrollValueChanged();
    popup.OnScrollValueChanged();
    EXPECT_EQ(calls, std::vector<std::string>{"seen near Boot 1/1/1"});
    EXPECT_FALSE((*data.OfferReceipts)[0]->IsNew);
    EXPECT_TRUE((*data.OfferReceipts)[1]->IsNew);

    calls.clear();
    ASSERT_EQ(popup.Rows().size(), 2u);
    popup.Rows()[1].single->PurchaseOffer();
    EXPECT_EQ(calls, (std::vector<std::string>{"start far Boot 1/1/2", "buy far", "complete far Boot 1/1/2", "closed"}));

    popup.ToggleDoNotShow();
    popup.ToggleDoNotShow();
    popup.OnHiding();
    EXPECT_TRUE(hiddenUntil.empty());
    EXPECT_TRUE(popup.Rows().empty());
    popup.Show(data);
    popup.ToggleDoNotShow();
    popup.OnHiding();
    EXPECT_EQ(hiddenUntil, std::vector<base::DateTime>{kNow + base::TimeSpan::FromDays(1)});
    data.Type = Popup::HomeScreenOffersType::DriverUnlock;
    popup.Show(data);
    EXPECT_TRUE(popup.DoNotShowToday()) << "kept from the last showing";
    popup.OnHiding();
    EXPECT_EQ(hiddenUntil.size(), 1u) << "a driver-unlock popup never hides the deals";
}

// A group row is a carousel: on opening every offer of the group is reported shown with the
// row's group index as its place; near the focus its current offer is marked and reported seen once.
TEST_F(OfferPopupWorld, AGroupRowReportsItsOffersShownAndItsCurrentOfferSeen) {
    using Popup = UIHomeScreenOffersPopup;
    Popup::Services services;
    services.analytics = Analytics();
    services.rowFocusDistance = [](std::size_t) { return 10.0f; };
    Popup popup(services);
    Popup::Data data;
    data.OfferReceiptCollections = std::vector<ReceiptGroup>{{Receipt("low", 1)}, {Receipt("g-a", 7), Receipt("g-b", 7)}};
    popup.Show(data);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown g-a Boot 2/1/2", "shown g-b Boot 2/1/2", "shown low Boot 1/1/1"}));
    calls.clear();
    popup.OnScrollValueChanged();
    popup.OnScrollValueChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"seen g-a Boot 2/1/2", "seen low Boot 1/1/1"}));
    EXPECT_FALSE((*data.OfferReceiptCollections)[1][0]->IsNew);
    EXPECT_TRUE((*data.OfferReceiptCollections)[1][1]->IsNew);
}

// The new special offer popup: a normal offer found among the current offers is reported shown and
// seen with the payload's source, laid out as a new offer and seen after opening, and closes on
// back; a compensation deal is looked up among the compensations, laid out as one and ignores
// back; an offer that is gone, or no payload, closes the popup with the error.
TEST_F(OfferPopupWorld, TheSpecialOfferPopupFindsItsOfferOrClosesWithTheError) {
    using Popup = UINewSpecialOfferPopup;
    const ReceiptGroup normal{Receipt("other", 1), Receipt("deal", 2)};
    const ReceiptGroup compensations{Receipt("sorry", 0)};
    Popup::Services services;
    services.currentNormalOffers = [&normal] { return normal; };
    services.allPlayerCompensations = [&compensations] { return compensations; };
    services.closeThisPopup = [this] { calls.push_back("closed"); };
    services.analytics = Analytics();
    services.offerItem = Buying();
    services.logger = log;
    Popup popup(services);

    popup.Show(Popup::Data{"deal", false, "Home:Popup"});
    popup.OnOpened();
    EXPECT_EQ(popup.OfferIndex(), 1);
    EXPECT_EQ(popup.CurrentLayout(), Popup::Layout::NewSpecialOffer);
    EXPECT_FALSE(normal[1]->IsNew);
    EXPECT_FALSE(popup.OnBack());
    popup.OfferWidget()->PurchaseOffer();
    EXPECT_EQ(calls, (std::vector<std::string>{"shown deal Home:Popup 1/1/1", "seen deal Home:Popup 1/1/1", "start deal Home:Popup 1/1/1",
                                               "buy deal", "complete deal Home:Popup 1/1/1"}));

    calls.clear();
    popup.Show(Popup::Data{"sorry", true, "Boot:Popup"});
    popup.OnOpened();
    EXPECT_EQ(popup.OfferIndex(), 0);
    EXPECT_EQ(popup.CurrentLayout(), Popup::Layout::Compensation);
    EXPECT_TRUE(popup.OnBack());
    EXPECT_EQ(calls, (std::vector<std::string>{"shown sorry Boot:Popup 1/1/1", "seen sorry Boot:Popup 1/1/1"}));

    calls.clear();
    popup.Show(Popup::Data{"sorry", false, "Home:Popup"});  // not among the normal offers
    popup.OnOpened();
    popup.Show(std::nullopt);
    popup.OnOpened();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "closed"}));
    EXPECT_TRUE(log->ErrorContains("Tried to show an offer, but couldn't find it. The offerID was: sorry"));
    EXPECT_TRUE(log->ErrorContains("Tried to show an offer, but couldn't find it. The offerID was not set"));

    std::vector<int32_t> shownAt;
    UIHomeOfferPanel panel({[this] { calls.push_back("refresh"); }, [] { return 3; }, [&shownAt](int32_t i) { shownAt.push_back(i); }});
    panel.RefreshHomeOffer();
    panel.Clicked();
    EXPECT_EQ(shownAt, std::vector<int32_t>{3});
}

// The watch-to-earn row: its number, one reward group by kind with its texts, a crate's count only
// above one, a missing card, boost or crate logged with its text hidden, an unknown kind logged;
// "Active" at the current ad, "Completed" before it, "Inactive" after it.
TEST_F(OfferPopupWorld, TheWatchToEarnRowShowsItsRewardAndItsPlaceInTheLadder) {
    Palette palette;
    WidgetServices widgetServices;
    widgetServices.palette = [&palette] { return &palette; };
    WidgetServices::Install(widgetServices);
    CardManager cards;
    testing::TestCardCatalogue catalogue;
    catalogue.Boost("nitro", "BOOST_NITRO");
    catalogue.Driver("drv", "Ann Example", Rarity::Epic, 1);
    catalogue.InstallIn(cards);
    struct Case {
        const char* what;
        RewardData::Type type;
        const char* id;
        int64_t amount;
        int32_t index;
        const char* group;  // the one reward group shown, "" for none
        const char* text;   // that group's text, "hidden" when hidden
        const char* error;
        const char* trigger;
    };
    const Case cases[] = {
        {"coins", RewardData::Type::SoftCurrency, "", 2500, 0, "Coins", "2,500", "", "Completed"},
        {"cash", RewardData::Type::HardCurrency, "", 15, 2, "Cash", "15", "", "Active"},
        {"boost", RewardData::Type::Boost, "nitro", 2, 3, "Boost", "2 x <BOOST_NITRO>", "", "Inactive"},
        {"missing boost", RewardData::Type::Boost, "gone", 2, 3, "Boost", "hidden", "Could not find boost: gone", "Inactive"},
        {"driver", RewardData::Type::Driver, "drv", 1, 2, "Driver", "1 x Ann Example", "", "Active"},
        {"missing component", RewardData::Type::CarPart, "wing", 1, 2, "Component", "hidden", "Could not find component: wing", "Active"},
        {"one crate", RewardData::Type::Crate, "gold", 1, 2, "Crate", "Gold Crate", "", "Active"},
        {"three crates", RewardData::Type::Crate, "gold", 3, 2, "Crate", "3 x Gold Crate", "", "Active"},
        {"missing crate", RewardData::Type::Crate, "lost", 1, 2, "Crate", "hidden", "Could not find crate: lost", "Active"},
        {"reputation", RewardData::Type::Reputation, "", 1, 1, "", "", "Ad with Type (15) not implemented", "Completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->errors.clear();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("AdRow");
        kiln::EnsureRectTransform(object);
        auto& animator = object.AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(BuildViewController("AdRow", {}, {"Active", "Completed", "Inactive"}));
        auto& row = object.AddComponent<UIWTEAdListItem>();
        row.m_services.cards = &cards;
        row.m_services.currentAdIndex = [] { return 2; };
        row.m_services.crate = [](const std::string& id) -> std::optional<UIWTEAdListItem::CrateLook> {
            if (id != "gold") return std::nullopt;
            return UIWTEAdListItem::CrateLook{"Gold Crate", "S3", nullptr};
        };
        row.m_services.logger = log;
        row.m_number = Widget<QuarnTextPro>(object, "Number");
        std::map<std::string, std::pair<kiln::GameObject*, QuarnTextPro*>> groups;
        const auto group = [&](const char* name, kiln::Ref<kiln::GameObject>& parent, kiln::Ref<QuarnTextPro>& text) {
            parent = &world.GetEngine().CreateGameObject(name, &object);
            text = Widget<QuarnTextPro>(*parent, "Text");
            groups[name] = {parent.Get(), text.Get()};
        };
        group("Coins", row.m_coins, row.m_coinsText);
        group("Cash", row.m_cash, row.m_cashText);
        group("Boost", row.m_boost, row.m_boostText);
        group("Driver", row.m_driver, row.m_driverText);
        group("Component", row.m_component, row.m_componentText);
        group("Crate", row.m_crate, row.m_crateName);
        row.m_crateSeries = Widget<QuarnTextPro>(*row.m_crate, "Series");
        RewardData reward(c.type, c.id, c.amount);
        row.Show(c.index, reward);
        EXPECT_EQ(row.m_number->GetText(), std::to_string(c.index + 1));
        for (const auto& [name, parts] : groups) {
            EXPECT_EQ(parts.first->IsActiveSelf(), name == c.group) << name;
            if (name != c.group) continue;
            if (std::string(c.text) == "hidden") {
                EXPECT_FALSE(parts.second->GetGameObject().IsActiveSelf());
            } else {
                EXPECT_EQ(parts.second->GetText(), c.text);
            }
        }
        EXPECT_EQ(log->errors.empty(), std::string(c.error).empty());
        if (*c.error) {
            EXPECT_TRUE(log->ErrorContains(c.error));
        }
        for (const char* t : {"Active", "Completed", "Inactive"}) EXPECT_EQ(animator.GetBool(t), std::string(t) == c.trigger) << t;
    }
    WidgetServices::Install({});
}

}  // namespace offer_popups_test
}  // namespace pitlune::store

// The boost displays on the headless engine: the information popup of a boost outside the packs
// (info, owned count taken on the data, favourite only when owned, one effect row per tier); the
// in-race display of a driver's boost (its uses consumed, its effect rows entering and leaving,
// a new boost instance set up afresh); the free-boost button by the adverts left.
#include "features/collection/ui/BoostDisplays.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/ui/BoostWidgets.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/testing/ScreenRoot.h"
#include "wire/core/messages/CardMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace pitlune {
namespace boost_displays_test {

const base::DateTime kNow = base::DateTime::UnixEpoch + base::TimeSpan::FromDays(20000);

struct BoostDisplayWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    std::map<std::string, std::shared_ptr<BoostCard>> boosts;
    std::map<std::string, int32_t> owned;
    std::vector<std::string> favourites;

    BoostDisplayWorld() {
        auto stats = std::make_shared<BoostStatsDTO>();
        stats->speedModifiers = std::vector<int32_t>{2, 4, 6, 8, 10};
        stats->cornersModifiers = std::vector<int32_t>{1, 3, 5, 7, 9};
        stats->overtakeModifiers = std::vector<int32_t>{5, 10, 15, 20, 25};
        BoostEffects().GetBoostStatsFromServer(stats);
        WidgetServices services;
        services.serverTime = [] { return kNow; };
        WidgetServices::Install(services);
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) { return key == "GENERAL_OWNED_COUNT" ? std::string("Owned: {0}") : std::string(key); },
            [](std::string_view) { return true; });
        for (auto [id, speed, overtake] : {std::tuple{"nitro", 2, 1}, std::tuple{"drift", 0, 3}}) {
            BoostCardDTO dto;
            dto.id = id;
            dto.name = "BOOST_" + std::string(id);
            dto.speedTier = speed;
            dto.overtakeTier = overtake;
            boosts[id] = std::make_shared<BoostCard>(dto);
        }
    }
    ~BoostDisplayWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
        BoostEffects::Clear();
    }
    kiln::GameObject& Part(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return object;
    }
    template <class W>
    W* Widget(kiln::GameObject& parent, const std::string& name) {
        return &Part(parent, name).AddComponent<W>();
    }
    UIBoostEffect& EffectRow(kiln::GameObject& parent, const std::string& name, bool animated) {
        auto& row = *Widget<UIBoostEffect>(parent, name);
        row.m_effectValue = Widget<QuarnTextPro>(row.GetGameObject(), "Value");
        if (animated)
            row.GetGameObject().AddComponent<kiln::Animator>().SetRuntimeAnimatorController(
                BuildViewController("Effect", {}, {"BoostEntry", "BoostExit"}));
        return row;
    }
    BoostDisplayServices Services() {
        BoostDisplayServices s;
        s.getBoostCard = [this](const std::string& id) { return boosts.contains(id) ? boosts[id] : nullptr; };
        s.ownedCount = [this](const std::string& id) { return owned[id]; };
        s.isFavourite = [this](const std::string& id) { return std::find(favourites.begin(), favourites.end(), id) != favourites.end(); };
        s.toggleFavourite = [this](const std::string& id) { favourites.push_back(id); };
        return s;
    }
};

// The popup shows the boost with the count taken on its data (a later change of boosts shows
// the same count), one effect row per tier (overtake before speed), the favourite button only for
// an owned boost, and its favourite toggle; an unowned boost cannot be marked.
TEST_F(BoostDisplayWorld, TheOfferPopupShowsTheBoostWithTheCountTakenOnItsData) {
    for (const int32_t count : {0, 3}) {
        SCOPED_TRACE(count);
        favourites.clear();
        auto& popup = testing::MakePopupRoot<UIBoostOfferPopup>(world.GetEngine(), PopupNames::BoostOfferPopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_boostName = Widget<QuarnTextPro>(root, "Name");
        popup.m_ownedLabel = Widget<QuarnTextPro>(root, "Owned");
        popup.m_boostFavouriteButtonParent = &Part(root, "Favourite");
        popup.m_favouriteMark = &Part(*popup.m_boostFavouriteButtonParent, "Mark");
        popup.m_boostEffectsParent = &Part(root, "Effects");
        popup.m_boostEffect = &EffectRow(root, "EffectTemplate", false);
        popup.m_services = Services();
        root.SetActive(true);
        world.RunFrame();
        EXPECT_FALSE(popup.m_boostEffect->GetGameObject().IsActiveSelf());
        owned["nitro"] = count;
        popup.RefreshContent(ScreenPayload(std::make_shared<UIBoostOfferPopupData>("nitro")));
        EXPECT_EQ(popup.m_boostName->GetText(), "BOOST_nitro");
        EXPECT_EQ(popup.m_ownedLabel->GetText(), "Owned: " + std::to_string(count));
        EXPECT_EQ(popup.m_boostFavouriteButtonParent->IsActiveSelf(), count > 0);
        std::vector<std::string> rows;
        for (const kiln::GameObject* row : popup.m_boostEffectsParent->GetChildren())
            rows.push_back(row->GetComponent<UIBoostEffect>()->m_effectValue->GetText());
        EXPECT_EQ(rows, (std::vector<std::string>{"+5", "+4"}));  // overtake tier 1 first, then speed tier 2
        owned["nitro"] = count + 7;
        EventRouter::Global().RouteEvent(QZEventCode::BoostsChanged);
        EXPECT_EQ(popup.m_ownedLabel->GetText(), "Owned: " + std::to_string(count)) << "the count of the data";
        popup.ToggleBoostFavourite();
        EXPECT_EQ(favourites.size(), count > 0 ? 1u : 0u);
        EXPECT_EQ(popup.m_favouriteMark->IsActiveSelf(), count > 0);
    }
}

// The race display: nothing without a car; "HasBoost" by the car; the boost's name and rows
// entering when set up; two uses in one frame show the earlier count once with one consume; the
// rows leave when the boost stops being active; a new boost instance is a fresh display.
TEST_F(BoostDisplayWorld, TheRaceDisplayFollowsTheCarsBoostItsUsesAndItsEffects) {
    std::optional<RaceCarBoost> car;
    int instanceA = 0, instanceB = 0;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("RaceBoost");
    kiln::EnsureRectTransform(object);
    auto& animator = object.AddComponent<kiln::Animator>();
    animator.SetRuntimeAnimatorController(BuildViewController("RaceBoost", {"HasBoost"}, {"BoostConsume"}));
    auto& display = object.AddComponent<UIRaceBoost>();
    display.m_driverIndex = 1;
    display.m_animator = ViewAnimator(&animator);
    display.m_boostName = Widget<QuarnTextPro>(object, "Name");
    display.m_boostAmount = Widget<QuarnTextPro>(object, "Amount");
    display.m_boostAmountBeforeUse = Widget<QuarnTextPro>(object, "Before");
    for (int i = 0; i < 3; ++i) display.m_boostEffects.emplace_back(&EffectRow(object, "Row" + std::to_string(i), true));
    std::vector<int32_t> asked;
    display.m_services.car = [&](int32_t driver) {
        asked.push_back(driver);
        return car;
    };
    display.m_services.getBoostCard = Services().getBoostCard;
    const auto rowTrigger = [&display](std::size_t row, const char* trigger) {
        return display.m_boostEffects[row]->GetGameObject().GetComponent<kiln::Animator>()->GetBool(trigger);
    };

    display.Update();
    EXPECT_FALSE(animator.GetBool("HasBoost"));
    car = RaceCarBoost{false, "", nullptr, 0, false};
    display.Update();
    EXPECT_FALSE(animator.GetBool("HasBoost"));
    car = RaceCarBoost{true, "nitro", &instanceA, 5, true};
    display.Update();
    EXPECT_TRUE(animator.GetBool("HasBoost"));
    EXPECT_EQ(display.m_boostName->GetText(), "BOOST_nitro");
    EXPECT_EQ(display.m_boostAmount->GetText(), "5");
    EXPECT_FALSE(animator.GetBool("BoostConsume"));
    EXPECT_TRUE(rowTrigger(0, "BoostEntry"));
    EXPECT_TRUE(rowTrigger(1, "BoostEntry"));
    EXPECT_FALSE(display.m_boostEffects[2]->GetGameObject().IsActiveSelf());

    car->remaining = 3;  // two uses in one frame
    display.Update();
    EXPECT_EQ(display.m_boostAmountBeforeUse->GetText(), "5");
    EXPECT_TRUE(animator.GetBool("BoostConsume"));
    animator.ResetTrigger("BoostConsume");
    display.Update();
    EXPECT_FALSE(animator.GetBool("BoostConsume")) << "once for the two uses";

    car->active = false;
    display.Update();
    EXPECT_TRUE(rowTrigger(0, "BoostExit"));
    EXPECT_FALSE(rowTrigger(0, "BoostEntry"));

    car = RaceCarBoost{true, "drift", &instanceB, 2, true};
    display.Update();
    EXPECT_EQ(display.m_boostName->GetText(), "BOOST_drift");
    EXPECT_EQ(display.m_boostAmount->GetText(), "2");
    EXPECT_FALSE(animator.GetBool("BoostConsume")) << "a fresh display starts from its own count";
    EXPECT_FALSE(display.m_boostEffects[1]->GetGameObject().IsActiveSelf()) << "one tier";
    EXPECT_EQ(asked, std::vector<int32_t>(asked.size(), 1));
}

// The free-boost button: with adverts left, their number, the badge and the button on; with none,
// no badge, the button off at full opacity and the countdown to the adverts' refresh.
TEST_F(BoostDisplayWorld, TheFreeBoostButtonFollowsTheAdvertsLeft) {
    int32_t left = 2;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("FreeBoost");
    object.SetActive(false);
    kiln::EnsureRectTransform(object);
    auto& button = object.AddComponent<UIFreeBoostButton>();
    button.m_notificationBadge = &Part(object, "Badge");
    button.m_freeBoostsRemaining = Widget<QuarnTextPro>(object, "Left");
    kiln::GameObject& timerObject = Part(object, "Timer");
    timerObject.AddComponent<QuarnTextPro>();
    button.m_countdownTimer = &timerObject.AddComponent<CountdownTimer>();
    button.m_buttonState = Widget<QuarnButton>(object, "Button");
    button.m_services.adsRemaining = [&left] { return left; };
    button.m_services.secondsUntilRefresh = [] { return 3600.0; };
    button.m_services.serverTime = [] { return kNow; };
    object.SetActive(true);
    world.RunFrame();
    EXPECT_EQ(button.m_freeBoostsRemaining->GetText(), "2");
    EXPECT_TRUE(button.m_notificationBadge->IsActiveSelf());
    EXPECT_TRUE(button.m_buttonState->GetInteractable());

    left = 0;
    EventRouter::Global().RouteEvent(QZEventCode::AdvertStateChanged);
    EXPECT_EQ(button.m_freeBoostsRemaining->GetText(), "0");
    EXPECT_FALSE(button.m_notificationBadge->IsActiveSelf());
    EXPECT_FALSE(button.m_buttonState->GetInteractable());
    EXPECT_TRUE(button.m_countdownTimer->IsRemainingTimeSpanAboveZero());
}

// The boost tab: one widget per ordered boost, the first ones kept when the list grows or shrinks
// (surplus removed from the end), scrolling only past six boosts, a refresh on every boost change,
// a standard boost's selection opening the buy popup and any other the offer popup.
TEST_F(BoostDisplayWorld, TheBoostTabKeepsItsWidgetsAndScrollsOnlyPastSixBoosts) {
    std::vector<std::shared_ptr<BoostCard>> ordered;
    const std::string standard = *BoostCard::StandardBoostGuids().begin();
    for (int i = 0; i < 7; ++i) {
        BoostCardDTO dto;
        dto.id = i == 0 ? standard : "boost-" + std::to_string(i);
        dto.name = "BOOST_" + std::to_string(i);
        ordered.push_back(std::make_shared<BoostCard>(dto));
    }
    std::size_t shown = 7;
    std::vector<std::string> opened;
    kiln::GameObject& boostTemplate = world.GetEngine().CreateTemplate("BoostWidget");
    kiln::EnsureRectTransform(boostTemplate);
    auto& templateWidget = boostTemplate.AddComponent<UIBoost>();
    templateWidget.m_name = Widget<QuarnTextPro>(boostTemplate, "Name");

    kiln::GameObject& object = world.GetEngine().CreateGameObject("BoostsOverlay");
    object.SetActive(false);
    kiln::EnsureRectTransform(object);
    auto& overlay = object.AddComponent<UICardsScreenBoostsOverlay>();
    overlay.m_boostTemplate = &templateWidget;
    overlay.m_boostsParent = &Part(object, "Content");
    kiln::GameObject& scrollObject = Part(object, "Scroll");
    overlay.m_scrollRect = &scrollObject.AddComponent<kiln::ScrollRect>();
    overlay.m_services.orderedBoosts = [&] { return std::vector<std::shared_ptr<BoostCard>>(ordered.begin(), ordered.begin() + shown); };
    overlay.m_services.openBuyBoostPopup = [&opened](const std::string& id) { opened.push_back("buy " + id.substr(0, 4)); };
    overlay.m_services.openBoostOfferPopup = [&opened](const std::string& id) { opened.push_back("offer " + id); };
    object.SetActive(true);
    const auto names = [&overlay] {
        std::vector<std::string> out;
        for (const auto& widget : overlay.Boosts()) out.push_back(widget->m_name->GetText());
        return out;
    };
    ASSERT_EQ(overlay.Boosts().size(), 7u);
    EXPECT_EQ(names().back(), "BOOST_6");
    EXPECT_TRUE(overlay.m_scrollRect->IsEnabled());
    UIBoost* first = overlay.Boosts()[0].Get();

    shown = 6;
    EventRouter::Global().RouteEvent(QZEventCode::BoostsChanged);
    ASSERT_EQ(overlay.Boosts().size(), 6u);
    EXPECT_EQ(overlay.Boosts()[0].Get(), first) << "kept";
    EXPECT_FALSE(overlay.m_scrollRect->IsEnabled());
    world.RunFrame();
    EXPECT_EQ(overlay.m_boostsParent->GetChildren().size(), 6u) << "the surplus widget is gone";

    overlay.Boosts()[0]->Select();
    overlay.Boosts()[2]->Select();
    EXPECT_EQ(opened, (std::vector<std::string>{"buy " + standard.substr(0, 4), "offer boost-2"}));
}

}  // namespace boost_displays_test
}  // namespace pitlune

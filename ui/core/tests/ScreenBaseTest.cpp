#include "ui/core/GestureController.h"
#include "ui/core/tests/UITemplateKit.h"

#include "engine/ui/Camera.h"
#include "engine/ui/Selectable.h"
#include "ui/core/UICameraController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using uitest::TemplateSpec;
using uitest::UITemplateKit;

class ScreenBaseTest : public ::testing::Test {
protected:
    void Settle() {
        m_kit.RunUntilLoaded();
        m_world.RunFrames(2);
    }

    uitest::World m_world;
    UITemplateKit m_kit{m_world};
};

// A screen that sets overlays opens them with its own name as their payload; an optional
// overlay in a one-shot state acts on one refresh only; the next screen's refresh closes what
// it does not want.
TEST_F(ScreenBaseTest, OverlaysFollowTheCurrentScreen) {
    TemplateSpec withBars;
    withBars.overlays = {OverlayNames::TopBar, OverlayNames::BottomBar};
    m_kit.AddScreen(ScreenNames::HomeScreen, withBars);
    TemplateSpec onlyTop;
    onlyTop.overlays = {OverlayNames::TopBar};
    m_kit.AddScreen(ScreenNames::StoreScreen, onlyTop);
    m_kit.AddOverlay(OverlayNames::TopBar);
    m_kit.AddOverlay(OverlayNames::BottomBar);
    m_kit.AddOverlay(OverlayNames::PlayerBar);
    QuarnScreenManager& manager = m_kit.StartManager();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    Settle();
    EXPECT_TRUE(manager.IsOverlayOpen(OverlayNames::TopBar));
    EXPECT_TRUE(manager.IsOverlayOpen(OverlayNames::BottomBar));
    EXPECT_TRUE(manager.GetOverlay(OverlayNames::TopBar)->IsOverlay());

    QuarnScreenBase* store = nullptr;
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
    Settle();
    store = manager.CurrentScreen();
    ASSERT_EQ(store->ScreenName(), ScreenNames::StoreScreen);
    EXPECT_TRUE(manager.IsOverlayOpen(OverlayNames::TopBar));
    EXPECT_FALSE(manager.IsOverlayOpen(OverlayNames::BottomBar));

    store->m_optionalOverlays.emplace_back(OverlayNames::PlayerBar, OptionalOverlayState::ActiveOneShot);
    store->m_optionalOverlays.emplace_back(OverlayNames::TopBar, OptionalOverlayState::Disabled);
    store->Close();
    store->Open();
    Settle();
    EXPECT_TRUE(manager.IsOverlayOpen(OverlayNames::PlayerBar));
    EXPECT_FALSE(manager.IsOverlayOpen(OverlayNames::TopBar));  // disabled wins over the list
    EXPECT_EQ(store->m_optionalOverlays[0].State(), OptionalOverlayState::None);
    store->Close();
    store->Open();
    Settle();
    EXPECT_FALSE(manager.IsOverlayOpen(OverlayNames::PlayerBar));
}

// An overlay opened immediately on load gets its two transition-in hooks at its first frame.
TEST_F(ScreenBaseTest, ImmediateOverlayGetsItsHooksAtItsFirstFrame) {
    m_kit.AddOverlay(OverlayNames::TopBar);
    QuarnScreenManager& manager = m_kit.StartManager();
    EventRouter::Global().RouteEvent(
        QuarnUIEventCode::OpenOverlay,
        EventParameter(EventParameterArray{EventParameter(OverlayNames::TopBar), EventParameter(), EventParameter(true)}));
    m_kit.RunUntilLoaded();
    m_world.RunFrame();
    ASSERT_TRUE(manager.IsOverlayOpen(OverlayNames::TopBar));
    EXPECT_THAT(m_kit.GetTrace().Names(),
                ElementsAre("TopBar:Refresh", "TopBar:Refresh", "TopBar:WillIn", "TopBar:HasIn"));
}

// The back key closes a popup over a screen first; a back press that meets an overlay passes on
// to the screen under it.
TEST_F(ScreenBaseTest, BackClosesThePopupInFront) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    m_kit.AddPopup(PopupNames::YesNoPopup);
    QuarnScreenManager& manager = m_kit.StartManager();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    Settle();
    QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup);
    Settle();
    ASSERT_TRUE(manager.IsPopupOpen(PopupNames::YesNoPopup));
    int closedEvents = 0;
    auto subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), EventRouter::Handler0([&] { ++closedEvents; }),
        {EventValue(QuarnUIEventCode::OnPopupClosed)});
    m_kit.PressBack();
    EXPECT_FALSE(manager.IsPopupOpen(PopupNames::YesNoPopup));
    EXPECT_TRUE(manager.CurrentScreen()->IsOpen());
    EXPECT_EQ(closedEvents, 1);
    // Closing again still tells the bus.
    manager.GetPopup(PopupNames::YesNoPopup)->Close();
    EXPECT_EQ(closedEvents, 2);
    EXPECT_FALSE(manager.IsAnyPopupOpen());
}

TEST_F(ScreenBaseTest, BackPassesAnOverlayToTheScreenUnderIt) {
    TemplateSpec overlayInFront;
    overlayInFront.sortingOrders = {50};
    m_kit.AddOverlay(OverlayNames::TopBar, overlayInFront);
    TemplateSpec closesOnBack;
    closesOnBack.backAction = BackActionType::Close;
    closesOnBack.overlays = {OverlayNames::TopBar};
    m_kit.AddScreen(ScreenNames::HomeScreen, closesOnBack);
    QuarnScreenManager& manager = m_kit.StartManager();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    Settle();
    ASSERT_TRUE(manager.IsOverlayOpen(OverlayNames::TopBar));
    m_kit.PressBack();
    EXPECT_FALSE(manager.CurrentScreen()->IsOpen());
    EXPECT_TRUE(manager.IsOverlayOpen(OverlayNames::TopBar));
}

// A tap on a button of the current screen goes to the next screen; a second tap within the
// gate's quarter second is refused.
TEST_F(ScreenBaseTest, TapOnAButtonGoesToTheNextScreen) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    m_kit.AddScreen(ScreenNames::StoreScreen);
    QuarnScreenManager& manager = m_kit.StartManager();
    uitest::KitScreen& placed = m_kit.PlaceScreen("Placed");
    kiln::GameObject& buttonObject = m_world.GetEngine().CreateGameObject("Go", &placed.GetGameObject().GetChild(0));
    kiln::EnsureRectTransform(buttonObject).SetSizeDelta({200, 100});
    buttonObject.AddComponent<kiln::Image>();
    int presses = 0;
    buttonObject.AddComponent<kiln::Button>().onClick.AddListener([&] {
        if (!GestureController::CanPressButton(0, false)) return;
        ++presses;
        placed.GoToScreen(ScreenNames::HomeScreen, nullptr);
    });
    uitest::RunUntilTime(m_world, 0.5, 1.0 / 30.0);
    kiln::Input& input = m_world.GetEngine().GetInput();
    input.SetMousePosition({960, 540});
    for (int tap = 0; tap < 2; ++tap) {
        input.PressMouseButton(0);
        m_world.RunFrame();
        input.ReleaseMouseButton(0);
        m_world.RunFrame();
    }
    EXPECT_EQ(presses, 1);
    Settle();
    ASSERT_NE(manager.CurrentScreen(), nullptr);
    EXPECT_EQ(manager.CurrentScreen()->ScreenName(), ScreenNames::HomeScreen);
    EXPECT_EQ(manager.CurrentScreen()->SourceObj(), &placed);
}

// Source: the recorded name, else the fallback while no source object is recorded.
TEST_F(ScreenBaseTest, SourceFallsBackOnlyWithoutASourceObject) {
    uitest::KitScreen& a = m_kit.PlaceScreen("A");
    uitest::KitScreen& b = m_kit.PlaceScreen("B");
    b.m_backButtonFallback.SetValue(ScreenNames::HomeScreen);
    EXPECT_EQ(b.Source(), ScreenNames::HomeScreen);
    b.SetSourceObj(&a);
    EXPECT_EQ(b.Source(), ScreenNames::None);
    b.SetSource(ScreenNames::StoreScreen);
    EXPECT_EQ(b.Source(), ScreenNames::StoreScreen);
}

struct Record : QuarnScreenData {
    int value = 0;
};
struct OtherRecord : QuarnScreenData {};

class TypedScreen : public QuarnScreenBaseOf<Record> {
public:
    void OnDataReceived(const std::shared_ptr<Record>& data) override { received = data->value; }
    int received = -1;
};

TEST_F(ScreenBaseTest, TypedScreenKeepsOnlyItsOwnRecord) {
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Typed");
    auto& screen = object.AddComponent<TypedScreen>();
    auto record = std::make_shared<Record>();
    record->value = 7;
    screen.RefreshContent(ScreenPayload(record));
    EXPECT_TRUE(screen.HasData());
    EXPECT_EQ(screen.received, 7);
    screen.RefreshContent(ScreenPayload(std::make_shared<OtherRecord>()));
    EXPECT_FALSE(screen.HasData());
}

// A popup's title label shows only for a text that is neither empty nor "None".
TEST_F(ScreenBaseTest, PopupLabelsShowOnlyRealTexts) {
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Popup");
    auto& popup = object.AddComponent<uitest::KitPopup>();
    kiln::GameObject& title = m_world.GetEngine().CreateGameObject("Title", &object);
    kiln::GameObject& body = m_world.GetEngine().CreateGameObject("Body", &object);
    popup.m_titleText = &title;
    popup.m_bodyText = &body;
    popup.RefreshContent(ScreenPayload(std::make_shared<QuarnPopupData>(LocalisationKeys::None, "Body text")));
    EXPECT_FALSE(title.IsActiveSelf());
    EXPECT_TRUE(body.IsActiveSelf());
    popup.RefreshContent({});
    EXPECT_TRUE(title.IsActiveSelf());
    popup.Close();
    EXPECT_FALSE(title.IsActiveSelf() || body.IsActiveSelf());
}

// A listener below a screen registers with it before its first frame and follows its
// transitions; moved under another screen it registers there instead.
TEST_F(ScreenBaseTest, TransitionListenersFollowTheirScreen) {
    uitest::KitScreen& a = m_kit.PlaceScreen("A");
    uitest::KitScreen& b = m_kit.PlaceScreen("B");
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Listener", &a.GetGameObject());
    auto& listener = object.AddComponent<ScreenTransitionListener>();
    m_world.RunFrame();
    EXPECT_EQ(listener.ParentScreen(), &a);
    EXPECT_TRUE(listener.IsRegistered());
    a.Close();  // no controller: the transition out ends at once
    EXPECT_FALSE(listener.IsEnabled());
    a.Open();
    EXPECT_TRUE(listener.IsEnabled());
    object.SetParent(&b.GetGameObject());
    EXPECT_EQ(listener.ParentScreen(), &b);
    b.Close();
    EXPECT_FALSE(listener.IsEnabled());
    a.Close();
    a.Open();
    EXPECT_FALSE(listener.IsEnabled());  // no longer A's
}

// The popup camera is on from the moment a popup is asked for until no popup is open or closing.
TEST_F(ScreenBaseTest, PopupCameraFollowsThePopups) {
    m_kit.AddPopup(PopupNames::YesNoPopup);
    QuarnScreenManager& manager = m_kit.StartManager();
    kiln::GameObject& cameraObject = m_world.GetEngine().CreateGameObject("PopupCamera");
    auto& camera = cameraObject.AddComponent<kiln::Camera>();
    cameraObject.AddComponent<UICameraControllerPopups>();
    ASSERT_TRUE(UICameraControllerPopups::HasInstance());
    ASSERT_EQ(QuarnScreenManager::Installed(), &manager);  // the one the camera asks, no search
    m_world.RunFrame();
    EXPECT_FALSE(camera.IsEnabled());
    QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup);
    EXPECT_TRUE(camera.IsEnabled());  // before the popup has loaded
    Settle();
    EXPECT_TRUE(camera.IsEnabled());
    QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
    m_world.RunFrames(2);
    EXPECT_FALSE(manager.IsAnyPopupOpenOrEnabled());
    EXPECT_FALSE(camera.IsEnabled());
}

}  // namespace
}  // namespace pitlune

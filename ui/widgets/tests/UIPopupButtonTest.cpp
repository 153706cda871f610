/*
 * Drives a popup button through clicks on its game button and checks that the yes/no popup opens
 * and that the answer reaches the designer's listeners. The fixture registers a yes/no template
 * with the kit, starts the screen manager and fills one settings record that the popup buttons
 * share. Make builds the clickable object, the tests invoke the button's onClick, and the recorder
 * keeps the order of the answers.
 */
#include "ui/widgets/UIPopupButton.h"

#include "ui/widgets/UIYesNoPopup.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using widgets_popup_test::Recorder;
using widgets_popup_test::UIPopupTestKit;

class UIPopupButtonTest : public ::testing::Test {
protected:
    UIPopupButtonTest() {
        m_kit.AddPopup(PopupNames::YesNoPopup, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIYesNoPopup>();
            popup.m_headerLabel = &m_kit.RichLabel(root, "Header");
            popup.m_textLabel = &m_kit.RichLabel(root, "Body");
            popup.m_yesButton = &m_kit.ButtonWithLabel(root, "Yes");
            popup.m_noButton = &m_kit.ButtonWithLabel(root, "No");
        });
        // Start copies the kit's popup table into the manager, so a popup added after this call
        // would not be in it.
        m_kit.Start();
        m_settings->Title = LocalisedString(std::string("Leave the club?"));
        m_settings->ShowNoButton = true;
    }

    // A popup button over a game button; the button wakes before or after the popup button.
    UIPopupButton& Make(bool buttonBelow) {
        kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Leave");
        // Kept inactive until the settings and listeners are in place, so that nothing wakes on a
        // half-built object.
        object.SetActive(false);
        QuarnButton* button = nullptr;
        if (buttonBelow) {
            UIPopupButton& popupButton = object.AddComponent<UIPopupButton>();
            button = &m_kit.ButtonWithLabel(object, "Button");
            (void)popupButton;
        } else {
            button = &object.AddComponent<QuarnButton>();
            object.AddComponent<UIPopupButton>();
        }
        UIPopupButton& popupButton = *object.GetComponent<UIPopupButton>();
        popupButton.m_popup = m_settings;
        popupButton.CustomYesAction.AddListener(m_rec.Note("yes"));
        popupButton.CustomNoAction.AddListener(m_rec.Note("no"));
        object.SetActive(true);
        EXPECT_EQ(popupButton.Button(), button);
        return popupButton;
    }

    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
    Recorder m_rec;
    std::shared_ptr<UIPopupSettings> m_settings = std::make_shared<UIPopupSettings>();
};

TEST_F(UIPopupButtonTest, AClickShowsThePopupOnceAndItsButtonsRunTheDesignerLists) {
    for (const bool buttonBelow : {false, true}) {
        SCOPED_TRACE(buttonBelow ? "button below" : "button on the object");
        // The recorder outlives a round; without the clear, the second round would end with four
        // calls instead of two.
        m_rec.calls.clear();
        UIPopupButton& popupButton = Make(buttonBelow);
        QuarnButton& button = *popupButton.Button();
        EXPECT_EQ(button.ActionType(), ButtonActionType::Custom);
        int shows = 0;
        EventRouter::Handler2 onOpen([&](EventValue, const EventParameter&) { ++shows; });
        RouterSubscription subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
            EventRouter::Global(), onOpen, {EventValue(QuarnUIEventCode::OpenPopup)});
        button.onClick.Invoke();
        // Ends the count after the first click, so the click further down does not add to it.
        subscription.Dispose();
        EXPECT_EQ(shows, 1);
        m_kit.RunUntilLoaded();
        UIYesNoPopup& popup = *m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
        ASSERT_TRUE(popup.IsOpen());
        EXPECT_EQ(UIPopupTestKit::Shown(*popup.m_headerLabel.Get()), "Leave the club?");
        popup.PressYes();
        // PressYes has closed the popup, so this click opens it again, and the reference from the
        // first opening still serves.
        button.onClick.Invoke();
        m_kit.RunUntilLoaded();
        popup.PressNo();
        EXPECT_THAT(m_rec.calls, ElementsAre("yes", "no"));
    }
}

TEST_F(UIPopupButtonTest, WithoutAButtonItLogsAndDoesNothing) {
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Lonely");
    UIPopupButton& popupButton = object.AddComponent<UIPopupButton>();
    EXPECT_EQ(popupButton.Button(), nullptr);
    // Must stop the test when nothing was logged, since back() on an empty container is undefined.
    ASSERT_FALSE(m_world.Messages().empty());
    EXPECT_THAT(m_world.Messages().back().message, HasSubstr("No button to attach popup to!"));
}

}  // namespace
}  // namespace pitlune

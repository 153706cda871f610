/*
 * Opens the text input popup with a preset text and limits, types into its field and checks the
 * counter, the confirm button and the events sent on closing. Open hands the data to the screen
 * manager and waits for the load; Type feeds the keyboard and runs one frame so that the field
 * sees the input. Lengths are in UTF-16 units throughout, though the strings here are written as
 * UTF-8.
 */
#include "ui/widgets/UITextInputPopup.h"

#include "base/Utf16.h"
#include "foundation/RouterSubscription.h"
#include "app/QZEventCode.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgets_popup_test::UIPopupTestKit;

class UITextInputPopupTest : public ::testing::Test {
protected:
    UITextInputPopupTest() {
        m_kit.AddPopup(PopupNames::TextInputPopup, [this](kiln::GameObject& root) {
            auto& field = m_kit.Child(root, "Field").AddComponent<QuarnInputField>();
            auto& popup = root.AddComponent<UITextInputPopup>();
            popup.m_inputField = &field;
            popup.m_confirmButton = &m_kit.ButtonWithLabel(root, "Confirm");
            popup.m_titleTextPro = &m_kit.RichLabel(root, "Header");
            popup.m_charCountLabel = &m_kit.RichLabel(root, "Counter");
        });
        m_kit.Start();
    }

    // May be called while the popup is still open from an earlier call: the new text then replaces
    // the old one, which the case table below relies on.
    UITextInputPopup& Open(std::string text, int minCharacters, int maxCharacters) {
        auto data = std::make_shared<UITextInputPopup::Data>();
        data->m_text = std::move(text);
        data->m_minCharacters = minCharacters;
        data->m_maxCharacters = maxCharacters;
        data->m_locKey = "CLUB_INBOX_MESSAGE";
        QuarnScreenManager::OpenPopup(PopupNames::TextInputPopup, data);
        m_kit.RunUntilLoaded();
        return *m_kit.Popup<UITextInputPopup>(PopupNames::TextInputPopup);
    }
    static QuarnInputField& Field(UITextInputPopup& popup) { return *popup.m_inputField.Get(); }
    // The host's keyboard types into the focused field during the next frame.
    void Type(const std::string& utf8) {
        m_world.GetEngine().GetInput().TypeText(utf8);
        m_world.RunFrame();
    }
    // Returns the label's raw text with its markup, which is why the expected strings contain the
    // bold tags.
    static std::string Counter(UITextInputPopup& popup) { return popup.m_charCountLabel.Get()->GetText(); }
    static bool CanConfirm(UITextInputPopup& popup) { return popup.m_confirmButton.Get()->IsInteractable(); }

    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
};

TEST_F(UITextInputPopupTest, CounterAndConfirmFollowTheLengthInUtf16Units) {
    UITextInputPopup& popup = Open("", 1, 140);
    EXPECT_EQ(Counter(popup), "<b>0</b>/140");
    EXPECT_FALSE(CanConfirm(popup));
    EXPECT_EQ(popup.m_titleTextPro.Get()->GetText(), "CLUB_INBOX_MESSAGE");  // no look-up installed: the key
    EXPECT_TRUE(Field(popup).IsFocused());  // the keyboard is raised

    struct Case {
        const char* typed;
        const char* counter;
        bool canConfirm;
    };
    // Limits 2 to 4: "é" is one unit; typing stops at the limit.
    const std::vector<Case> cases = {
        {"a", "<b>1</b>/4", false},
        {"ab", "<b>2</b>/4", true},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "<b>4</b>/4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UITextInputPopup& shown = Open("", 2, 4);
        // In the last case five "é" are typed, ten bytes but five units; the limit of 4 keeps four
        // of them, so the counter stops at 4 and confirm is enabled.
        Type(c.typed);
        EXPECT_EQ(Counter(shown), c.counter);
        EXPECT_EQ(CanConfirm(shown), c.canConfirm);
    }
    UITextInputPopup& preset = Open("hello", 1, 4);  // the field keeps what fits its limit
    EXPECT_EQ(Field(preset).GetText(), "hell");
    EXPECT_EQ(Counter(preset), "<b>4</b>/4");
    EXPECT_TRUE(CanConfirm(preset));
    // An emoji outside the basic plane counts two units (a surrogate pair).
    UITextInputPopup& emoji = Open("\xF0\x9F\x98\x80x", 1, 4);
    // The emoji gives 2 units and "x" gives 1, so 3 of 4 are used and nothing is cut.
    EXPECT_EQ(Counter(emoji), "<b>3</b>/4");
}

TEST_F(UITextInputPopupTest, TheSearchFilterDropsRefusedCharacters) {
    // The typed literal is split before "d" because a hex escape takes every hex digit that
    // follows, and "d" would become part of it.
    UITextInputPopup& popup = Open("", 0, 20);
    // '*', '?', a right-to-left override and the halves of a surrogate pair are refused.
    Type("a*b?c\xE2\x80\xAE" "d\xF0\x9F\x98\x80");
    EXPECT_EQ(Field(popup).GetText(), "abcd");
    EXPECT_EQ(Counter(popup), "<b>4</b>/20");
}

TEST_F(UITextInputPopupTest, TheResultLeavesAsAGameEvent) {
    std::vector<std::string> events;
    EventRouter::Handler2 handler([&](EventValue value, const EventParameter& p) {
        if (value.As<QZEventCode>() == QZEventCode::TextInputCompleted) {
            // The completed event must carry a std::string; any_cast throws on another type.
            events.push_back("completed:" + std::any_cast<std::string>(p));
        } else {
            events.push_back(p.has_value() ? "closed with a value" : "closed");
        }
    });
    RouterSubscription subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), handler,
        {EventValue(QZEventCode::TextInputCompleted), EventValue(QZEventCode::TextInputClosed)});
    UITextInputPopup& popup = Open("", 0, 20);
    Type("Hi there");
    // Saving sends the completed event alone: the list checked at the end has no "closed" between
    // the two entries.
    popup.CloseAndSave();
    EXPECT_FALSE(popup.IsOpen());
    // The preset "draft" is dropped, and the closed event carries no value.
    Open("draft", 0, 20).CloseWithoutSave();
    subscription.Dispose();
    EXPECT_THAT(events, ElementsAre("completed:Hi there", "closed"));
}

}  // namespace
}  // namespace pitlune

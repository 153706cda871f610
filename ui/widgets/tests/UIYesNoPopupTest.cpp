/*
 * Shows yes/no popups from configs, settings records and the confirm and crate forms, then presses
 * their buttons or the back key and checks what is displayed and which callbacks run in which
 * order. The fixture registers one template and starts the screen manager; its Show helper waits
 * for the load and returns the popup. One popup instance serves successive records, so many checks
 * are about what happens to the earlier record when a new one arrives. Recorders collect the
 * callbacks, and their lists are compared in full, so an extra call fails a test as surely as a
 * missing one.
 */
#include "ui/widgets/UIYesNoPopup.h"

#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/tests/WidgetServicesScope.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgets_popup_test::Recorder;
using widgets_popup_test::UIPopupTestKit;
using Config = UIYesNoPopup::YesNoConfig;
using Button = UIYesNoPopup::ButtonConfig;

class UIYesNoPopupTest : public ::testing::Test {
protected:
    UIYesNoPopupTest() {
        m_kit.AddPopup(PopupNames::YesNoPopup, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIYesNoPopup>();
            popup.m_headerLabel = &m_kit.RichLabel(root, "Header");
            popup.m_textLabel = &m_kit.RichLabel(root, "Body");
            popup.m_closeButton = &m_kit.ButtonWithLabel(root, "Close").GetGameObject();
            popup.m_yesButton = &m_kit.ButtonWithLabel(root, "Yes");
            popup.m_noButton = &m_kit.ButtonWithLabel(root, "No");
            kiln::GameObject& frame = m_kit.Child(root, "ImageFrame");
            popup.m_ImageParent = &frame;
            popup.m_Image = &m_kit.Child(frame, "Image").AddComponent<QuarnImage>();
            popup.m_crateDropRateButton = &m_kit.ButtonWithLabel(root, "DropRates");
        });
        m_kit.Start();
    }

    // The first call in a test has to load the template, which is why this waits for the manager;
    // tests that show another record on a loaded popup can call the static Show and run two
    // frames.
    UIYesNoPopup& Show(Config config) {
        UIYesNoPopup::Show(std::move(config));
        m_kit.RunUntilLoaded();
        UIYesNoPopup* popup = m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Reads the text after markup has been applied, so a tag that still appears here was shown as
    // literal characters.
    static std::string Text(const kiln::Ref<QuarnTextPro>& label) { return UIPopupTestKit::Shown(*label.Get()); }
    static std::string ButtonText(const kiln::Ref<QuarnButton>& button) {
        return button.Get()->GetGameObject().GetComponentInChildren<QuarnText>(true)->GetText();
    }
    static bool Active(const kiln::Ref<QuarnButton>& button) { return button.Get()->GetGameObject().IsActiveSelf(); }

    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
    Recorder m_rec;
};

TEST_F(UIYesNoPopupTest, ShowsTheRecordAndAClosingButtonClosesBeforeItsCallback) {
    Config config;
    // A config's title is literal text: the "<b>" has to be visible in the header and not turn the
    // rest bold.
    config.Title = "Title <b>";
    config.Text = "Body";
    config.ShowCloseButton = false;
    config.YesButton = Button("Sure", m_rec.Note("yes"), true);
    config.OnClose = m_rec.Note("close");
    UIYesNoPopup& popup = Show(config);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(Text(popup.m_headerLabel), "Title <b>");
    EXPECT_EQ(Text(popup.m_textLabel), "Body");
    EXPECT_EQ(ButtonText(popup.m_yesButton), "Sure");
    EXPECT_TRUE(Active(popup.m_yesButton));
    EXPECT_FALSE(Active(popup.m_noButton));  // the default button is invisible
    EXPECT_FALSE(popup.m_closeButton.Get()->IsActiveSelf());
    EXPECT_FALSE(popup.m_ImageParent.Get()->IsActiveSelf());
    EXPECT_FALSE(Active(popup.m_crateDropRateButton));

    popup.PressYes();
    EXPECT_FALSE(popup.IsOpen());
    // The popup closes first, so OnClose runs before the button's own callback, which may
    // therefore open something new without it being closed again.
    EXPECT_THAT(m_rec.calls, ElementsAre("close", "yes"));
}

// With the closing flag off, a press runs the callback and leaves the popup open, so OnClose stays
// silent and a second press counts again.
TEST_F(UIYesNoPopupTest, ANonClosingButtonRunsItsCallbackOnEveryPress) {
    Config config;
    config.YesButton = Button("Again", m_rec.Note("yes"), false);
    config.OnClose = m_rec.Note("close");
    UIYesNoPopup& popup = Show(config);
    popup.PressYes();
    popup.PressYes();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_THAT(m_rec.calls, ElementsAre("yes", "yes"));
}

TEST_F(UIYesNoPopupTest, SettingsRunTheCallerThenTheScreenThenThePopupAndDefaultTheLabels) {
    // Only the text look-up is set through this scope. Installing widget services here as well
    // would replace the screen manager service that the kit's Start installed.
    widgettest::WidgetServicesScope services;
    // The brackets show that a label went through the look-up: a raw key would appear without
    // them.
    services.Texts([](std::string_view key) { return "<" + std::string(key) + ">"; });
    auto settings = std::make_shared<UIPopupSettings>();
    settings->Title = LocalisedString(std::string("Settings title"));
    settings->Content = LocalisedString(std::string("Settings body"));
    settings->ShowNoButton = true;
    settings->YesScreenToGoTo.SetValue(ScreenNames::HomeScreen);
    settings->YesPopupToShow.SetValue(PopupNames::SettingsPopup);
    std::vector<std::string> routed;
    EventRouter::Handler2 onUi([&](EventValue value, const EventParameter&) {
        routed.push_back(value.As<QuarnUIEventCode>() == QuarnUIEventCode::GoToScreen ? "goto" : "popup");
    });
    // The caller's callback writes to the same list as the routed events, so one comparison covers
    // the order of all three; OnClose goes to the recorder instead.
    UIYesNoPopup::Show(settings, [&] { routed.push_back("yes"); }, nullptr, m_rec.Note("close"));
    m_kit.RunUntilLoaded();
    UIYesNoPopup& popup = *m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
    EXPECT_EQ(Text(popup.m_headerLabel), "Settings title");
    EXPECT_EQ(ButtonText(popup.m_yesButton), "<GENERAL_BUTTON_OK>");
    EXPECT_EQ(ButtonText(popup.m_noButton), "<GENERAL_BUTTON_CANCEL>");
    EXPECT_TRUE(Active(popup.m_noButton));

    // The targets are read when the button is pressed.
    settings->YesPopupToShow.SetValue(PopupNames::RankingPopup);
    // Subscribed only now, after the popup has opened, so that the list holds what the press
    // causes and nothing from the opening.
    RouterSubscription subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), onUi, {EventValue(QuarnUIEventCode::GoToScreen), EventValue(QuarnUIEventCode::OpenPopup)});
    popup.PressYes();
    subscription.Dispose();
    EXPECT_THAT(m_rec.calls, ElementsAre("close"));
    EXPECT_THAT(routed, ElementsAre("yes", "goto", "popup"));
}

// Showing B over the open A ends A's record: its OnClose runs at the replacement, while the popup
// itself stays open with B's content. Two recorders keep the records' callbacks apart.
TEST_F(UIYesNoPopupTest, ASecondShowWhileOpenEndsTheFirstRecordOnce) {
    Recorder first;
    Recorder second;
    Config a;
    a.Title = "A";
    a.OnClose = first.Note("closeA");
    UIYesNoPopup& popup = Show(a);
    Config b;
    b.Title = "B";
    b.YesButton = Button("OK", second.Note("yesB"), true);
    b.OnClose = second.Note("closeB");
    UIYesNoPopup::Show(b);
    m_world.RunFrames(2);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(Text(popup.m_headerLabel), "B");
    EXPECT_THAT(first.calls, ElementsAre("closeA"));
    // B's record has only been shown so far; its callbacks wait for the press.
    EXPECT_TRUE(second.calls.empty());

    popup.PressYes();
    EXPECT_THAT(first.calls, ElementsAre("closeA"));  // not again
    EXPECT_THAT(second.calls, ElementsAre("closeB", "yesB"));
}

// A second record shown while the popup is still loading for the first is not lost: once the
// popup is open it replaces the first as it would have in an open popup, each record's OnClose
// running once.
TEST_F(UIYesNoPopupTest, ASecondShowWhileLoadingFollowsTheFirst) {
    Recorder first;
    Recorder second;
    Config a;
    a.Title = "A";
    a.OnClose = first.Note("closeA");
    Config b;
    b.Title = "B";
    b.YesButton = Button("OK", second.Note("yesB"), true);
    b.OnClose = second.Note("closeB");
    UIYesNoPopup::Show(a);
    UIYesNoPopup::Show(b);  // the popup's load is pending
    m_kit.RunUntilLoaded();
    UIYesNoPopup* popup = m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
    // Checked before use because both calls were made while the template was loading, and the
    // lines below read through the pointer.
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(Text(popup->m_headerLabel), "B");
    EXPECT_THAT(first.calls, ElementsAre("closeA"));
    popup->PressYes();
    EXPECT_THAT(first.calls, ElementsAre("closeA"));
    EXPECT_THAT(second.calls, ElementsAre("closeB", "yesB"));
}

TEST_F(UIYesNoPopupTest, ShowOnAClosedPopupRunsNoEarlierOnClose) {
    Config a;
    a.OnClose = m_rec.Note("closeA");
    UIYesNoPopup& popup = Show(a);
    // Hide closes the popup and runs closeA. The next Show finds it closed and so has no open
    // record to end; a second closeA in the final list would mean that the old record was ended
    // twice.
    UIYesNoPopup::Hide();
    m_world.RunFrames(2);
    EXPECT_FALSE(popup.IsOpen());
    Config b;
    b.OnClose = m_rec.Note("closeB");
    Show(b);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_THAT(m_rec.calls, ElementsAre("closeA"));
}

TEST_F(UIYesNoPopupTest, BackKeyTable) {
    struct Case {
        const char* what;
        bool backAsNo;
        bool showClose;
        bool noVisible;
        bool noCloses;
        std::vector<std::string> expected;
    };
    // In each row the back key closes the popup and runs OnClose; what varies is whether the no
    // callback follows. With back acting as no, it follows when the close button is shown (first
    // row) or when the no button is a closing one (third row). The second row has neither, and the
    // fourth has back acting as plain back, so both end with "close" alone.
    const std::vector<Case> cases = {
        {"confirm form: close shown, no button invisible", true, true, false, false, {"close", "no"}},
        {"back as no, close hidden, no does not close", true, false, true, false, {"close"}},
        {"back as no, close hidden, no closes", true, false, true, true, {"close", "no"}},
        {"back is only back", false, true, true, true, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's callbacks point into this recorder, which is destroyed at the end of the row.
        // The popup must be closed by then, or the next Show would end the old record and call
        // into a dead recorder.
        Recorder rec;
        Config config;
        config.DoesBackButtonBehaveAsNo = c.backAsNo;
        config.ShowCloseButton = c.showClose;
        config.NoButton = Button(c.noVisible, "No", rec.Note("no"), c.noCloses);
        config.OnClose = rec.Note("close");
        UIYesNoPopup& popup = Show(config);
        ASSERT_TRUE(popup.IsOpen());
        m_kit.PressBack();
        EXPECT_FALSE(popup.IsOpen());
        EXPECT_EQ(rec.calls, c.expected);
    }
}

TEST_F(UIYesNoPopupTest, ConfirmFormsAndTheDropRateButton) {
    auto image = std::make_shared<kiln::Sprite>();
    UIYesNoPopup::ShowConfirmWithImage("T", "B", image, "", m_rec.Note("confirm"));
    m_kit.RunUntilLoaded();
    UIYesNoPopup& popup = *m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
    EXPECT_EQ(ButtonText(popup.m_yesButton), "");  // an empty confirm text stays empty
    EXPECT_TRUE(popup.m_ImageParent.Get()->IsActiveSelf());
    EXPECT_EQ(popup.m_Image.Get()->GetSprite(), image);
    EXPECT_TRUE(popup.m_closeButton.Get()->IsActiveSelf());
    m_kit.PressBack();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_TRUE(m_rec.calls.empty());  // the back key acts as the invisible no button: nothing runs

    // The popup is already loaded and was closed by the back key, so the crate form reuses it, and
    // two frames are enough.
    UIYesNoPopup::ShowCratePopup(std::make_shared<UIPopupSettings>(), m_rec.Note("rates"));
    m_world.RunFrames(2);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(Active(popup.m_crateDropRateButton));
    // Unlike a closing button, this one runs its callback and leaves the popup open.
    popup.CheckDropRates();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_THAT(m_rec.calls, ElementsAre("rates"));
}

TEST_F(UIYesNoPopupTest, AnOpenPopupIsSortedOverTheRest) {
    Config config;
    UIYesNoPopup& popup = Show(config);
    // Repeats the call on the open popup: replacing the record must leave the sorting order at
    // 1000.
    UIYesNoPopup::Show(config);
    EXPECT_EQ(popup.GetLowestSortingOrder(), 1000);
}

// Player names reach the popup inside error texts (FormatContent) and as literal titles and
// bodies: a tag in a name must neither restyle the popup nor become a tappable link, while the
// designer's own tags around the name still apply.
TEST_F(UIYesNoPopupTest, PlayerNamesShowAsWrittenAndMakeNoLink) {
    // The third name would end a no-parse span put around it and start a link of its own; the
    // fourth would open a span that swallows the tags after the name.
    const std::string names[] = {"<size=500>", "<link=\"x\">Tap</link>", "a</noparse><link=x>b</link>", "<noparse>"};
    auto settings = std::make_shared<UIPopupSettings>();
    settings->Title = LocalisedString(std::string("<b>Club</b>"));
    settings->Content = LocalisedString(std::string("<b>{0}</b> left <link=\"club\">the club</link>"));
    for (const std::string& name : names) {
        // The formatted result goes into a new settings record, so the shared one keeps its "{0}"
        // for the next name. For "<size=500>" the body then reads "<size=500> left the club".
        UIYesNoPopup::Show(std::make_shared<UIPopupSettings>(settings->FormatContent({name})), nullptr, nullptr, nullptr);
        m_kit.RunUntilLoaded();
        UIYesNoPopup& popup = *m_kit.Popup<UIYesNoPopup>(PopupNames::YesNoPopup);
        EXPECT_EQ(Text(popup.m_headerLabel), "Club") << name;
        EXPECT_EQ(Text(popup.m_textLabel), name + " left the club") << name;
        const kiln::RichTextInfo& info = popup.m_textLabel.Get()->GetTextInfo();
        // Has to stop the test on a mismatch, because the next line reads the first link entry.
        ASSERT_EQ(info.linkCount, 1) << name;  // the designer's link only
        EXPECT_EQ(info.linkInfo[0].linkId, "club") << name;

        popup.Close();
        // Here title and body are literal as a whole, with no designer markup around the name, so
        // no link may appear in either label.
        UIYesNoPopup::ShowConfirm(name, "Kick " + name + "?", "OK", nullptr);
        m_kit.RunUntilLoaded();
        EXPECT_EQ(Text(popup.m_headerLabel), name);
        EXPECT_EQ(Text(popup.m_textLabel), "Kick " + name + "?");
        EXPECT_EQ(popup.m_headerLabel.Get()->GetTextInfo().linkCount, 0) << name;
        EXPECT_EQ(popup.m_textLabel.Get()->GetTextInfo().linkCount, 0) << name;
        popup.Close();
        m_world.RunFrames(2);
    }
}

}  // namespace
}  // namespace pitlune

/*
 * Drives the confirmation popup through the screen manager and checks which callback runs, whether
 * the popup is still open at that moment, and what closes it. The first fixture builds a popup
 * with plain labels and cancel and close buttons, and its callbacks go through Note, which stamps
 * each call with the popup's open state. Tests pass their options in a Data record, open the
 * popup, then press buttons, the back key or raise a connection event. The second fixture uses
 * rich-text labels to check that tags inside plain texts are shown as characters, while tags in
 * text marked as rich take effect.
 */
#include "ui/widgets/UIConfirmPopup.h"

#include "foundation/RouterSubscription.h"
#include "ui/widgets/tests/UIPopupTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgets_popup_test::Recorder;
using widgets_popup_test::UIPopupTestKit;

// The confirmation popup is opened under a popup name the resource table assigns.
constexpr PopupNames k_name = PopupNames::ClubsMessagePopup;

class UIConfirmPopupTest : public ::testing::Test {
protected:
    UIConfirmPopupTest() {
        m_kit.AddPopup(k_name, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIConfirmPopup>();
            popup.m_titleText = &m_kit.TextLabel(root, "Title").GetGameObject();
            popup.m_bodyText = &m_kit.TextLabel(root, "Body").GetGameObject();
            // There is a label but no button for confirming here, so the tests call Confirm
            // directly.
            popup.m_confirmText = &m_kit.TextLabel(root, "ConfirmLabel");
            QuarnButton& cancel = m_kit.ButtonWithLabel(root, "Cancel");
            popup.m_cancelButton = &cancel;
            popup.m_cancelText = cancel.GetGameObject().GetComponentInChildren<QuarnText>();
            QuarnButton& close = m_kit.ButtonWithLabel(root, "Close");
            popup.m_closeButton = &close;
            popup.m_closeButtonCanvasGroup = &close.GetGameObject().AddComponent<kiln::CanvasGroup>();
        });
        m_kit.Start();
        // Copies the services in force after Start and replaces one entry, so the others keep
        // working. The popup then listens to the fixture's own m_backend, on which a test can
        // raise connection events.
        WidgetServices services = WidgetServices::Current();
        services.backend = [this] { return &m_backend; };
        WidgetServices::Install(services);
    }

    // The popup can be looked up once RunUntilLoaded has finished. Reopening is expected to give
    // the same instance, since tests go on using the reference from their first Open.
    UIConfirmPopup& Open(std::shared_ptr<UIConfirmPopup::Data> data) {
        QuarnScreenManager::OpenPopup(k_name, std::move(data));
        m_kit.RunUntilLoaded();
        UIConfirmPopup* popup = m_kit.Popup<UIConfirmPopup>(k_name);
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsOpen());
        return *popup;
    }
    std::shared_ptr<UIConfirmPopup::Data> Data() {
        return std::make_shared<UIConfirmPopup::Data>(std::string("Title"), std::string("Body"),
                                                      [this] { Note("confirm"); }, [this] { Note("cancel"); });
    }
    // Runs inside the popup's callbacks and records the open state at that moment. "confirm
    // (closed)" means the popup closed before the callback, "cancel (open)" that the callback came
    // first.
    void Note(const std::string& what) {
        UIConfirmPopup* popup = m_kit.Popup<UIConfirmPopup>(k_name);
        m_rec.calls.push_back(what + (popup != nullptr && popup->IsOpen() ? " (open)" : " (closed)"));
    }

    // Declared before m_kit, which takes a reference to it in its initialiser.
    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
    QuarnBackend m_backend;
    Recorder m_rec;
};

TEST_F(UIConfirmPopupTest, ConfirmAndCancelCloseFirstTheBackKeyActsFirst) {
    UIConfirmPopup& popup = Open(Data());
    EXPECT_EQ(popup.m_titleText.Get()->GetComponent<QuarnText>()->GetText(), "Title");
    EXPECT_TRUE(popup.m_cancelButton.Get()->GetGameObject().IsActiveSelf());
    EXPECT_EQ(popup.m_closeButtonCanvasGroup.Get()->GetAlpha(), 1.0f);
    std::vector<std::string> closed;
    EventRouter::Handler2 onClosed([&](EventValue, const EventParameter& p) {
        closed.push_back(std::string(UIEnumName(*NameOf<PopupNames>(p))));
    });
    // Listens for the closed event across all three openings, so each way of closing must report
    // the popup's name once.
    RouterSubscription subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), onClosed, {EventValue(QuarnUIEventCode::OnPopupClosed)});
    popup.Confirm(nullptr);
    Open(Data());
    popup.Cancel(nullptr);
    Open(Data());
    m_kit.PressBack();
    subscription.Dispose();
    // Confirm and Cancel close the popup and then call back. The back key calls back while the
    // popup is open, and the popup closes afterwards, as the last check shows.
    EXPECT_THAT(m_rec.calls, ElementsAre("confirm (closed)", "cancel (closed)", "cancel (open)"));
    EXPECT_THAT(closed, ElementsAre("ClubsMessagePopup", "ClubsMessagePopup", "ClubsMessagePopup"));
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(UIConfirmPopupTest, OneButtonModeHidesCancelAndCloseAndTheBackKeyConfirms) {
    auto data = Data();
    data->SetOneButton(true);
    UIConfirmPopup& popup = Open(data);
    EXPECT_FALSE(popup.m_cancelButton.Get()->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(popup.m_closeButton.Get()->GetGameObject().IsActiveSelf());
    // The close button is hidden twice over: its object is inactive and its canvas group is fully
    // transparent.
    EXPECT_EQ(popup.m_closeButtonCanvasGroup.Get()->GetAlpha(), 0.0f);
    // With one button there is nothing to cancel, so the back key takes the confirm path, again
    // before closing.
    m_kit.PressBack();
    EXPECT_THAT(m_rec.calls, ElementsAre("confirm (open)"));
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(UIConfirmPopupTest, TheCloseButtonCancelsOrOnlyCloses) {
    UIConfirmPopup& popup = Open(Data());
    EXPECT_EQ(popup.CloseButtonAction(), ButtonActionType::Cancel);
    EXPECT_EQ(popup.m_closeButton.Get()->ActionType(), ButtonActionType::Cancel);
    popup.PressClose(nullptr);
    auto quiet = Data();
    // Turns the close button from a cancel into a plain close. The second PressClose therefore
    // adds no call, and the list at the end holds just the "cancel" from the first.
    quiet->SetCloseButtonTriggersCancel(false);
    Open(quiet);
    EXPECT_EQ(popup.CloseButtonAction(), ButtonActionType::Close);
    EXPECT_EQ(popup.m_closeButton.Get()->ActionType(), ButtonActionType::Close);
    popup.PressClose(nullptr);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_THAT(m_rec.calls, ElementsAre("cancel (closed)"));
}

TEST_F(UIConfirmPopupTest, CloseOnConnectionChangeEitherWayAndOnlyWhileOpen) {
    // Both values are tried because the change itself closes the popup, whether the connection
    // came or went. Neither callback runs, as the empty call list at the end shows.
    for (bool connected : {true, false}) {
        auto data = Data();
        data->m_closeIfNoConnection = true;
        UIConfirmPopup& popup = Open(data);
        m_backend.ConnectionStateChanged.Invoke(connected);
        EXPECT_FALSE(popup.IsOpen()) << connected;
    }
    UIConfirmPopup& popup = Open(Data());  // without the flag the popup does not listen
    m_backend.ConnectionStateChanged.Invoke(false);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(m_rec.calls.empty());
}

TEST_F(UIConfirmPopupTest, TheRecordSetsTheBackAction) {
    auto data = Data();
    // With the record's default the same key press closes the popup, as in the first test, so the
    // difference comes from this setting.
    data->SetBackActionType(BackActionType::None);
    UIConfirmPopup& popup = Open(data);
    m_kit.PressBack();
    EXPECT_TRUE(popup.IsOpen());  // the back key no longer closes; the action still runs first
    EXPECT_THAT(m_rec.calls, ElementsAre("cancel (open)"));
}

// The same popup with rich-text title and body labels, where player names reach plain texts.
class UIConfirmPopupRichTextTest : public ::testing::Test {
protected:
    static constexpr PopupNames k_richName = PopupNames::RankingPopup;

    // Leaves the cancel and close buttons unset, so the popup has to open and confirm without
    // them.
    UIConfirmPopupRichTextTest() {
        m_kit.AddPopup(k_richName, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIConfirmPopup>();
            popup.m_titleText = &m_kit.RichLabel(root, "Title").GetGameObject();
            popup.m_bodyText = &m_kit.RichLabel(root, "Body").GetGameObject();
            popup.m_confirmText = &m_kit.TextLabel(root, "ConfirmLabel");
        });
        m_kit.Start();
    }

    UIConfirmPopup& Open(std::shared_ptr<UIConfirmPopup::Data> data) {
        QuarnScreenManager::OpenPopup(k_richName, std::move(data));
        m_kit.RunUntilLoaded();
        return *m_kit.Popup<UIConfirmPopup>(k_richName);
    }
    static QuarnTextPro& Label(const kiln::Ref<kiln::GameObject>& object) {
        return *object.Get()->GetComponent<QuarnTextPro>();
    }

    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
};

TEST_F(UIConfirmPopupRichTextTest, PlainTextsShowAsWrittenAndRichTextKeepsTheDesignersTags) {
    // The third name contains a closing noparse tag: merely wrapping the text in noparse would end
    // early there and let the link that follows act. The last is a tag that is never closed.
    const std::string names[] = {"<size=500>", "<link=\"x\">Tap</link>", "a</noparse><link=x>b</link>", "<b>"};
    for (const std::string& name : names) {
        // Plain texts, as a feature puts a player's name into them.
        UIConfirmPopup& popup = Open(std::make_shared<UIConfirmPopup::Data>(name, "Kick " + name + "?", nullptr, nullptr));
        EXPECT_EQ(UIPopupTestKit::Shown(Label(popup.m_titleText)), name);
        EXPECT_EQ(UIPopupTestKit::Shown(Label(popup.m_bodyText)), "Kick " + name + "?");
        // A link count of zero proves that a link tag in the name was not parsed.
        EXPECT_EQ(Label(popup.m_titleText).GetTextInfo().linkCount, 0) << name;
        EXPECT_EQ(Label(popup.m_bodyText).GetTextInfo().linkCount, 0) << name;
        popup.Confirm(nullptr);
        // Lets the closed popup settle for two frames before the same name is opened again.
        m_world.RunFrames(2);

        // Designer text with tags, the name escaped by the caller: only the designer's tags act.
        auto rich = std::make_shared<UIConfirmPopup::Data>(
            std::string("<b>Club</b>"), "<b>" + QuarnTextPro::Escape(name) + "</b> left <link=\"club\">the club</link>",
            nullptr, nullptr);
        // Tells the popup to leave the tags active; otherwise they would be shown as written, as
        // in the first half of the loop.
        rich->m_isRichText = true;
        UIConfirmPopup& again = Open(rich);
        EXPECT_EQ(UIPopupTestKit::Shown(Label(again.m_titleText)), "Club") << name;
        // For the name "<b>" the body shows "<b> left the club": the escaped tag stays visible and
        // the designer's own tags disappear.
        EXPECT_EQ(UIPopupTestKit::Shown(Label(again.m_bodyText)), name + " left the club") << name;
        const kiln::RichTextInfo& info = Label(again.m_bodyText).GetTextInfo();
        // Stops the test before linkInfo[0] is read if there is no link.
        ASSERT_EQ(info.linkCount, 1) << name;
        EXPECT_EQ(info.linkInfo[0].linkId, "club") << name;
        again.Confirm(nullptr);
        m_world.RunFrames(2);
    }
}

}  // namespace
}  // namespace pitlune

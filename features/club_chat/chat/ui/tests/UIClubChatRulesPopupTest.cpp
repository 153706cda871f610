// The rules popup on the screen manager: review mode offers only the back control, acceptance
// only the accept control; a failed acceptance closes the loading popup and leaves the rules
// open for another try, a successful one sends the analytics event and closes them.

#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"
#include "features/club_chat/chat/ui/testing/ChatPopupRig.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

namespace Quarn::Clubs::Chat {
namespace {

using pitlune::PopupNames;
using pitlune::QuarnScreenManager;

// Keeps the service calls as strings in one list, so a test checks both which calls ran and their
// order with a single vector comparison.
struct Recorder {
    std::vector<std::string> calls;
    // Builds a callback that appends its label when invoked, not when Note is called. It captures
    // this, so the Recorder must stay alive and in place while the callback can still run.
    std::function<void()> Note(std::string what) {
        return [this, what = std::move(what)] { calls.push_back(what); };
    }
};

// googletest builds a new fixture for each test, so the call list starts empty and acceptance
// starts out failing.
class UIClubChatRulesPopupTest : public ::testing::Test {
protected:
    UIClubChatRulesPopupTest() {
        m_kit.AddPopup(PopupNames::ClubChatRulesPopup, [this](kiln::GameObject& root) {
            auto& popup = root.AddComponent<UIClubChatRulesPopup>();
            popup.m_termsAndConditionsLabel = &m_kit.TextLabel(root, "Rules");
            popup.m_acceptRulesButtonRoot = &Button(root, "Accept");
            popup.m_backButtonRoot = &Button(root, "Back");
            popup.m_makeServices = [this] {
                ChatRulesPopupServices services;
                services.acceptRules = [this](std::function<void()> ok, FailureCallback fail) {
                    m_rec.calls.push_back("accept");
                    // Read at the moment of acceptance, not when the popup is built, so a test can
                    // flip the outcome between two tries on the same popup. The answer arrives
                    // synchronously, inside the acceptRules call.
                    if (m_acceptSucceeds) {
                        ok();
                    } else {
                        fail(503, "Service unavailable");
                    }
                };
                services.openLoading = m_rec.Note("loading open");
                services.closeLoading = m_rec.Note("loading closed");
                services.rulesAccepted = m_rec.Note("ChatRules.Accept");
                return services;
            };
        });
        m_kit.Start();
    }
    // Opens the popup through the screen manager and looks it up only after the loading frames
    // have run. The check is EXPECT_NE because ASSERT_NE returns without a value, which does not
    // compile in a function returning a reference.
    UIClubChatRulesPopup& Open(bool review) {
        QuarnScreenManager::OpenPopup(PopupNames::ClubChatRulesPopup,
                                      std::make_shared<UIClubChatRulesPopupData>("CLUB_CHAT_RULES_TEXT", review));
        m_kit.RunUntilLoaded();
        auto* popup = m_kit.Popup<UIClubChatRulesPopup>(PopupNames::ClubChatRulesPopup);
        EXPECT_NE(popup, nullptr);
        return *popup;
    }

    kiln::GameObject& Button(kiln::GameObject& root, const std::string& name) {
        kiln::GameObject& object = m_kit.Child(root, name);
        object.AddComponent<pitlune::QuarnImage>();
        object.AddComponent<pitlune::QuarnButton>();
        return object;
    }

    testing::ChatPopupRig m_kit;
    // Refers into m_kit, so it has to be declared after it.
    kiln::testing::TestWorld& m_world = m_kit.world;
    Recorder m_rec;
    bool m_acceptSucceeds = false;
};

TEST_F(UIClubChatRulesPopupTest, ReviewModeOffersOnlyTheBackControl) {
    UIClubChatRulesPopup& popup = Open(true);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(popup.m_backButtonRoot.Get()->IsActiveSelf());
    EXPECT_FALSE(popup.m_acceptRulesButtonRoot.Get()->IsActiveSelf());
    EXPECT_EQ(popup.m_termsAndConditionsLabel.Get()->GetText(), "CLUB_CHAT_RULES_TEXT");
}

TEST_F(UIClubChatRulesPopupTest, AFailedAcceptanceStaysOpenAndASuccessfulOneCloses) {
    UIClubChatRulesPopup& popup = Open(false);
    EXPECT_FALSE(popup.m_backButtonRoot.Get()->IsActiveSelf());
    EXPECT_TRUE(popup.m_acceptRulesButtonRoot.Get()->IsActiveSelf());

    popup.OnAcceptRules();
    // Gives a close time to take effect, so the IsOpen check below is not merely reading the state
    // too early.
    m_world.RunFrames(2);
    EXPECT_EQ(m_rec.calls, (std::vector<std::string>{"loading open", "accept", "loading closed"}));
    EXPECT_TRUE(popup.IsOpen()) << "the player can accept again";

    // Without this the second comparison would see seven entries, three from the failed try and
    // four from the successful one.
    m_rec.calls.clear();
    m_acceptSucceeds = true;
    popup.OnAcceptRules();
    m_world.RunFrames(2);
    // Differs from the failed try only in the last entry: the analytics event comes after the
    // loading popup has closed.
    EXPECT_EQ(m_rec.calls, (std::vector<std::string>{"loading open", "accept", "loading closed", "ChatRules.Accept"}));
    EXPECT_FALSE(popup.IsOpen());
}

}  // namespace
}  // namespace Quarn::Clubs::Chat

// The long press and the menu's and popups' flows: mute or unmute by the shown state, a report
// that fails keeps the menu, the guidelines in review mode, an acceptance that fails keeps the
// rules popup.

#include "features/club_chat/chat/ChatMessageMenu.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Clubs::Chat;

// Checks the long press, the message menu and the loadout picker without any screen, network or
// real clock. The long press is fed frame times by hand, and the picker reads a time that the test
// sets. The menu gets requests and screens that write their names into one shared list, so a test
// compares the whole order of a flow, from the loading screen to the popup that closes. One flag
// makes the requests fail.
TEST(ChatMessageMenuTest, ALongPressFiresOnceAfterTheHold) {
    QZButtonLongPressListener press;
    press.OnPointerDown();
    int fired = 0;
    // Released at 0.4 s, short of the hold, so the press must not fire.
    for (int i = 0; i < 4; ++i) fired += press.Update(0.1f, true) ? 1 : 0;  // 0.4 s
    press.OnPointerUp();
    EXPECT_EQ(fired, 0);
    press.OnPointerDown();
    // Stays down well past the hold; the updates after the firing must not fire again.
    for (int i = 0; i < 20; ++i) fired += press.Update(0.1f, true) ? 1 : 0;  // 2 s
    EXPECT_EQ(fired, 1);
    press.OnPointerUp();
    press.OnPointerDown();
    for (int i = 0; i < 20; ++i) fired += press.Update(0.1f, false) ? 1 : 0;  // a disabled button
    // The count runs on from the press before, so 1 means that the disabled button added nothing.
    EXPECT_EQ(fired, 1);
}

// Requests call back before they return, so a flow is complete as soon as the menu call ends and
// the list can be compared at once. The lambdas hold this, so the rig must not be moved or copied.
// Clear calls between flows, or the earlier names stay in the list.
struct ChatMessageMenuRig {
    std::vector<std::string> calls;
    bool fail = false;
    std::shared_ptr<chat_test::RecordingLogger> logger = std::make_shared<chat_test::RecordingLogger>();
    ChatMessageMenu menu{
        ChatMenuRequests{
            [this](const base::Guid&, std::function<void()> ok, FailureCallback no) { Answer("mute", ok, no); },
            [this](const base::Guid&, std::function<void()> ok, FailureCallback no) { Answer("unmute", ok, no); },
            [this](const base::Guid&, const std::string& region, base::DateTime, const base::Guid&, ClubChatReportType type,
                   std::function<void()> ok, FailureCallback no) { Answer("report " + region + " " + ReportTypeName(type), ok, no); },
            [this](std::function<void(const std::string&)> ok, FailureCallback no) {
                // Written out instead of using Answer because success here has to hand over the
                // rules text.
                calls.push_back("rules");
                if (fail) {
                    no(500, "x");
                } else {
                    ok("RULES");
                }
            },
            [this](std::function<void()> ok, FailureCallback no) { Answer("accept", ok, no); }},
        ChatMenuScreens{[this] { calls.push_back("loading"); }, [this] { calls.push_back("loaded"); },
                        [this] { calls.push_back("close menu"); }, [this] { calls.push_back("close report"); },
                        [this] { calls.push_back("close rules"); },
                        [this](const std::string& text, bool review) { calls.push_back("rules " + text + (review ? " review" : "")); },
                        [this] { calls.push_back("ChatRules.Accept"); }},
        logger};
    // The name is recorded before the callback runs, so a request comes ahead of whatever its
    // answer triggers: loading, unmute, loaded, close menu.
    void Answer(const std::string& what, const std::function<void()>& ok, const FailureCallback& no) {
        calls.push_back(what);
        if (fail) {
            no(503, "Service unavailable");
        } else {
            ok();
        }
    }
};

TEST(ChatMessageMenuTest, MuteReportRulesAndAcceptance) {
    ChatMessageMenuRig rig;
    MessageViewModel model;
    // A muted sender turns the same button into an unmute.
    model.IsMuted = true;
    rig.menu.OnMuteButtonClicked(model);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "unmute", "loaded", "close menu"}));

    rig.calls.clear();
    // Without a club the flow stops before the loading screen, so not even that is recorded.
    rig.menu.OnReportButtonClicked(model, ClubChatReportType::Spam, std::nullopt);  // no club: nothing
    EXPECT_TRUE(rig.calls.empty());
    rig.fail = true;
    rig.menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::NewGuid(), "eu"});
    // The loading screen and the report popup close on failure as well; only the closing of the
    // menu depends on success.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "report eu Spam", "loaded", "close report"}));  // menu stays
    EXPECT_TRUE(rig.logger->Has("Failed to report message with id"));
    rig.calls.clear();
    rig.fail = false;
    rig.menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::NewGuid(), "eu"});
    EXPECT_EQ(rig.calls.back(), "close menu");

    rig.calls.clear();
    rig.menu.OnReadGuidelinesClicked();
    // The trailing review is the flag passed to the rules screen.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "rules", "loaded", "rules RULES review"}));

    rig.calls.clear();
    rig.fail = true;
    rig.menu.OnAcceptRules();
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "accept", "loaded"}));  // the rules popup stays
    EXPECT_TRUE(rig.logger->Has("E: Service unavailable"));
    rig.calls.clear();
    rig.fail = false;
    rig.menu.OnAcceptRules();
    // The acceptance is announced before the popup closes, and after a failure neither happens.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading", "accept", "loaded", "ChatRules.Accept", "close rules"}));
}

// The services capture the locals by reference, so assigning now moves the picker's clock.
TEST(ChatMessageMenuTest, TheLoadoutPickerSharesUnlockedSlotsAndThrottlesTheLockedAnimation) {
    double now = 0;
    std::vector<int32_t> locked;
    std::vector<std::shared_ptr<ShareLoadoutMessageModel>> shared;
    pitlune::TeamLoadoutData full;
    // All eight cards are filled, since a loadout with an empty one is refused.
    for (pitlune::CardIdentifier* card : {&full.m_driver1Component, &full.m_driver2Component, &full.m_frontWingComponent,
                                          &full.m_rearWingComponent, &full.m_suspensionComponent, &full.m_brakesComponent,
                                          &full.m_engineComponent, &full.m_gearboxComponent}) {
        *card = pitlune::CardIdentifier("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0", 2);
    }
    auto logger = std::make_shared<chat_test::RecordingLogger>();
    ShareLoadoutPicker picker(
        ShareLoadoutPicker::Services{[] { return 2; },
                                     [&](int32_t slot) -> std::optional<pitlune::TeamLoadoutData> {
                                         if (slot == 0) return full;
                                         if (slot == 1) return pitlune::TeamLoadoutData{};  // a single-driver loadout
                                         return std::nullopt;
                                     },
                                     [&] { return now; }, [&](int32_t slot) { locked.push_back(slot); },
                                     [&](std::shared_ptr<ShareLoadoutMessageModel> m) { shared.push_back(std::move(m)); }},
        logger);
    // The clock still reads 0, and the first press has to play the animation even so.
    picker.ShareLoadout(3);
    now = 2.0;
    picker.ShareLoadout(3);  // within 3 s: once
    // 3.5 s after the animation that played. The press refused at 2.0 must not restart the wait,
    // or this one would come only 1.5 s into it.
    now = 3.5;
    picker.ShareLoadout(4);
    EXPECT_EQ(locked, (std::vector<int32_t>{3, 4}));
    picker.ShareLoadout(0);
    // Asserted because the next line reads the first element.
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0]->GearboxCard().Level, 2);
    picker.ShareLoadout(1);
    // Still 1 from slot 0: the incomplete loadout is logged and not shared.
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_TRUE(logger->Has("Can't share a loadout with an empty slot."));
}

}  // namespace

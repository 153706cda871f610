// The inbox hub's tabs, unseen counts and its clubs inbox sync at most once per 30 s of server
// time, and the club message composer's limits and replies.

#include "features/clubs/ui/InboxHub.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include "app/QZEventCode.h"
#include "features/clubs/inbox/ClubsInboxManager.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using State = CombinedInboxPopup::InboxState;

// Holds the values behind the hub's callbacks and counts the calls. The callbacks capture this
// object's address, so it must be declared before the hub that uses it and must not be copied or
// moved after Services().
struct InboxWorld {
    int32_t syncs = 0, unseen = 2, campaigns = 0, seenCalls = 0;
    bool webStore = false, unclaimed = false;
    InboxHubServices Services() {
        InboxHubServices s;
        s.syncClubsInbox = [this] { ++syncs; };
        s.unseenClubsMessages = [this] { return unseen; };
        // Marking as seen sets the unseen number to zero, so the next count the hub reads is 0.
        s.setCurrentMessagesAsSeen = [this] {
            ++seenCalls;
            unseen = 0;
        };
        s.unopenedCampaigns = [this] { return campaigns; };
        s.webStoreInboxVisible = [this] { return webStore; };
        s.webStoreHasUnclaimedPurchases = [this] { return unclaimed; };
        return s;
    }
};

// A sync starts a lockout that both opening the hub and TrySyncInbox obey. It runs from the sync,
// and closing the hub does not end it.
TEST(InboxHubTest, TheClubsInboxSyncsAtMostOncePer30SecondsOfServerTime) {
    ClubUiRig rig;
    InboxWorld world;
    CombinedInboxPopup hub(rig.Services(), world.Services());
    EXPECT_TRUE(hub.CanSyncInbox());
    hub.TransitionIn();
    hub.TransitionOut();
    rig.now = rig.now.AddSeconds(29);
    // The refresh within the lockout would send nothing: the hub says so before it is tapped.
    EXPECT_FALSE(hub.CanSyncInbox());
    // Two attempts are made at 29 seconds, one by hand and one by opening. The count below stays
    // at 1 only if both are held back.
    hub.TrySyncInbox();
    hub.TransitionIn();
    hub.TransitionOut();
    EXPECT_EQ(world.syncs, 1);
    // At exactly 30 seconds the lockout is over, so the limit itself is allowed. The sync that
    // follows starts a new lockout.
    rig.now = rig.now.AddSeconds(1);
    EXPECT_TRUE(hub.CanSyncInbox());
    hub.TransitionIn();
    EXPECT_EQ(world.syncs, 2);
    EXPECT_FALSE(hub.CanSyncInbox());

    // With the clubs off the tab is hidden and nothing syncs.
    ClubUiRig off;
    off.flagsOff.insert("ClubsEnabled");
    InboxWorld quiet;
    CombinedInboxPopup closed(off.Services(), quiet.Services());
    closed.TransitionIn();
    EXPECT_EQ(quiet.syncs, 0);
    EXPECT_FALSE(closed.CanSyncInbox());
    EXPECT_FALSE(closed.ViewState().clubsButton);
}

// The arrays put campaigns at index 0 and clubs at index 1. A new hub opens on campaigns. The
// remembered tab lives in the hub object and survives TransitionOut.
TEST(InboxHubTest, TabsRememberTheLastOneAndTheClubsTabMarksMessagesSeen) {
    ClubUiRig rig;
    InboxWorld world;
    world.campaigns = 3;
    CombinedInboxPopup hub(rig.Services(), world.Services());
    hub.TransitionIn();
    EXPECT_EQ(hub.CurrentInboxState, State::Campaigns);
    EXPECT_EQ(hub.ViewState().tabOn, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(hub.ViewState().clubsBadge);
    EXPECT_EQ(hub.ViewState().clubsCount, "2");
    EXPECT_EQ(hub.ViewState().campaignsCount, "3");
    hub.SelectClubs();  // routes ViewedInboxMessages: the counts refresh
    EXPECT_EQ(world.seenCalls, 1);
    EXPECT_FALSE(hub.ViewState().clubsBadge);
    EXPECT_EQ(hub.ViewState().clubsCount, "0");
    hub.TransitionOut();
    // A new message, and the hub opens again on the clubs tab.
    world.unseen = 1;
    hub.TransitionIn();
    EXPECT_EQ(hub.CurrentInboxState, State::Clubs);
    EXPECT_EQ(hub.ViewState().panelActive, (std::array<bool, 3>{false, true, false}));
    // Marking messages as seen sets this number to zero, so it is set again before the event that
    // makes the hub read it.
    world.unseen = 1;
    pitlune::EventRouter::Global().RouteEvent(QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated);
    EXPECT_EQ(hub.ViewState().clubsCount, "1");
}

TEST(InboxHubTest, TheWebStoreTabShowsOnlyWhenItsInboxIsVisible) {
    ClubUiRig rig;
    InboxWorld world;
    CombinedInboxPopup hub(rig.Services(), world.Services());
    hub.TransitionIn();
    EXPECT_FALSE(hub.ViewState().webStoreButton);
    // The hub does not notice the change by itself and reads both values in RefreshNotifications.
    // Visibility controls the button and unclaimed purchases the badge.
    world.webStore = world.unclaimed = true;
    hub.RefreshNotifications();
    EXPECT_TRUE(hub.ViewState().webStoreButton);
    EXPECT_TRUE(hub.ViewState().webStoreBadge);
}

TEST(ClubMessageComposerTest, TheSendButtonNeedsATitleOf1To25AndABodyOf1To140) {
    struct Case {
        std::size_t title, body;
        bool valid;
    };
    // Both limits are tried at the last good length and one beyond it, with the other field kept
    // valid, so each refusal has a single cause.
    for (const Case c : {Case{1, 1, true}, Case{25, 140, true}, Case{26, 10, false}, Case{10, 141, false}, Case{0, 10, false},
                         Case{10, 0, false}}) {
        EXPECT_EQ(ClubInboxMessagePopup::Valid(std::string(c.title, 't'), std::string(c.body, 'b')), c.valid)
            << c.title << "/" << c.body;
    }
    // UTF-16 units: 13 two-unit characters make 26.
    std::string flags;
    // Each character is four bytes in UTF-8 and a surrogate pair in UTF-16. Counting characters
    // would give 13 and let the title pass, while 13 x 2 = 26 is one over the limit of 25.
    for (int i = 0; i < 13; ++i) flags += "\xF0\x9F\x8F\x81";
    EXPECT_FALSE(ClubInboxMessagePopup::Valid(flags, "b"));
}

TEST(ClubMessageComposerTest, TextEntryFillsTheFieldsAndAFailedSendKeepsTheComposerOpen) {
    ClubUiRig rig;
    rig.JoinByMembers(QZ::Clubs::QZClubRole::Captain, {});
    ClubInboxMessagePopup popup(rig.Services(), rig.manager.get());
    popup.TransitionIn();
    EXPECT_EQ(popup.TitleLabel(), "ENTER_MESSAGE_TITLE");
    EXPECT_FALSE(popup.SendInteractable());
    popup.OpenTitleTextEntry();
    ASSERT_TRUE(rig.Saw("open TextInputPopup"));
    // Casting by value throws if the popup was opened with data of another type, so a wrong
    // request fails the test here.
    const auto request = std::any_cast<TextEntryRequest>(rig.popupData.back());
    EXPECT_EQ(request.key, "MESSAGE_TITLE");
    EXPECT_EQ(request.maximum, 25);
    // Title and body share this one event, and its payload does not name a field. The composer has
    // to remember which entry it opened, and forget it once the text has arrived.
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::TextInputCompleted,
                                              pitlune::EventParameter(std::string("Race night")));
    EXPECT_FALSE(popup.EnteringText());
    popup.OpenBodyTextEntry();
    EXPECT_EQ(std::any_cast<TextEntryRequest>(rig.popupData.back()).maximum, 140);
    // Closed without confirming: the body stays empty.
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::TextInputClosed);
    // Closing has already ended the entry, so this text belongs to no field and must not land in
    // the body.
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::TextInputCompleted,
                                              pitlune::EventParameter(std::string("ignored")));
    EXPECT_EQ(popup.BodyLabel(), "ENTER_MESSAGE_TEXT");
    popup.OpenBodyTextEntry();
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::TextInputCompleted,
                                              pitlune::EventParameter(std::string("Be there")));
    EXPECT_TRUE(popup.SendInteractable());

    popup.SendClubMessage();
    EXPECT_EQ(rig.Paths().back(), "api/game/clubs/clubinboxmessage");
    rig.ui.clear();
    rig.rest->FailLast(0, "transport");  // routed as a failed send with Fail (-1)
    // The log was cleared before the failure, so closing the loading popup is the only action: the
    // composer stays open and keeps its text for another try.
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"close LoadingPopup"}));
    EXPECT_EQ(popup.TitleLabel(), "Race night");
    // The success is routed by hand, without a second request. It closes the composer, which must
    // therefore still be listening after the failed send.
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Network_MessageSendSuccess);
    EXPECT_TRUE(rig.Saw("close ClubsMessagePopup"));
}

}  // namespace

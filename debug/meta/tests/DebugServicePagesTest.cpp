// The notifications, support and loading-tips pages pressed through the panel, over recording
// services: what each control calls, which controls are greyed, and a permission answer that
// arrives after its page is gone.

#include "debug/meta/DebugServicePages.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using testing::PanelPresser;

void Open(PanelPresser& presser, const std::string& title) {
    ASSERT_TRUE(presser.Press("Open Debug"));
    ASSERT_TRUE(presser.Press(title));
    presser.Pass();
}

// Push messaging whose token request fails at once, as on a device without the service.
struct FailingPush : IPushMessaging {
    std::shared_ptr<const PushMessagingTask> RequestPermission() override {
        return std::make_shared<PushMessagingTask>(PushMessagingTask{PushMessagingTask::Status::RanToCompletion, "", ""});
    }
    std::shared_ptr<const PushMessagingTask> GetToken() override {
        return std::make_shared<PushMessagingTask>(PushMessagingTask{PushMessagingTask::Status::Faulted, "", "no service"});
    }
};

class NotificationsPageTest : public ::testing::Test {
protected:
    void Make() {
        DebugNotificationsServices s;
        s.messaging = &push;
        s.tokenRequest.log = [this](const std::string& line) { logs.push_back(line); };
        s.tokenRequest.logError = [this](const std::string& line) { errors.push_back(line); };
        s.time = [this] { return now += 0.02; };
        s.osVersion = [] { return 14.5f; };
        s.isAuthorized = [this] { return authorized; };
        s.requestAuthorization = [this](std::function<void(bool)> answer) { pendingAnswer = std::move(answer); };
        s.localNotificationsAllowed = [this] { return allowed; };
        s.setLocalNotificationsAllowed = [this](bool value) {
            allowed = value;
            ++saves;
        };
        s.clearCardNotifications = [this] { ++clears; };
        section = std::make_unique<DebugNotifications>(presser.gui, s);
        section->Start();
    }

    PanelPresser presser{1024, 2048};
    FailingPush push;
    double now = 0;
    bool authorized = false, allowed = true;
    int saves = 0, clears = 0;
    std::function<void(bool)> pendingAnswer;
    std::vector<std::string> logs, errors;
    std::unique_ptr<DebugNotifications> section;
};

TEST_F(NotificationsPageTest, TheGamesSwitchFlipsAndIsSavedAtEachPressAndTheBadgesAreCleared) {
    Make();
    Open(presser, "Notifications");
    EXPECT_NE(presser.gui.Find("Quarn OS Version: 14.5"), nullptr);
    EXPECT_NE(presser.gui.Find("QZ Local Notifications Permission: True"), nullptr);
    ASSERT_TRUE(presser.Press("Toggle"));
    presser.Pass();
    EXPECT_NE(presser.gui.Find("QZ Local Notifications Permission: False"), nullptr);
    ASSERT_TRUE(presser.Press("Toggle"));
    EXPECT_TRUE(allowed) << "two presses leave the switch as it was";
    EXPECT_EQ(saves, 2);
    ASSERT_TRUE(presser.Press("Schedule Test Notification On Exit"));
    EXPECT_EQ(saves, 2);
    ASSERT_TRUE(presser.Press("Clear Card Notifications"));
    EXPECT_EQ(clears, 1);
}

TEST_F(NotificationsPageTest, ThePermissionRequestIsGreyedOnceGrantedAndItsAnswerSetsTheGamesSwitch) {
    authorized = true;
    Make();
    Open(presser, "Notifications");
    ASSERT_NE(presser.gui.Find("Request"), nullptr);
    EXPECT_FALSE(presser.gui.Find("Request")->enabled);

    authorized = false;
    presser.Pass();
    EXPECT_TRUE(presser.gui.Find("Request")->enabled);
    ASSERT_TRUE(presser.Press("Request"));
    ASSERT_TRUE(pendingAnswer);
    pendingAnswer(false);
    EXPECT_FALSE(allowed) << "the system's answer is the game's switch";
    EXPECT_EQ(saves, 1);

    // An answer after the page is gone changes nothing.
    ASSERT_TRUE(presser.Press("Request"));
    section.reset();
    pendingAnswer(true);
    EXPECT_FALSE(allowed);
}

TEST_F(NotificationsPageTest, AFailedTokenRequestLogsWhyAndLeavesNothingToCopy) {
    Make();
    Open(presser, "Notifications");
    ASSERT_TRUE(presser.Press("Try Get Token"));
    presser.Pass();
    EXPECT_NE(presser.gui.Find("FCM Token: None"), nullptr);
    EXPECT_FALSE(presser.gui.Find("Copy To Clipboard")->enabled);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to obtain token from firebase messaging due to an unknown exception no service.");
}

TEST(DebugServicePagesTest, TheLoadingTipsButtonShowsOrLeavesTheBootScreenAndClosesThePanel) {
    struct Case {
        bool bootShown;
        const char* caption;
        int opened, left;
    };
    for (const Case& c : {Case{false, "Open Test Screen", 1, 0}, Case{true, "Close Test Screen", 0, 1}}) {
        SCOPED_TRACE(c.caption);
        PanelPresser presser{1024, 2048};
        int opened = 0, left = 0;
        DebugLoadingTipsServices s;
        s.isBootScreenShown = [&] { return c.bootShown; };
        s.openTestScreen = [&] { ++opened; };
        s.goToPreviousScreen = [&] { ++left; };
        DebugLoadingTips tips(presser.gui, s);
        tips.Start();
        Open(presser, "Loading Screen Tips");
        ASSERT_TRUE(presser.Press(c.caption));
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(left, c.left);
        EXPECT_FALSE(presser.panel->IsVisible());
    }
}

TEST(DebugServicePagesTest, TheSupportPageOpensTheDesksScreensAndSharesItsScreenshot) {
    PanelPresser presser{1024, 2048};
    std::vector<std::string> calls;
    DebugQuarnSupportServices s;
    s.showFAQ = [&] { calls.push_back("faq"); };
    s.showConversation = [&] { calls.push_back("conversation"); };
    s.showFAQSection = [&](const std::string& section) { calls.push_back("section " + section); };
    s.takeScreenshotAndShare = [&](const std::string& file, const std::string& text) { calls.push_back(file + " " + text); };
    DebugQuarnSupport support(presser.gui, s);
    support.Start();
    Open(presser, "QuarnSupport");
    for (const char* caption : {"Open FAQs", "Show Conversation", "Show Inbox", "Show Billing FAQs", "Take Screenshot And Share"})
        ASSERT_TRUE(presser.Press(caption)) << caption;
    EXPECT_EQ(calls, (std::vector<std::string>{"faq", "conversation", "section Billing", "TorvaneManagerScreenCap Test"}));
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

class RemoteConfigPageTest : public ::testing::Test {
protected:
    void Make() {
        DebugRemoteConfigServices s;
        s.projectId = [] { return std::string("project-1"); };
        s.campaignsBaseUrl = [] { return std::string("https://campaigns.test"); };
        s.refreshKilnRemoteConfig = [this] { ++refreshes; };
        s.lastTimeReceived = [this] { return received; };
        s.lastReceivedValues = [this] { return values; };
        s.fetchInfo = [this] { return info; };
        s.isFetchComplete = [this] { return complete; };
        s.fetchedData = [] { return std::string(R"({"a":1})"); };
        section = std::make_unique<DebugRemoteConfig>(presser.gui, s);
        section->Start();
        Open(presser, "Remote Config");
    }
    bool Shows(const std::string& caption) const { return presser.gui.Find(caption) != nullptr; }
    bool ShowsStarting(const std::string& prefix) const {
        for (const DebugGuiItem& item : presser.gui.Items())
            if (item.caption.rfind(prefix, 0) == 0) return true;
        return false;
    }

    PanelPresser presser{1024, 2048};
    int refreshes = 0;
    bool complete = false;
    std::optional<base::DateTime> received;
    std::shared_ptr<const std::map<std::string, std::string>> values;
    std::optional<RemoteConfigFetchInfo> info;
    std::unique_ptr<DebugRemoteConfig> section;
};

TEST_F(RemoteConfigPageTest, BeforeAnyValueItShowsTheMinimumDateAndNoneReceived) {
    info = RemoteConfigFetchInfo{"Failure", false, "Unknown", {}, {}};
    Make();
    EXPECT_TRUE(Shows("Firebase project id: project-1"));
    EXPECT_TRUE(Shows("Campaigns env: https://campaigns.test"));
    EXPECT_TRUE(ShowsStarting("Last Time Received: 01/01/01 0:00:00 ")) << "the minimum date, then the offset";
    EXPECT_TRUE(Shows("None received"));
    EXPECT_TRUE(Shows("Last Fetch Status: Failure"));
    EXPECT_TRUE(Shows("Last Fetch Fail Reason: Unknown"));
    EXPECT_FALSE(ShowsStarting("Last Fetch Time: "));
    EXPECT_TRUE(Shows("Is Fetch Complete: False"));
    EXPECT_TRUE(Shows(R"({"a":1})"));
    ASSERT_TRUE(presser.Press("Refresh KRC Data"));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RemoteConfigPageTest, ReceivedValuesAndASuccessfulFetchAreListed) {
    received = base::DateTime(2027, 1, 4, 9, 5, 7);
    values = std::make_shared<const std::map<std::string, std::string>>(std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}});
    info = RemoteConfigFetchInfo{"Success", true, "", base::DateTime(2027, 1, 4, 9, 5, 7), {"a", "b"}};
    complete = true;
    Make();
    EXPECT_TRUE(ShowsStarting("Last Time Received: 01/04/27 9:05:07 "));
    EXPECT_TRUE(Shows("KEY[a]: VALUE[1]"));
    EXPECT_TRUE(Shows("KEY[b]: VALUE[2]"));
    EXPECT_FALSE(Shows("None received"));
    EXPECT_FALSE(ShowsStarting("Last Fetch Fail Reason"));
    EXPECT_TRUE(ShowsStarting("Last Fetch Time: 01/04/27 9:05:07 "));
    EXPECT_TRUE(Shows("Last Keys Fetched: a, b"));
    EXPECT_TRUE(Shows("Is Fetch Complete: True"));
}

TEST(DebugServicePagesTest, ThePowerUpPageTakesItsTitleAndPriorityFromItsSetUp) {
    PanelPresser presser{1024, 2048};
    DebugPowerUp defaults(presser.gui, DebugPowerUpSetup{});
    DebugPowerUp first(presser.gui, DebugPowerUpSetup{"Boost Cheats", 0});
    defaults.Start();
    first.Start();
    const auto& sections = presser.panel->Sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections.front().sName, "Boost Cheats") << "priority 0 comes first";
    EXPECT_EQ(sections.back().sName, "Power Ups");
    EXPECT_EQ(sections.back().priority, 90);
}

}  // namespace
}  // namespace pitlune

// The start-up's and the customer-engagement service's pages pressed through the panel: the
// in-app messages of a real messaging manager, the SDK's flags, the boot screen previews and
// the content cache's controls.

#include "debug/meta/DebugBootSections.h"
#include "debug/meta/DebugEngagement.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using testing::PanelPresser;

std::string Drawn(const DebugGui& gui) {
    std::string drawn;
    for (const DebugGuiItem& item : gui.Items()) drawn += item.kind + " " + item.caption + "\n";
    return drawn;
}

// Opens the panel and the page from the grid.
void Open(PanelPresser& presser, const std::string& title) {
    ASSERT_TRUE(presser.Press("Open Debug"));
    ASSERT_TRUE(presser.Press(title));
    presser.Pass();
}

// Opens the panel again after a closing button: it shows the page it closed on.
void Reopen(PanelPresser& presser) {
    ASSERT_FALSE(presser.panel->IsVisible());
    ASSERT_TRUE(presser.Press("Open Debug"));
    presser.Pass();
}

class InAppMessagingPageTest : public ::testing::Test {
protected:
    InAppMessagingPageTest() {
        marketing::InAppMessagingServices services;
        services.displayNextMessage = [this] { ++displayed; };
        manager = std::make_unique<marketing::InAppMessagingManager>(marketing::InAppMessagingProvider::Braze, services);
        DebugInAppMessaging::Services page;
        page.manager = [this] { return manager.get(); };
        page.copyToClipboard = [this](const std::string& text) { clipboard.push_back(text); };
        section = std::make_unique<DebugInAppMessaging>(presser.gui, page);
        section->Start();
    }
    void Receive(const std::string& text) { manager->OnInAppMessageReceived(nlohmann::json{{"message", text}}.dump()); }

    PanelPresser presser{1024, 2048};
    std::unique_ptr<marketing::InAppMessagingManager> manager;
    std::unique_ptr<DebugInAppMessaging> section;
    int displayed = 0;
    std::vector<std::string> clipboard;
};

TEST_F(InAppMessagingPageTest, AnEmptyQueueOffersOnlyTheForcedShowWhichAsksTheServiceAnyway) {
    Open(presser, "In App Messaging");
    EXPECT_NE(presser.gui.Find("Has In App Message To Show: False"), nullptr);
    EXPECT_EQ(presser.gui.Find("Try Show Next"), nullptr);
    ASSERT_TRUE(presser.Press("(DEV ONLY) Force Show Next"));
    EXPECT_EQ(displayed, 1) << "the service is asked whether or not the game holds a message";
}

TEST_F(InAppMessagingPageTest, ALongMessageIsCutOnScreenAndCopiedWhole) {
    const std::string longText(250, 'm');
    Receive("older");
    Receive(longText);
    Open(presser, "In App Messaging");
    EXPECT_NE(presser.gui.Find("Has In App Message To Show: True"), nullptr);
    // Newest first, the long one cut to its first 100 characters.
    const std::string drawn = Drawn(presser.gui);
    EXPECT_NE(drawn.find("label " + std::string(100, 'm') + "\nbutton Copy Message\nlabel older\nbutton Copy Message\n"),
              std::string::npos)
        << drawn;
    ASSERT_TRUE(presser.Press("Copy Message", 0));
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0], longText);
    ASSERT_TRUE(presser.Press("Try Show Next"));
    EXPECT_EQ(displayed, 1);
    EXPECT_EQ(manager->LastShown()._message, longText);
    EXPECT_EQ(manager->InAppMessagesToShow().size(), 1u);
}

TEST(BrazePageTest, EachSdkFlagShowsItsStateAndTheTwoPropertiesItHas) {
    PanelPresser presser(1024, 2048);
    std::optional<std::vector<SdkFeatureFlag>> flags = std::vector<SdkFeatureFlag>{
        {"PitPassEnabled", true, {{"isEnabled", false}, {"testID", "ab-7"}}},
        {"ClubsEnabled", false, nlohmann::json::object()},
        {"Odd", true, {{"isEnabled", "yes"}, {"testID", 4}}},  // of other types: shown as absent
    };
    DebugBraze::Services services;
    services.featureFlags = [&] { return flags; };
    DebugBraze page(presser.gui, services);
    page.Start();
    Open(presser, "Braze");
    const std::string drawn = Drawn(presser.gui);
    EXPECT_NE(drawn.find(std::string("label ") + DebugBraze::k_notOnDevice + "\nlabel Feature Flags\n"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("label PitPassEnabled\nlabel Enabled: True\nlabel isEnabled: False\nlabel testID: ab-7\n"), std::string::npos)
        << drawn;
    EXPECT_NE(drawn.find("label ClubsEnabled\nlabel Enabled: False\nlabel isEnabled: \nlabel testID: \n"), std::string::npos)
        << drawn;
    EXPECT_NE(drawn.find("label Odd\nlabel Enabled: True\nlabel isEnabled: \nlabel testID: \n"), std::string::npos) << drawn;

    flags.reset();  // the SDK returns no list: the block is empty
    presser.Pass();
    EXPECT_EQ(Drawn(presser.gui).find("Enabled:"), std::string::npos);
}

TEST(BootScreensPageTest, APreviewShowsTheLookOnTheBootScreenAndGoBackReturns) {
    PanelPresser presser(1024, 2048);
    std::vector<std::string> calls;
    bool hasPicker = true;
    DebugBootScreensServices services;
    services.configNames = [] { return std::vector<std::string>{"Default", "Winter"}; };
    services.showBootScreen = [&] { calls.push_back("boot screen"); };
    services.applyConfig = [&](size_t index) {
        calls.push_back("look " + std::to_string(index));
        return hasPicker;
    };
    services.goToPreviousScreen = [&] { calls.push_back("back"); };
    DebugBootScreens page(presser.gui, services);
    page.Start();

    Open(presser, "Boot Screens");
    EXPECT_NE(presser.gui.Find("Click on a config to preview it:"), nullptr);
    ASSERT_TRUE(presser.Press("Winter"));
    EXPECT_EQ(calls, (std::vector<std::string>{"boot screen", "look 1"}));
    Reopen(presser);
    EXPECT_NE(presser.gui.Find("Previewing boot screen config 'Winter'"), nullptr);
    EXPECT_EQ(presser.gui.Find("Default"), nullptr);
    ASSERT_TRUE(presser.Press("Go Back"));
    EXPECT_EQ(calls.back(), "back");
    Reopen(presser);
    EXPECT_NE(presser.gui.Find("Default"), nullptr) << "the list again after going back";

    // No picker in the scene: the preview says so rather than naming a look it did not show.
    hasPicker = false;
    ASSERT_TRUE(presser.Press("Default"));
    Reopen(presser);
    EXPECT_EQ(presser.gui.Find("Previewing boot screen config 'Default'"), nullptr) << Drawn(presser.gui);
    EXPECT_NE(presser.gui.Find("There is no boot screen picker to preview a config on"), nullptr);
}

TEST(ContentCachePageTest, TheHashLabelBoldsItsLastFourCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"abcdef0123", "Content Hash: abcdef <b><size=15>0123</size></b>"},
        {"0123", "Content Hash:  <b><size=15>0123</size></b>"},
        {"ab", "Content Hash:  <b><size=15>ab</size></b>"},
        {"", "Content Hash:  <b><size=15></size></b>"},
    };
    for (const auto& [hash, label] : cases) EXPECT_EQ(DebugContentCache::ContentHashLabel(hash, 4, 15), label) << hash;
}

TEST(ContentCachePageTest, ShareIsOfferedOnlyWhileContentIsCachedAndEachButtonReachesItsService) {
    PanelPresser presser(1024, 2048);
    bool cached = false;
    std::vector<std::string> calls;
    DebugContentCacheServices services;
    services.isContentCached = [&] { return cached; };
    services.globalHash = [&] { return cached ? std::string("hash9876") : std::string(); };
    services.invalidateLocalHash = [&] { calls.push_back("invalidate"); };
    services.forceContentReload = [&] { calls.push_back("reload"); };
    services.saveContentCache = [&] { calls.push_back("save"); };
    services.shareContentCache = [&] { calls.push_back("share"); };
    services.logMissingFields = [&] { calls.push_back("missing"); };
    services.log = [&](const std::string& line) { calls.push_back("log " + line); };
    DebugContentCache page(presser.gui, services);
    page.Start();

    Open(presser, "Content Cache");
    EXPECT_NE(presser.gui.Find("Is Content Cached: False"), nullptr);
    EXPECT_EQ(presser.gui.Find("Share Content Cache"), nullptr);
    for (const char* always : {"Invalidate Local Hash", "Force Content Reload", "Force Save Content Cache", "Copy Content To Clipboard",
                               "Log Missing Fields"})
        EXPECT_NE(presser.gui.Find(always), nullptr) << always;

    cached = true;
    presser.Pass();
    EXPECT_NE(presser.gui.Find("Is Content Cached: True"), nullptr);
    EXPECT_NE(presser.gui.Find("Content Hash: hash 9876"), nullptr);
    ASSERT_TRUE(presser.Press("Share Content Cache"));
    EXPECT_TRUE(presser.panel->IsVisible()) << "sharing keeps the panel open";
    for (const char* closing : {"Invalidate Local Hash", "Force Content Reload", "Force Save Content Cache", "Log Missing Fields"}) {
        ASSERT_TRUE(presser.Press(closing)) << closing;
        Reopen(presser);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"share", "invalidate", "log Local asset hash set to nonsense", "reload", "save", "missing"}));
}

}  // namespace
}  // namespace pitlune

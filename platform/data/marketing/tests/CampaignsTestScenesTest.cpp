// The campaigns test scenes on the headless host against the campaigns fixture over TLS: the
// list the refresh button fills, the seen mark a selection adds, the images a selection shows
// (none after "unload images" until "load images"), and the user properties' cleaning.

#include "platform/data/marketing/CampaignsTestScenes.h"

#include "app/content/RestService.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "platform/data/marketing/MarketingRest.h"
#include "platform/data/marketing/SuiteRemoteConfig.h"
#include "testing/content/ContentFixture.h"
#include "testing/marketing/CampaignsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace pitlune::marketing {
namespace {



// The same value goes to the fixture service and to the client's settings, so both ends agree on
// it; change it here and nowhere else.
const std::string kScenesCredential = "user:" + std::string(64, 'k');

// An empty component that exists to be the caller of the REST functions. It needs an object of its
// own that outlives the scenes, because a scene's own component goes away with its scene.
class ScenesKeptHost : public kiln::Component {};

// Wires the real client, scenes and REST layer to a local service. Member order matters: members
// are destroyed from the last to the first, so the log subscription ends before the vector it
// writes to, and the host goes before the service it talks to.
struct CampaignsTestScenes : ::testing::Test {
    // The process id and the test name keep test processes that run side by side out of each
    // other's files.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("campaigns-scenes-" + std::to_string(getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    pitlune::testing::CampaignsFixture service{kScenesCredential};
    kiln::HeadlessHost host;
    std::shared_ptr<ScriptedSuiteRemoteConfig> remote = std::make_shared<ScriptedSuiteRemoteConfig>(
        ScriptedSuiteRemoteConfig::Values{{"QPCampaign_A", "c1"}, {"QPCampaign_B", "c2"}});
    std::shared_ptr<CampaignsTestSetup> setup = std::make_shared<CampaignsTestSetup>();
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::string> engineLog;
    base::ScopedEventHandle logHandle;

    CampaignsTestScenes() {
        // An earlier process may have had the same id and run the same test; without the removal
        // its leftover files would be handed to this test's client.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        kiln::Engine::SetCurrent(&host.GetEngine());
        // The transport is set for the whole process, not per host. It is given the fixture's CA
        // file so that the TLS connection to the local service can be verified; the destructor
        // takes it back.
        RestService::SetTransport(std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{service.CaFile()}));
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& line, const std::string&, kiln::LogType) { engineLog.push_back(line); });
        setup->advertisingId = "ad-1";
        // Records each property instead of sending it, in call order, so a test can compare names
        // and values after cleaning.
        setup->setUserProperty = [this](const std::string& name, const std::string& value) {
            properties.emplace_back(name, value);
        };
        // The factory captures this and refers to the service, the folder and the remote values,
        // so it may run only while the fixture lives.
        setup->makeClient = [this](kiln::Engine& engine) {
            auto& kept = engine.CreateGameObject("CampaignsHost");
            // The post and image callbacks below hold a raw pointer to the component on this
            // object. Without this call a scene change would destroy the object and leave them
            // with a dangling pointer.
            engine.DontDestroyOnLoad(&kept);
            kiln::Component* caller = &kept.AddComponent<ScenesKeptHost>();
            QuarnCampaignsServices s;
            remote->Install(s);
            s.post = MakeRestPost([caller] { return caller; });
            s.imageDownload = MakeRestImageDownload([caller] { return caller; });
            // The client's clock is the engine's unscaled time, so it moves with the frames the
            // test runs and ignores the time scale.
            s.now = [&engine] { return engine.GetTime().GetUnscaledTimeAsDouble(); };
            return std::make_unique<QuarnCampaigns>(QZQuarnCampaignsSettings(service.Origin(), kScenesCredential), folder, s);
        };
        AddCampaignsTestScenes(host.GetEngine().GetSceneManager(), setup);
    }
    ~CampaignsTestScenes() override {
        // The client goes first, while the engine its clock refers to and the transport are still
        // in place. The folder is removed last, when no client is left to use it.
        setup->client.reset();
        RestService::SetTransport(nullptr);
        kiln::Engine::SetCurrent(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Runs frames until the condition holds or the wall-clock bound is spent. The condition is
    // tested before the first frame, so one that already holds costs no frame, and once more at
    // the end, so it must bear repeated calls. The short sleep gives real network replies time to
    // arrive between frames.
    bool RunUntil(const std::function<bool()>& done) {
        for (pitlune::testing::WallBound more; more() && !done();) {
            host.RunFrames(1, 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Starts the load and waits until an object of type T can be found; null means the bound ran
    // out. An object of that type that is already there would end the wait at once.
    template <class T>
    T* Load(const char* scene) {
        EXPECT_NE(host.GetEngine().GetSceneManager().LoadSceneAsync(scene), nullptr);
        T* found = nullptr;
        RunUntil([&] { return (found = host.GetEngine().FindObjectOfType<T>()) != nullptr; });
        return found;
    }
    // The scene's list after its refresh button's reply.
    CampaignsTest& Listed() {
        CampaignsTest* scene = Load<CampaignsTest>("CampaignsTest");
        EXPECT_NE(scene, nullptr);
        scene->OnRefresh();
        EXPECT_TRUE(RunUntil([&] { return scene->ActiveCampaigns().size() == 2; }));
        return *scene;
    }
    // The result points into the scene's own list, so look an entry up again after a refresh
    // instead of keeping it.
    const CampaignsTest::Entry* EntryNamed(const CampaignsTest& scene, const std::string& name) {
        for (const auto& entry : scene.ActiveCampaigns()) {
            if (entry.name == name) return &entry;
        }
        return nullptr;
    }
    // Matches the whole text and the error flag together: an error line is not found unless
    // isError is passed as true.
    static bool Logged(const CampaignsTest& scene, const std::string& text, bool isError = false) {
        const auto& logs = scene.DebugLogs();
        return std::any_of(logs.begin(), logs.end(), [&](const auto& l) { return l.text == text && l.isError == isError; });
    }
    static long LoggedTimes(const CampaignsTest& scene, const std::string& text) {
        const auto& logs = scene.DebugLogs();
        return std::count_if(logs.begin(), logs.end(), [&](const auto& l) { return l.text == text && !l.isError; });
    }
};

TEST_F(CampaignsTestScenes, TheRefreshListsTheInboxAndASelectionShowsItsPropertiesAndMarksItSeen) {
    CampaignsTest& scene = Listed();
    EXPECT_EQ(scene.NumberOfCampaigns(), "2");
    EXPECT_EQ(service.Server().RequestsTo(pitlune::testing::CampaignsFixture::kCampaignsPath).size(), 1u);
    EXPECT_TRUE(Logged(scene, "Campaign added to list: SpringSale"));
    // Every log line reached the engine log with the scene's prefix; from the fifth on each grows the log.
    EXPECT_NE(std::find(engineLog.begin(), engineLog.end(), "Campaigns[Test App] - Campaigns Updated"), engineLog.end());
    // Worked through: four lines give 200, six give 200 + 40 * 2 = 280. The size is unsigned, so
    // the formula needs at least four lines.
    EXPECT_EQ(scene.DebugContentHeight(), 200.0f + 40.0f * static_cast<float>(scene.DebugLogs().size() - 4));

    const CampaignsTest::Entry* spring = EntryNamed(scene, "SpringSale");
    ASSERT_NE(spring, nullptr);
    spring->button.Click();
    const CampaignsTest::View& view = scene.CampaignView();
    EXPECT_EQ(view.version, "2");
    EXPECT_EQ(view.intent, "InboxMessage");
    EXPECT_EQ(view.ctaType, "Deeplink");
    EXPECT_EQ(view.scheduleType, "Continuous");
    EXPECT_EQ(view.isTest, "False");
    // The view is filled with the state from before the click, although that same click marks the
    // campaign as seen; the new mark shows at the next selection.
    EXPECT_EQ(view.isSeen, "False");
    EXPECT_EQ(view.allowReadMore, "True");
    EXPECT_EQ(view.maxTitleLength, "40");
    EXPECT_EQ(view.title, "SpringSale title en");
    EXPECT_TRUE(view.cta.enabled);
    EXPECT_EQ(view.cta.label, "Open en");
    EXPECT_TRUE(view.readMore.enabled);
    EXPECT_TRUE(Logged(scene, "Marking campaign as seen: SpringSale"));
    ASSERT_NE(setup->client, nullptr);
    // The order of the inbox is not relied on: with two campaigns, front and back cover both.
    EXPECT_TRUE(setup->client->HasSeenCampaign(*setup->client->CampaignsOf(IntentType::InboxMessage).front()) ||
                setup->client->HasSeenCampaign(*setup->client->CampaignsOf(IntentType::InboxMessage).back()));

    // Listed again, the same campaign now shows as seen.
    scene.OnRefresh();
    ASSERT_TRUE(RunUntil([&] { return scene.ActiveCampaigns().size() == 2; }));
    EntryNamed(scene, "SpringSale")->button.Click();
    EXPECT_EQ(scene.CampaignView().isSeen, "True");
    // Selecting one campaign must not mark the other: this one still counts as unseen at its first
    // selection.
    EntryNamed(scene, "WinterCup")->button.Click();
    EXPECT_EQ(scene.CampaignView().isSeen, "False");
}

TEST_F(CampaignsTestScenes, ASelectionShowsItsImagesAndAfterUnloadingAsksForNoneUntilLoaded) {
    CampaignsTest& scene = Listed();
    EntryNamed(scene, "SpringSale")->button.Click();
    // The images arrive some frames after the click, so the view has to be waited for.
    ASSERT_TRUE(RunUntil([&] { return scene.CampaignView().image && scene.CampaignView().thumbnail; }));
    EXPECT_EQ(scene.CampaignView().image->width, 64u);
    EXPECT_TRUE(Logged(scene, "Setting Primary Image"));
    EXPECT_TRUE(Logged(scene, "Setting Thumbnail"));
    // A campaign without a thumbnail says so.
    EntryNamed(scene, "WinterCup")->button.Click();
    // Its primary image is the same file: wait for it too, so that no request is still on its way
    // to the fixture when the counts below are read.
    ASSERT_TRUE(RunUntil([&] { return Logged(scene, "Failed to fetch thumbnail :(", true) && LoggedTimes(scene, "Setting Primary Image") == 2; }));

    scene.OnUnloadImages();
    EXPECT_TRUE(scene.ImagesUnloaded());
    EXPECT_TRUE(Logged(scene, "Loaded SpringSale: Primary/Thumbnail | False/False"));
    // The baseline for the comparison below. It is sound only because the earlier downloads have
    // all finished.
    const int mainRequests = service.ImageRequests("main.png"), thumbRequests = service.ImageRequests("thumb.png");
    EntryNamed(scene, "SpringSale")->button.Click();
    // That nothing happens cannot be waited for, so a fixed number of frames gives a wrong request
    // the chance to show up.
    for (int i = 0; i < 30; ++i) host.RunFrames(1, 30.0);
    EXPECT_FALSE(scene.CampaignView().image);
    EXPECT_EQ(service.ImageRequests("main.png"), mainRequests);
    EXPECT_EQ(service.ImageRequests("thumb.png"), thumbRequests);

    scene.OnLoadImages();
    EXPECT_FALSE(scene.ImagesUnloaded());
    EntryNamed(scene, "SpringSale")->button.Click();
    ASSERT_TRUE(RunUntil([&] { return scene.CampaignView().image && scene.CampaignView().thumbnail; }));
}

TEST_F(CampaignsTestScenes, TheUserPropertiesSceneSendsCleanedPropertiesAndTheMainSceneIsMissing) {
    CampaignsTest* scene = Load<CampaignsTest>("CampaignsTest");
    ASSERT_NE(scene, nullptr);
    scene->OnSetUserProperties();
    CampaignsUserProperties* props = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (props = host.GetEngine().FindObjectOfType<CampaignsUserProperties>()) != nullptr; }));
    props->userIdInput = "player-7";
    // Four characters over the limit of 36: the property is sent cut, while the result text below
    // still shows all 40.
    props->totalRunsInput = std::string(40, '9');
    props->OnSubmit();
    const std::vector<std::pair<std::string, std::string>> sent = {{"CampaignsUserID", "player-7"},
                                                                   {"CampaignsTotalRuns", std::string(36, '9')}};
    EXPECT_EQ(properties, sent);
    EXPECT_EQ(props->Results(), "User Properties Sent: UserID - player-7 Total Runs - " + std::string(40, '9'));

    struct Case {
        std::string name, cleaned;
    };
    // Spaces, hyphens, dots and exclamation marks are dropped, letters, digits and underscores
    // stay, and 30 characters are cut to 24. An empty name stays empty.
    for (const Case& c : {Case{"Campaigns User-ID!", "CampaignsUserID"}, Case{std::string(30, 'a'), std::string(24, 'a')},
                          Case{"a_b 9.c", "a_b9c"}, Case{"", ""}}) {
        EXPECT_EQ(CleanUserPropertyName(c.name), c.cleaned) << c.name;
    }
    EXPECT_EQ(CleanUserPropertyValue(std::string(40, 'v')), std::string(36, 'v'));

    // No platform test application here: the main scene is missing, logged.
    NavigateToQuarnPlatform(host.GetEngine());
    EXPECT_TRUE(std::any_of(engineLog.begin(), engineLog.end(),
                            [](const std::string& line) { return line.find("QuarnPlatform") != std::string::npos; }));
    // The failed navigation has left this scene in place, so its component can still be used to go
    // back to the campaigns.
    props->OnCampaigns();
    EXPECT_TRUE(RunUntil([&] { return host.GetEngine().FindObjectOfType<CampaignsTest>() != nullptr; }));
}

}  // namespace
}  // namespace pitlune::marketing

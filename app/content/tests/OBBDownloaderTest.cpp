#include "app/content/QuarnOBBDownloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/core/FileOps.h"
#include "app/core/QuarnCore.h"
#include "engine/HeadlessHost.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/ExpansionFile.h"
#include "engine/ui/Text.h"
#include "testing/content/ContentFixture.h"

namespace pitlune {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::string Expansion(const std::string& listDate) {
    const std::string list = listDate + "\nAndroidExtractList.txt\ndata/a.json\n";
    return kiln::content::WriteBundle({{"AndroidExtractList.txt", list}, {"data/a.json", "{\"a\":1}"},
                                       {"filler.bin", std::string(300000, 'f')}});
}

// The first scene of a split build on a virtual 30 Hz clock, against the content fixture; the
// test answers the downloader's transient activity by pausing and resuming the app.
class OBBDownloaderTest : public ::testing::Test {
protected:
    OBBDownloaderTest() {
        phone = std::make_shared<core::ScriptedPhoneProfile>();
        phone->facts.systemMemoryMB = 4096;
        QuarnCore::SetDevicePlatform(phone);
        kiln::EngineConfig config;
        config.application.persistentDataPath = (fixture.Root() / "data").string();
        host = std::make_unique<kiln::HeadlessHost>(config);
        kiln::Engine::SetCurrent(&host->GetEngine());
        host->GetEngine().GetSceneManager().AddToBuild("Main", [this](kiln::Engine&) { ++mainLoads; });
        watch = host->GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& text, const std::string&, kiln::LogType) { log.push_back(text); });
        started = QuarnOBBDownloader::StartGameEvent.Subscribe([this] { ++startEvents; });
    }
    ~OBBDownloaderTest() override {
        host.reset();
        kiln::Engine::SetCurrent(nullptr);
        QuarnCore::SetDevicePlatform(nullptr);
    }
    std::shared_ptr<HttpExpansionDownloader> Downloader(uint64_t size) {
        auto made = std::make_shared<HttpExpansionDownloader>(fixture.BaseUrl() + "/Test/AV1.27/main.obb", fixture.Root() / "obb",
                                                              "main.obb", size, std::make_shared<platform::HttpTransport>());
        activities = made->TransientActivityRequested.Subscribe([this] { ++activityRequests; });
        return made;
    }
    QuarnOBBDownloader& Wake(std::shared_ptr<IExpansionDownloader> downloader, const std::string& scene = "Main") {
        kiln::GameObject& object = host->GetEngine().CreateGameObject("OBB");
        object.SetActive(false);
        auto& component = object.AddComponent<QuarnOBBDownloader>();
        component.downloader = std::move(downloader);
        component.m_startSceneName = scene;
        component.m_DownloadLogging = true;
        component.m_ExtractLogging = true;
        kiln::GameObject& label = host->GetEngine().CreateGameObject("Percent");
        percent = &label.AddComponent<kiln::Text>();
        component.PercentageCompleteText = percent;
        panel = &host->GetEngine().CreateGameObject("Panel");
        component.Panel = panel;
        object.SetActive(true);
        return component;
    }
    // Frames until done or the bound. The download runs on the transport's and the part writer's
    // threads against a real server, so the bound is generous: on a loaded machine 3000 frames
    // (about a second) ran out before a resumed download had finished.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 15000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            host->RunFrames(1, 30.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    pitlune::testing::ContentFixture fixture;
    std::shared_ptr<core::ScriptedPhoneProfile> phone;
    std::unique_ptr<kiln::HeadlessHost> host;
    std::vector<std::string> log;
    int mainLoads = 0, startEvents = 0, activityRequests = 0;
    kiln::Text* percent = nullptr;
    kiln::GameObject* panel = nullptr;
    base::ScopedEventHandle watch, started, activities;
};

TEST_F(OBBDownloaderTest, DownloadsTheMissingFileExtractsThenStartsTheGameAfterTheResume) {
    const std::string zip = Expansion("2026-12-01 10:00:00");
    fixture.AddFile("main.obb", zip);
    fixture.CutTransfer("main.obb", zip.size() / 2);  // the resume after the pause picks it up
    auto downloader = Downloader(zip.size());
    QuarnOBBDownloader& component = Wake(downloader);
    EXPECT_FALSE(panel->IsActiveSelf());  // hidden at wake
    host->RunFrames(1, 30.0);
    EXPECT_TRUE(component.IsDownloading());
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_TRUE(Logged("QuarnOBBDownloader: Main OBB path is: UNAVAILABLE"));

    // The cut transfer stops; a pause and resume asks the downloader to resume it.
    ASSERT_TRUE(RunUntil([&] { return downloader->GetDownloadProgressPercent() >= 49; }, 300));
    host->RunFrames(3, 30.0);
    EXPECT_EQ(activityRequests, 0);
    host->PauseFor(0.5);
    ASSERT_TRUE(RunUntil([&] { return activityRequests > 0; }));
    EXPECT_EQ(fixture.LastRange("main.obb"), "bytes=" + std::to_string(zip.size() / 2) + "-");
    EXPECT_THAT(percent->GetText(), HasSubstr("%"));
    EXPECT_EQ(core::ReadAllText(fixture.Root() / "data" / "StreamingAssets" / "data" / "a.json"), "{\"a\":1}");
    EXPECT_TRUE(component.IsWaitingForResume());
    EXPECT_EQ(mainLoads, 0);  // the start scene waits for the resume

    host->PauseFor(0.1);
    host->RunFrames(2, 30.0);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(startEvents, 1);
    EXPECT_TRUE(Logged("QuarnOBBDownloader: Scene Loaded = Main"));
    EXPECT_TRUE(Logged("QuarnOBBDownloader: OBB download complete."));
    const auto first = std::find(log.begin(), log.end(), "Application Paused: True");
    EXPECT_NE(first, log.end());
}

TEST_F(OBBDownloaderTest, APresentFileWithAnUnchangedListCopiesNothing) {
    const std::string zip = Expansion("2026-12-01 10:00:00");
    std::filesystem::create_directories(fixture.Root() / "obb");
    ASSERT_TRUE(core::WriteAllTextAtomic(fixture.Root() / "obb" / "main.obb", zip));
    auto downloader = Downloader(zip.size());
    Wake(downloader);
    ASSERT_TRUE(RunUntil([&] { return activityRequests == 1; }));
    EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/main.obb"), 0);
    host->PauseFor(0.1);
    host->RunFrames(2, 30.0);
    EXPECT_EQ(mainLoads, 1);

    // A second start: the copy is dated the same, so nothing is deleted or copied.
    std::filesystem::remove(fixture.Root() / "data" / "StreamingAssets" / "data" / "a.json");
    log.clear();
    activityRequests = 0;
    Wake(downloader, "");
    ASSERT_TRUE(RunUntil([&] { return activityRequests == 1; }));
    EXPECT_FALSE(std::filesystem::exists(fixture.Root() / "data" / "StreamingAssets" / "data" / "a.json"));
    EXPECT_THAT(log, Contains(HasSubstr("comparing obb extract list date")));
    host->PauseFor(0.1);
    host->RunFrames(2, 30.0);
    // An empty start scene only logs; the start event is still raised.
    EXPECT_TRUE(Logged("QuarnOBBDownloader: loading scene is null."));
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(startEvents, 2);
}

// A file the server will not give: the retries run out, the task ends with the failure logged
// and shown (no endless polling), and the next resume starts the download again.
TEST_F(OBBDownloaderTest, ADownloadThatRunsOutOfRetriesIsShownAndTheResumeTriesAgain) {
    const std::string zip = Expansion("2026-12-01 10:00:00");
    fixture.AddFile("main.obb", zip);
    fixture.Answer404("main.obb");
    auto downloader = Downloader(zip.size());
    QuarnOBBDownloader& component = Wake(downloader);
    ASSERT_TRUE(RunUntil([&] { return component.HasDownloadFailed(); }, 3000));
    EXPECT_FALSE(component.IsDownloading());
    EXPECT_EQ(percent->GetText(), QuarnOBBDownloader::kDownloadFailedText);
    EXPECT_THAT(log, Contains(HasSubstr("QuarnOBBDownloader: download failed: HTTP/1.1 404")));
    const int requests = fixture.RequestCount("/Test/AV1.27/main.obb");
    EXPECT_EQ(requests, kiln::content::ExpansionFile::kMaxAttempts);
    log.clear();
    host->RunFrames(300, 30.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "QuarnOBBDownloader: in downloading do while loop"), 0);

    fixture.ClearFaults();
    host->PauseFor(0.5);
    ASSERT_TRUE(RunUntil([&] { return activityRequests > 0; }));
    EXPECT_FALSE(component.HasDownloadFailed());
    EXPECT_EQ(core::ReadAllText(fixture.Root() / "data" / "StreamingAssets" / "data" / "a.json"), "{\"a\":1}");
    host->PauseFor(0.1);
    host->RunFrames(2, 30.0);
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(OBBDownloaderTest, OffAndroidTheStartSceneLoadsAtWake) {
    auto downloader = Downloader(1);
    downloader->runningOnAndroid = false;
    QuarnOBBDownloader& component = Wake(downloader);
    EXPECT_TRUE(Logged("QuarnOBBDownloader: not on android!"));
    EXPECT_EQ(startEvents, 1);
    const kiln::Ref<QuarnOBBDownloader> held = component;
    host->RunFrames(2, 30.0);
    EXPECT_FALSE(held);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(activityRequests, 0);
}

}  // namespace
}  // namespace pitlune

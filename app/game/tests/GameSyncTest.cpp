// The sync against the fixture backend through the game's own request road (Game's
// TryExecuteRequest, with its drop of a body-less request to a path already active or queued):
// a sync that meets the account linker's profile refresh on the same path waits for it and
// completes; without that wait the game drops the sync, which then fails at once.

#include "app/game/tests/GameFakes.h"

#include "backend/persistence/ContentCache.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/testing/RestRig.h"
#include "backend/sync/SyncManager.h"
#include "backend/sync/testing/RecordingSyncReceivers.h"

#include <any>

namespace pitlune::gametest {
namespace {

using testing::RestRig;
using testing::ScriptedReply;

constexpr const char* kSyncPath = "api/game/sync_v2";
constexpr const char* kDropLine = "The client is making two simultaneous GET requests to";

class GameSyncTest : public ::testing::Test {
protected:
    GameSyncTest() {
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage(folder.Path()));
        ContentCacheManager::ClearCache();
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        ResetGameSetup(rig.host.GetEngine());
        rig.backend.EnableGameSide();
        rig.backend.SetContentHash(std::nullopt);  // the game sends the hash of its own (empty) cache
        rig.Start();
        Game::Setup().backend = [this] { return rig.facade.get(); };
        RegisterEveryRow(Game::Setup().factories, fakes);
        game = &WakeGameIn(rig.host.GetEngine());
        Save::Services services;
        services.clearData = [] { Game::RequestClearDataFromSave(); };
        services.save = [] {};
        Save::SetServices(services);
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        router.AddHandlerForType(m_onGame, EventType::Of<GameEventCode>());
    }
    ~GameSyncTest() override {
        TearDownGame();
        Save::SetServices({});
        if (SaveManager::HasInstance()) kiln::DestroyImmediate(&SaveManager::Instance().GetGameObject());
        kiln::Engine::SetCurrent(nullptr);
        ContentCacheManager::ClearCache();
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage());
    }

    std::unique_ptr<SyncManager> MakeSync(SyncManager::PathBusyQuery busy) {
        return std::make_unique<SyncManager>(recorder->Receivers(), std::move(busy), game, &router);
    }
    SyncManager::PathBusyQuery Busy() {
        return [this](const std::string& path) { return rig.facade->IsRequestActiveOrQueued(path); };
    }
    int Drops() const {
        return static_cast<int>(std::count_if(rig.logLines.begin(), rig.logLines.end(),
                                              [](const std::string& line) { return line.find(kDropLine) != std::string::npos; }));
    }

    testing::TempFolder folder;
    RestRig rig;
    Fakes fakes;
    Game* game = nullptr;
    EventRouter router;
    std::shared_ptr<testing::RecordingSyncReceivers> recorder = std::make_shared<testing::RecordingSyncReceivers>();
    std::vector<int32_t> failedStatuses;

private:
    EventRouter::Handler2 m_onGame{[this](EventValue value, const EventParameter& parameter) {
        if (static_cast<GameEventCode>(value.Number()) != GameEventCode::Network_RequestFailed) return;
        const auto& list = std::any_cast<const std::vector<EventParameter>&>(parameter);
        failedStatuses.push_back(std::any_cast<int32_t>(list.at(0)));
    }};
};

TEST_F(GameSyncTest, ASyncMeetingAPendingProfileRefreshCompletes) {
    // The account linker's profile refresh: a quiet GET of the same path, held by the server.
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script(kSyncPath, held);
    bool refreshed = false;
    ASSERT_TRUE(Request<SyncResponse>::Builder(EndPoints::k_sync)
                    .WithQuietRequest(true)
                    .WithSuccessCallback([&](const std::shared_ptr<SyncResponse>&) { refreshed = true; })
                    .Build()
                    ->Execute(game));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.backend.RequestsTo(kSyncPath).size() == 1u; }));

    auto sync = MakeSync(Busy());
    sync->SyncServer();
    sync->SyncServer();
    rig.RunFor(0.5);
    EXPECT_TRUE(sync->IsSyncing());
    EXPECT_EQ(Drops(), 0);
    EXPECT_EQ(rig.backend.RequestsTo(kSyncPath).size(), 1u);

    rig.backend.ReleaseHeld();
    ASSERT_TRUE(rig.RunUntil([&] { return sync->IsReady(); }));
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(sync->HasSynced());
    EXPECT_EQ(Drops(), 0);
    EXPECT_EQ(rig.backend.RequestsTo(kSyncPath).size(), 2u);
    EXPECT_EQ(recorder->Count("FeatureRaces"), 1);
    EXPECT_TRUE(failedStatuses.empty());

    // Without the wait the game drops the sync: it fails at once and may run again, never
    // leaving the boot waiting on a sync that was never sent.
    rig.backend.Script(kSyncPath, held);
    ASSERT_TRUE(Request<SyncResponse>::Builder(EndPoints::k_sync).WithQuietRequest(true).Build()->Execute(game));
    auto unguarded = MakeSync(nullptr);
    unguarded->SyncServer();
    EXPECT_EQ(Drops(), 1);
    EXPECT_FALSE(unguarded->IsSyncing());
    EXPECT_EQ(failedStatuses, std::vector<int32_t>{SyncManager::k_statusNotSent});
    rig.backend.ReleaseHeld();
    rig.ExpectNoSecretsLogged();
}

}  // namespace
}  // namespace pitlune::gametest

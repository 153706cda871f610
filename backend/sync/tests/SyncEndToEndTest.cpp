// The full sync over the real REST client against the fixture backend, behind a request
// handler with the game's drop rules (a body-less request to a path already active or queued
// is dropped, and so is any request before login): a sync that meets the account linker's
// profile refresh on the same path waits for it and completes; and a stale content hash is
// answered with 406, after which the content is fetched and applied and the sync repeated
// with the new hash.

#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/RestContentFetcher.h"
#include "backend/rest/testing/RestRig.h"
#include "backend/sync/SyncManager.h"
#include "backend/sync/testing/RecordingSyncReceivers.h"
#include "foundation/EventRouter.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>

namespace pitlune::testing {
namespace {

constexpr const char* kSyncPath = "api/game/sync_v2";

// The game's global request handler as far as the sync meets it.
class DroppingHandler final : public IRequestHandler {
public:
    DroppingHandler(RestRig& rig, std::function<std::string()> hash) : m_rig(rig), m_hash(std::move(hash)) {}

    void ExecuteRequest(const RequestCall& call) override { TryExecuteRequest(call); }
    bool TryExecuteRequest(const RequestCall& call) override {
        QuarnBackend& facade = *m_rig.facade;
        const bool bodyless = !call.Payload || call.Payload->is_null() || call.Payload->empty();
        if ((bodyless && facade.IsRequestActiveOrQueued(call.Url)) || !facade.IsLoggedIn()) {
            ++dropped;
            return false;
        }
        facade.ExecuteRecord(call.Url, m_hash(), call.Payload, call.MakeRecord(call.Succeed, call.Fail), call.MaxRetries);
        return true;
    }
    int dropped = 0;

private:
    RestRig& m_rig;
    std::function<std::string()> m_hash;
};

// Content receivers that only count: the test needs the content applied, not its managers.
class CountingContentReceivers final : public IgnoringGameContentReceivers {
public:
    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)&) override { ++applied; }
    int applied = 0;
};

class SyncEndToEndTest : public ::testing::Test {
protected:
    SyncEndToEndTest() {
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage(folder.Path()));
        ContentCacheManager::ClearCache();
        rig.backend.EnableGameSide();
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        router.AddHandlerForType(m_onGame, EventType::Of<GameEventCode>());
    }
    ~SyncEndToEndTest() override {
        ContentCacheManager::ClearCache();
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage());
    }

    std::unique_ptr<SyncManager> MakeSync(SyncManager::PathBusyQuery busy) {
        return std::make_unique<SyncManager>(recorder->Receivers(), std::move(busy), &handler, &router);
    }
    SyncManager::PathBusyQuery Busy() {
        return [this](const std::string& path) { return rig.facade->IsRequestActiveOrQueued(path); };
    }

    TempFolder folder;
    RestRig rig;
    EventRouter router;
    std::function<std::string()> hash = [this] { return rig.backend.ContentHash().value_or(""); };
    DroppingHandler handler{rig, [this] { return hash(); }};
    std::shared_ptr<RecordingSyncReceivers> recorder = std::make_shared<RecordingSyncReceivers>();
    std::vector<int32_t> failedStatuses;
    std::function<void(int32_t)> onFailed;

private:
    EventRouter::Handler2 m_onGame{[this](EventValue value, const EventParameter& parameter) {
        if (static_cast<GameEventCode>(value.Number()) != GameEventCode::Network_RequestFailed) return;
        const auto& list = std::any_cast<const std::vector<EventParameter>&>(parameter);
        failedStatuses.push_back(std::any_cast<int32_t>(list.at(0)));
        if (onFailed) onFailed(failedStatuses.back());
    }};
};

TEST_F(SyncEndToEndTest, ASyncMeetingAPendingProfileRefreshCompletes) {
    // The account linker's profile refresh: a quiet GET of the same path, held by the server.
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script(kSyncPath, held);
    bool refreshed = false;
    ASSERT_TRUE(Request<SyncResponse>::Builder(EndPoints::k_sync)
                    .WithQuietRequest(true)
                    .WithSuccessCallback([&](const std::shared_ptr<SyncResponse>&) { refreshed = true; })
                    .Build()
                    ->Execute(&handler));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.backend.RequestsTo(kSyncPath).size() == 1u; }));

    auto sync = MakeSync(Busy());
    sync->SyncServer();
    sync->SyncServer();
    rig.RunFor(0.5);
    EXPECT_TRUE(sync->IsSyncing());
    EXPECT_EQ(handler.dropped, 0);
    EXPECT_EQ(rig.backend.RequestsTo(kSyncPath).size(), 1u);

    rig.backend.ReleaseHeld();
    ASSERT_TRUE(rig.RunUntil([&] { return sync->IsReady(); }));
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(sync->HasSynced());
    EXPECT_EQ(handler.dropped, 0);
    EXPECT_EQ(rig.backend.RequestsTo(kSyncPath).size(), 2u);
    EXPECT_EQ(recorder->Count("FeatureRaces"), 1);
    EXPECT_TRUE(failedStatuses.empty());

    // Without the wait the handler drops the sync: it fails at once and may run again, never
    // leaving the boot waiting on a sync that was never sent.
    rig.backend.Script(kSyncPath, held);
    ASSERT_TRUE(Request<SyncResponse>::Builder(EndPoints::k_sync).WithQuietRequest(true).Build()->Execute(&handler));
    auto unguarded = MakeSync(nullptr);
    unguarded->SyncServer();
    EXPECT_EQ(handler.dropped, 1);
    EXPECT_FALSE(unguarded->IsSyncing());
    EXPECT_EQ(failedStatuses, std::vector<int32_t>{SyncManager::k_statusNotSent});
    rig.backend.ReleaseHeld();
    rig.ExpectNoSecretsLogged();
}

TEST_F(SyncEndToEndTest, AStaleHashFetchesTheContentAndSyncsAgainWithTheNewHash) {
    ContentManager& content = rig.host.GetEngine().CreateGameObject("ContentManager").AddComponent<ContentManager>();
    auto receivers = std::make_shared<CountingContentReceivers>();
    content.SetFetcher(std::make_shared<RestContentFetcher>(*rig.facade));
    content.SetReceivers(receivers);
    content.Initialise();
    hash = [] { return ContentCacheManager::GlobalHash(); };

    auto sync = MakeSync(Busy());
    bool contentFailed = false;
    onFailed = [&](int32_t status) {
        if (status != 406) return;
        content.RetrieveLatestContent(
            [&] {
                content.SetStateFromCache();
                sync->SyncServer();
            },
            [&](int32_t, const std::string&) { contentFailed = true; });
    };
    sync->SyncServer();
    ASSERT_TRUE(rig.RunUntil([&] { return sync->IsReady() || contentFailed; }, 120.0));
    EXPECT_FALSE(contentFailed);

    const auto syncs = rig.backend.RequestsTo(kSyncPath);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].Header("Quarn-Hash-Version"), "saved-hash-empty");
    EXPECT_EQ(syncs[1].Header("Quarn-Hash-Version"), rig.backend.ContentHash());
    EXPECT_EQ(rig.backend.RequestsTo("api/content/latest_v2").size(), 1u);
    EXPECT_EQ(ContentCacheManager::GlobalHash(), rig.backend.ContentHash());
    EXPECT_EQ(receivers->applied, 1);
    EXPECT_EQ(failedStatuses, std::vector<int32_t>{406});
    EXPECT_TRUE(sync->HasSynced());
    EXPECT_EQ(recorder->session.quarnId, rig.facade->UserId());
}

}  // namespace
}  // namespace pitlune::testing

// The full sync over the real REST client against the fixture backend: a stale content hash is
// answered with 406, after which the content is fetched and applied and the sync repeated with
// the new hash. (The sync meeting a profile refresh, which needs the game's own drop rule, is
// tested on the game's request road: app/game's GameSyncTest.)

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

// Drives SyncManager through a live REST facade and checks how it recovers from a refused hash.
// The fixture logs in on construction and builds managers whose requests go through
// SendingHandler, which asks for the hash at each send. A failed request comes back as a router
// event: the fixture records its status and passes it to the test's callback. That callback
// fetches content, applies it and starts the second sync, so login, content setup and callback
// must all precede the first sync.
constexpr const char* kSyncPath = "api/game/sync_v2";

// Sends every request through the facade with the content hash of the moment.
class SendingHandler final : public IRequestHandler {
public:
    SendingHandler(RestRig& rig, std::function<std::string()> hash) : m_rig(rig), m_hash(std::move(hash)) {}

    void ExecuteRequest(const RequestCall& call) override { TryExecuteRequest(call); }
    bool TryExecuteRequest(const RequestCall& call) override {
        m_rig.facade->ExecuteRecord(call.Url, m_hash(), call.Payload, call.MakeRecord(call.Succeed, call.Fail),
                                    call.MaxRetries);
        // Reports the request as taken; a false here would count as a failed sync at once.
        return true;
    }

private:
    RestRig& m_rig;
    std::function<std::string()> m_hash;
};

// Content receivers that only count: the test needs the content applied, not its managers.
class CountingContentReceivers final : public IgnoringGameContentReceivers {
public:
    // One receiver stands for the whole content: each hand-over of the feature flags counts as one
    // application.
    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)&) override { ++applied; }
    int applied = 0;
};

class SyncEndToEndTest : public ::testing::Test {
protected:
    SyncEndToEndTest() {
        // The storage moves to the temporary folder before the clear, so the clear and the test's
        // writes stay out of the default storage.
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage(folder.Path()));
        ContentCacheManager::ClearCache();
        rig.backend.EnableGameSide();
        rig.Start();
        rig.facade->LogInWithDeviceId();
        EXPECT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        router.AddHandlerForType(m_onGame, EventType::Of<GameEventCode>());
    }
    ~SyncEndToEndTest() override {
        // Runs while the folder member still exists; the default storage is put back only after
        // the clear.
        ContentCacheManager::ClearCache();
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage());
    }

    std::unique_ptr<SyncManager> MakeSync(SyncManager::PathBusyQuery busy) {
        return std::make_unique<SyncManager>(recorder->Receivers(), std::move(busy), &handler, &router);
    }
    SyncManager::PathBusyQuery Busy() {
        // While this answers true, the manager holds its request back instead of sending a second
        // one on the same path.
        return [this](const std::string& path) { return rig.facade->IsRequestActiveOrQueued(path); };
    }

    TempFolder folder;
    RestRig rig;
    EventRouter router;
    std::function<std::string()> hash = [this] { return rig.backend.ContentHash().value_or(""); };
    // The wrapper looks up the member at each send. Passing the function itself would copy it, and
    // a hash source assigned later by a test would go unnoticed.
    SendingHandler handler{rig, [this] { return hash(); }};
    std::shared_ptr<RecordingSyncReceivers> recorder = std::make_shared<RecordingSyncReceivers>();
    std::vector<int32_t> failedStatuses;
    std::function<void(int32_t)> onFailed;

private:
    EventRouter::Handler2 m_onGame{[this](EventValue value, const EventParameter& parameter) {
        if (static_cast<GameEventCode>(value.Number()) != GameEventCode::Network_RequestFailed) return;
        // The payload is a list with the status first, stored as int32_t; any_cast needs that
        // exact type and throws on another.
        const auto& list = std::any_cast<const std::vector<EventParameter>&>(parameter);
        failedStatuses.push_back(std::any_cast<int32_t>(list.at(0)));
        if (onFailed) onFailed(failedStatuses.back());
    }};
};

TEST_F(SyncEndToEndTest, AStaleHashFetchesTheContentAndSyncsAgainWithTheNewHash) {
    ContentManager& content = rig.host.GetEngine().CreateGameObject("ContentManager").AddComponent<ContentManager>();
    auto receivers = std::make_shared<CountingContentReceivers>();
    content.SetFetcher(std::make_shared<RestContentFetcher>(*rig.facade));
    content.SetReceivers(receivers);
    content.Initialise();
    // With the cache just cleared, the first sync sends the cache's placeholder hash, which the
    // backend refuses.
    hash = [] { return ContentCacheManager::GlobalHash(); };

    auto sync = MakeSync(Busy());
    bool contentFailed = false;
    onFailed = [&](int32_t status) {
        // Another status starts no fetch, so the wait below runs to its limit and fails the test.
        if (status != 406) return;
        content.RetrieveLatestContent(
            [&] {
                content.SetStateFromCache();
                sync->SyncServer();
            },
            [&](int32_t, const std::string&) { contentFailed = true; });
    };
    sync->SyncServer();
    // Readiness may come later than the sync's reply, so the wait is for IsReady; a failed fetch
    // ends it early.
    ASSERT_TRUE(rig.RunUntil([&] { return sync->IsReady() || contentFailed; }, 120.0));
    EXPECT_FALSE(contentFailed);

    const auto syncs = rig.backend.RequestsTo(kSyncPath);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].Header("Quarn-Hash-Version"), "saved-hash-empty");
    EXPECT_EQ(syncs[1].Header("Quarn-Hash-Version"), rig.backend.ContentHash());
    EXPECT_EQ(rig.backend.RequestsTo("api/content/latest_v2").size(), 1u);
    EXPECT_EQ(ContentCacheManager::GlobalHash(), rig.backend.ContentHash());
    EXPECT_EQ(receivers->applied, 1);
    // Exactly one failure: the repeated sync was accepted.
    EXPECT_EQ(failedStatuses, std::vector<int32_t>{406});
    EXPECT_TRUE(sync->HasSynced());
    EXPECT_EQ(recorder->session.quarnId, rig.facade->UserId());
}

}  // namespace
}  // namespace pitlune::testing

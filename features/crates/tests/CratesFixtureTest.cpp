// The crate flows against the fixture backend over the real REST client, on the headless
// host's virtual clock: the fixture's crate clock and the client's server time move together.

#include "backend/api/testing/ApiRig.h"
#include "features/crates/tests/CratesRig.h"
#include "testing/backend/FixtureCrates.h"
#include "wire/core/messages/ContentMessages.h"

#include <gtest/gtest.h>

#include <any>
#include <array>

namespace pitlune::testing {
namespace {

using pitlune::test::RecordingAnalytics;

constexpr int64_t kStartMs = 1'780'315'200'000;  // 2026-06-01T12:00:00Z

// Runs the real CrateManager over the real REST client against the fixture backend. Tests put
// crate records into the fixture with Give, copy them to the client with Sync, start an action on
// crates, then call RunUntil until a callback or counter shows the reply has arrived. Actions
// finish only while RunUntil runs frames, so an expectation placed straight after a call sees the
// state before the reply. The crate clock moves separately, through AdvanceSeconds.
class CratesFixtureTest : public ::testing::Test {
protected:
    CratesFixtureTest() {
        rest.backend.EnableGameSide();
        RestClientSettings settings = rest.Settings();
        settings.timeoutSeconds = 3.0f;
        // The order matters from here on: the facade must be started before the handler can bind
        // to it, and the global handler must be set before the login and the crate calls that send
        // requests.
        rest.Start(settings, QuarnBackendTypes::HostType::Prod);
        handler = std::make_unique<TestRequestHandler>(*rest.facade);
        RequestHandlerWrapper::GlobalRequestHandler = handler.get();
        fixture().SetNowMs(kStartMs);

        auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(8);
        // The drop-rate manager and the crate manager bump the same two counters, so comparing
        // loadingOpened with loadingClosed covers both sources of the loading popup.
        CrateDropRatesManager::Services popups;
        popups.openLoadingPopup = [this] { ++loadingOpened; };
        popups.closeLoadingPopup = [this] { ++loadingClosed; };
        auto dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>(), popups);
        CrateManagerServices services;
        // Reads the fixture clock on each call instead of storing a time, so one SetNowMs moves
        // the client and the fixture by the same amount and expiries agree on both sides.
        services.serverTime = [this] { return base::DateTime::FromUnixTimeMilliseconds(fixture().NowMs()); };
        // The lambda reads player when it is called, not when it is made; the id is still empty
        // here and gets its value after the login below.
        services.racePoints = [this] { return fixture().RacePoints(player); };
        services.hasActiveCrateTimeReduction = [this] { return reduction > 0.0f; };
        services.crateTimeReductionPercent = [this] { return reduction; };
        services.openPopup = [this](PopupNames name) { loadingOpened += name == PopupNames::LoadingPopup ? 1 : 0; };
        services.closePopup = [this](PopupNames name) { loadingClosed += name == PopupNames::LoadingPopup ? 1 : 0; };
        // The popup name is dropped, and data of another type would be stored as a null entry, so
        // the size of shown counts every popup opened with data.
        services.openPopupWithData = [this](PopupNames, std::shared_ptr<QuarnPopupData> data) {
            shown.push_back(std::dynamic_pointer_cast<UIOpenCratePopup::Data>(data));
        };
        services.analytics = &analytics;
        services.isRequestActiveOrQueued = [this](const std::string& url) { return rest.facade->IsRequestActiveOrQueued(url); };
        crates = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);

        rest.facade->LogInWithDeviceId();
        // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(rest.RunUntil([&] { return rest.facade->IsLoggedIn(); }));
        player = rest.backend.PlayerIds().front();
        // Wraps the fixture's crate table as a content reply and decodes it with the wire decoder,
        // so the manager gets the same DTOs a real reply would give it.
        auto content = ReplyDecoder<ContentLatestResponse>::Decode(
            nlohmann::ordered_json{{"crates", fixture().ContentJson()}}.dump());
        crates->SetDataFromServer(content->crates);
    }
    // The manager is disposed while the handler and the REST rig still exist. The global pointer
    // is cleared in the body because the handler it points to is destroyed right after, with the
    // members.
    ~CratesFixtureTest() override {
        crates->Dispose();
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
    }

    FixtureCrates& fixture() { return rest.backend.Crates(); }
    // Jumps the crate clock without running a frame, so no pending request progresses. Fractions
    // are cut to whole milliseconds: 14399.5 becomes 14,399,500 ms.
    void AdvanceSeconds(double seconds) { fixture().SetNowMs(fixture().NowMs() + static_cast<int64_t>(seconds * 1000)); }
    // Mirrors the fixture's slots into the client, as a sync would.
    void Sync() {
        std::vector<std::shared_ptr<CrateRecordDTO>> records;
        for (const auto& r : fixture().Records(player)) {
            records.push_back(pitlune::test::MakeRecordDto(
                r.id, r.crateId, r.slot,
                r.expiryMs ? std::optional(base::DateTime::FromUnixTimeMilliseconds(*r.expiryMs)) : std::nullopt,
                static_cast<CrateType>(r.type)));
        }
        crates->SetRecordsFromServer(records);
    }
    // Writes to the fixture only; the client does not know the crate until Sync is called. The
    // record has no expiry, so it arrives as a crate whose unlock has not begun.
    void Give(const std::string& id, int crateIndex, int slot) {
        fixture().PutRecord(player, {id, FixtureCrates::CrateGuid(crateIndex), 1, std::nullopt, slot});
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 60.0) { return rest.RunUntil(done, seconds); }
    // Reads the balance from the backend's profile, not from the client, so it proves what was
    // really charged. A profile without the key counts as 0.
    int64_t Cash() { return rest.backend.Profile(player).value("hardCurrency", int64_t{0}); }

    // Declared first so that it is destroyed last: the handler keeps a reference to the facade
    // inside it, and the manager's callbacks reach into it.
    RestRig rest;
    std::unique_ptr<TestRequestHandler> handler;
    RecordingAnalytics analytics;
    std::unique_ptr<CrateManager> crates;
    std::string player;
    float reduction = 0.0f;
    int loadingOpened = 0, loadingClosed = 0;
    std::vector<std::shared_ptr<UIOpenCratePopup::Data>> shown;
};

TEST_F(CratesFixtureTest, OneCrateUnlocksASecondQueuesAndTheFirstOpensAtItsExpiry) {
    Give("rec-a", 3, 0);
    Give("rec-b", 3, 1);
    Sync();
    int unlocked = 0;
    // The first unlock must be answered before the second is sent, since the order decides which
    // crate runs and which one queues.
    crates->UnlockCrate(crates->GetCrateRecordInSlot(0), [&] { ++unlocked; });
    ASSERT_TRUE(RunUntil([&] { return unlocked == 1; }));
    crates->UnlockCrate(crates->GetCrateRecordInSlot(1), [&] { ++unlocked; });
    ASSERT_TRUE(RunUntil([&] { return unlocked == 2; }));
    const auto second = crates->GetCrateRecordInSlot(1);
    EXPECT_EQ(crates->GetCurrentlyUnlockingCrateRecord()->GUID(), "rec-a");
    // The running crate is not part of the queue: rec-b is at zero-based position 0 in a queue of
    // length 1, while NumUnlocking counts both crates and gives 2.
    EXPECT_EQ(crates->GetCrateRecordQueuePositionIndex(second.get()), 0);
    EXPECT_EQ(crates->GetCrateQueueLength(), 1);
    EXPECT_EQ(crates->NumUnlocking(), 2);

    // Four hours is the full duration of crate 3, so the clock now stands at the first crate's
    // expiry. The false passed to OpenCrate below means opening without paying.
    AdvanceSeconds(4 * 3600);
    EXPECT_EQ(crates->GetCrateRecordInSlot(0)->GetCrateUnlockState(), CrateUnlockState::Unlocked);
    int opened = 0;
    crates->OpenCrate(crates->GetCrateRecordInSlot(0), false, [&] { ++opened; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return opened == 1; }));
    EXPECT_EQ(crates->GetCrateRecordInSlot(0), nullptr);
    // Opening rec-a empties its slot and moves rec-b from the queue to running, with no further
    // unlock call from the test.
    EXPECT_EQ(crates->GetCurrentlyUnlockingCrateRecord()->GUID(), "rec-b");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Rewards()[0]->Rewards->size(), 2u);
    EXPECT_EQ(loadingOpened, loadingClosed);
}

TEST_F(CratesFixtureTest, TheForcedOpeningWaitsForPendingRequestsThenMovesEverySlotOneRequestAtATime) {
    rest.backend.SetProfileValue(player, "hardCurrency", 1000);
    Give("first", 3, 0);
    // Slot 1 is left empty on purpose for this check: the forced opening has to get past a gap to
    // reach the crate in slot 2.
    Give("second", 3, 2);
    Sync();
    // While an unlock is under way nothing more is asked.
    int unlocked = 0;
    crates->UnlockCrate(crates->GetCrateRecordInSlot(0), [&] { ++unlocked; });
    // Called before any frame has run, so the unlock is still pending. The counts below show that
    // the call had no effect: one crate unlocking, nothing opened, nothing charged.
    crates->ForceOpenCrates();
    ASSERT_TRUE(RunUntil([&] { return unlocked == 1; }));
    EXPECT_EQ(crates->NumCrates(), 2);
    EXPECT_EQ(crates->NumUnlocking(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fixture().Charges(player), 0);
    // Then each slot in turn: the unlocking crate opened with premium currency, then the other
    // unlocked (none unlocks any more) and opened the same way.
    crates->ForceOpenCrates();
    // A single ForceOpenCrates call has to carry on by itself from one reply to the next until
    // both slots are empty; the test does not call it again in between.
    ASSERT_TRUE(RunUntil([&] { return crates->NumCrates() == 0; }));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(fixture().Charges(player), 2);
    // Nothing left: nothing is sent.
    crates->ForceOpenCrates();
    // Checked without running a frame, so a request sent by the call above could not yet have
    // finished and slipped past the check.
    EXPECT_FALSE(rest.facade->IsRequestActiveOrQueued("api/game/unlockcrate"));
    EXPECT_FALSE(rest.facade->IsRequestActiveOrQueued("api/game/opencrate"));
}

TEST_F(CratesFixtureTest, ARushIsChargedOnceAtItsCost) {
    rest.backend.SetProfileValue(player, "hardCurrency", 20);
    Give("run", 3, 0);
    Give("queued", 3, 1);
    Sync();
    int done = 0;
    crates->UnlockCrate(crates->GetCrateRecordInSlot(0), [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    crates->UnlockCrate(crates->GetCrateRecordInSlot(1), [&] { ++done; });
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    AdvanceSeconds(3.5 * 3600);  // 30 minutes left of the running 4-hour crate
    EXPECT_EQ(crates->GetCrateRecordInSlot(0)->RushCost(), 2);
    EXPECT_EQ(crates->GetCrateRecordInSlot(1)->RushCost(), 11);
    // A 50 percent reduction halves the time to pay for. Half of 11 is 5.5 and the expected price
    // is 6, so a part of a unit is charged as a whole one. It goes back to 0 before the purchase.
    reduction = 50.0f;
    EXPECT_EQ(crates->GetCrateRecordInSlot(1)->RushCost(), 6);
    reduction = 0.0f;

    crates->OpenCrate(crates->GetCrateRecordInSlot(0), true, [&] { ++done; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return done == 3; }));
    // 20 minus the rush cost of 2 leaves 18. The charge count and the single analytics entry check
    // that the cost was taken and reported once.
    EXPECT_EQ(Cash(), 18);
    EXPECT_EQ(fixture().Charges(player), 1);
    ASSERT_EQ(analytics.spent.size(), 1u);
    EXPECT_EQ(analytics.spent[0].first, 2);

    // Short of cash: refused, the slots stay and the caller hears of it.
    rest.backend.SetProfileValue(player, "hardCurrency", 1);
    // A vector instead of a single value, so that a failure callback fired twice would show up as
    // {400, 400} and fail the comparison.
    std::vector<int32_t> failures;
    crates->OpenCrate(crates->GetCrateRecordInSlot(1), true, [&] { ADD_FAILURE(); }, nullptr,
                      [&](int32_t status, const std::string&) { failures.push_back(status); });
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector<int32_t>{400});
    EXPECT_EQ(crates->GetCrateRecordInSlot(1)->GUID(), "queued");
    EXPECT_EQ(fixture().Charges(player), 1);
    EXPECT_EQ(loadingOpened, loadingClosed);
}

TEST_F(CratesFixtureTest, FailuresAndTimeOutsCloseTheLoadingPopupAndKeepTheSlots) {
    Give("rec-a", 3, 0);
    Sync();
    struct Case {
        const char* path;
        bool timeOut;
    };
    // Each endpoint is tried with an error reply and with a reply that never comes in time. All
    // four cases share one crate, so each must leave it exactly as it found it.
    const Case cases[] = {{"api/game/unlockcrate", false}, {"api/game/opencrate", false},
                          {"api/game/unlockcrate", true},  {"api/game/opencrate", true}};
    for (const auto& c : cases) {
        ScriptedReply reply;
        reply.status = c.timeOut ? 200 : 503;
        // A held reply carries status 200 but is kept back, so the failure can only come from the
        // client's own 3-second time-out set in the constructor.
        reply.hold = c.timeOut;
        // The reply is scripted four times so that a request sent again after a failure meets the
        // same answer and does not succeed on a later try.
        rest.backend.ScriptTimes(c.path, 4, reply);
        rest.busyFramesPerSecond = c.timeOut ? 60.0 : 1000.0;
        std::optional<int32_t> failed;
        auto onFailure = [&](int32_t status, const std::string&) { failed = status; };
        // The string_view makes this a comparison of text; == on two const char pointers would
        // compare addresses.
        if (std::string_view(c.path) == "api/game/unlockcrate") {
            crates->UnlockCrate(crates->GetCrateRecordInSlot(0), [] { ADD_FAILURE(); }, onFailure);
        } else {
            crates->OpenCrate(crates->GetCrateRecordInSlot(0), true, [] { ADD_FAILURE(); }, nullptr, onFailure);
        }
        ASSERT_TRUE(RunUntil([&] { return failed.has_value(); }, 120.0)) << c.path;
        EXPECT_EQ(loadingOpened, loadingClosed) << c.path;
        // Fatal, because the next lines dereference the record.
        ASSERT_TRUE(crates->GetCrateRecordInSlot(0)) << c.path;
        EXPECT_EQ(crates->GetCrateRecordInSlot(0)->GUID(), "rec-a") << c.path;
        EXPECT_EQ(crates->GetCrateRecordInSlot(0)->GetCrateUnlockState(), CrateUnlockState::UnlockNotStarted) << c.path;
        // Lets the held replies go and runs until the endpoint is idle, so nothing left over
        // reaches the next case. A late 200 that still called the success callback would be caught
        // by its ADD_FAILURE.
        rest.backend.ReleaseHeld();
        RunUntil([&] { return rest.facade->NumRequestsQueued() == 0 && !rest.facade->IsRequestActiveOrQueued(c.path); }, 60.0);
    }
    rest.busyFramesPerSecond = 1000.0;
}

TEST_F(CratesFixtureTest, FreeAndRaceCratesOpenWhenDue) {
    // The home screen asks for the free crates' state every second; each change is announced once.
    std::vector<std::array<FreeCrateState, 2>> changes;
    EventRouter::Handler2 recorder = [&](EventValue code, const EventParameter& payload) {
        // The payload is a pair of states, the previous one first and the new one second. any_cast
        // throws if the event ever carries another type.
        if (code == EventValue(kFreeCratesStateChanged)) changes.push_back(std::any_cast<std::array<FreeCrateState, 2>>(payload));
    };
    EventRouter::Global().AddHandlerForAll(recorder);
    // Removes the handler on every way out, including the early return of a failed ASSERT.
    // Otherwise the global router would keep a handler that refers to this test's dead local
    // variables.
    struct Unsubscribe {
        EventRouter::Handler2& handler;
        ~Unsubscribe() { EventRouter::Global().RemoveHandlerForAll(handler); }
    } unsubscribe{recorder};

    // The fixture and the client must start from the same claim time, or the client would report a
    // crate as due at a different moment than the fixture grants it.
    fixture().SetFreeCrateClaimMs(player, fixture().NowMs());
    crates->UpdateFreeCrateTimeFromServer(base::DateTime::FromUnixTimeMilliseconds(fixture().NowMs()));
    struct Step {
        double advance;
        bool one, two;
        size_t changes;
    };
    // One crate is due per 4 hours, or 14400 s. The advances add up to 14399.5, 14400, 28799 and
    // 28800 s, so each threshold is checked just before and exactly on it. The changes column is a
    // running total, not a count per step.
    const Step steps[] = {{14399.5, false, false, 0}, {0.5, true, false, 1}, {14399.0, true, false, 1}, {1.0, true, true, 2}};
    for (const Step& step : steps) {
        AdvanceSeconds(step.advance);
        crates->CheckForFreeCratesAvailability();
        const double since = static_cast<double>(fixture().NowMs() - kStartMs) / 1000.0;
        EXPECT_EQ(crates->IsFreeCrateAvailable(), step.one) << since;
        EXPECT_EQ(crates->AreTwoFreeCratesAvailable(), step.two) << since;
        EXPECT_EQ(changes.size(), step.changes) << since;
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (std::array<FreeCrateState, 2>{FreeCrateState::None, FreeCrateState::One}));
    EXPECT_EQ(changes[1], (std::array<FreeCrateState, 2>{FreeCrateState::One, FreeCrateState::Two}));

    // Two were due: the fixture gives both, one after the other, and refuses a third.
    int opened = 0;
    crates->OpenFreeCrate([&] { ++opened; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return opened == 1; }));
    EXPECT_EQ(analytics.claims.back().source, "FreeCrate");
    EXPECT_EQ(analytics.claims.back().crateId, FixtureCrates::CrateGuid(1));
    crates->OpenFreeCrate([&] { ++opened; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return opened == 2; }));
    std::optional<int32_t> refused;
    // The client still sends this third request; the refusal is the fixture's 400, passed on
    // through the failure callback.
    crates->OpenFreeCrate([&] { ADD_FAILURE() << "a third free crate"; }, nullptr,
                          [&](int32_t status, const std::string&) { refused = status; });
    ASSERT_TRUE(RunUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(*refused, 400);

    // The threshold is 100 points. No sync is needed between the checks because the racePoints
    // service reads the fixture directly. Opening the crate uses the points up and leaves 0.
    fixture().SetRacePoints(player, 99);
    EXPECT_FALSE(crates->IsRaceCrateAvailable());
    fixture().SetRacePoints(player, 100);
    EXPECT_TRUE(crates->IsRaceCrateAvailable());
    crates->OpenRaceCrate([&] { ++opened; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return opened == 3; }));
    EXPECT_EQ(fixture().RacePoints(player), 0);
    EXPECT_EQ(analytics.claims.back().source, "RaceCrate");
    EXPECT_EQ(loadingOpened, loadingClosed);
}

TEST_F(CratesFixtureTest, TheFtueCrateUnlocksWithoutARequestAndAFailedClaimKeepsIt) {
    crates->AddFTUECrate();
    // The tutorial crate exists only in the client at this point, so its unlock must leave the
    // backend's request log at the same length.
    const size_t before = rest.backend.Requests().size();
    crates->UnlockCrate(crates->GetCrateRecordInSlot(0), nullptr);
    EXPECT_EQ(rest.backend.Requests().size(), before);
    AdvanceSeconds(30);
    EXPECT_EQ(crates->GetCrateRecordInSlot(0)->GetCrateUnlockState(), CrateUnlockState::Unlocked);

    ScriptedReply failure;
    failure.status = 500;
    rest.backend.ScriptTimes("api/game/claim_ftue_crate", 4, failure);
    crates->OpenCrate(crates->GetCrateRecordInSlot(0), false, nullptr, nullptr);
    // No callbacks are passed to this claim, so the popup counters mark its end: they differ while
    // the loading popup is open and match again once it closes.
    ASSERT_TRUE(RunUntil([&] { return loadingClosed == loadingOpened; }));
    ASSERT_TRUE(crates->GetCrateRecordInSlot(0));
    EXPECT_TRUE(crates->GetCrateRecordInSlot(0)->IsFTUECrate());
    // Waits for the failed claim to leave the queue, so the retry below is a new request and not
    // mixed up with the old one.
    RunUntil([&] { return !rest.facade->IsRequestActiveOrQueued("api/game/claim_ftue_crate"); });

    crates->OpenCrate(crates->GetCrateRecordInSlot(0), false, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(crates->GetCrateRecordInSlot(0), nullptr);
    EXPECT_EQ(analytics.claims.back().source, "FTUE");
}

TEST_F(CratesFixtureTest, DropRatesMergeCallersAndFetchOnlyMissingIds) {
    const auto featured = base::Guid::Parse(FixtureCrates::CrateGuid(98));
    int answered = 0;
    crates->GetDropRates(featured, [&](const auto&) { ++answered; }, nullptr);
    // Asked before any frame has run, so the first request is still pending. Both callbacks must
    // be answered by that one request.
    crates->GetDropRates(featured, [&](const auto&) { ++answered; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return answered == 2; }));
    EXPECT_EQ(fixture().SingleDropRateRequests(), 1);

    std::vector<base::Guid> ids;
    // Yields ids 1001 to 1101, which is 101 crates not fetched before. With the cached one the
    // call gets 102 ids, and the missing ones must be split over two bulk requests.
    for (int n = 1; n <= 101; ++n) ids.push_back(base::Guid::Parse(FixtureCrates::CrateGuid(1000 + n)));
    ids.push_back(featured);  // cached already
    std::optional<size_t> received;
    crates->GetDropRates(ids, [&](const auto& list) { received = list.size(); }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return received.has_value(); }));
    EXPECT_EQ(*received, 101u);
    EXPECT_EQ(fixture().BulkDropRateRequests(), 2);
}

}  // namespace
}  // namespace pitlune::testing

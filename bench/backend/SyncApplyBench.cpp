// The cost of applying a heavy player's full sync beside the cost of decoding it.
//
// SyncDecode: the sample sync reply (about 1 MB) read into its records, as the REST client's
// decoder does. SyncDecodeAndApply: the same, then the request layer's common handling of the
// reply (server time, profile frame, the session state's profile update, crate time reduction,
// legacy points) and the sync manager's steps into recording receivers. Applying should add at
// most half of the decode time: the receivers are handed the reply's records by reference, so
// nothing is copied. The second also reports apply_share, the apply time over the decode time
// measured inside the same iterations.

#include "backend/request/ReplyDecoder.h"
#include "backend/sync/SessionState.h"
#include "backend/sync/SyncManager.h"
#include "backend/sync/testing/RecordingSyncReceivers.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventRouter.h"
#include "foundation/utilities/TimeUtils.h"
#include "testing/backend/FixtureBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace pitlune {
namespace {

// The sample with dates in the server's form where the client parses them.
const std::string& SyncText() {
    static const std::string text = [] {
        std::string sample = testing::FixtureBackend::SampleReply("sync_heavy_player.json");
        const std::string user = testing::FixtureBackend::TopLevelText(sample, "user").value_or("{}");
        auto profile = nlohmann::ordered_json::parse(user);
        profile["registrationDate"] = "2025-03-01T10:00:00.000Z";
        profile["previousLoginDate"] = "2025-03-01T10:00:00.000Z";
        sample = testing::FixtureBackend::WithTopLevelValue(sample, "user", profile.dump());
        return testing::FixtureBackend::WithTopLevelValue(sample, "serverTime", "\"2026-05-01T12:00:00.000Z\"");
    }();
    return text;
}

// What the request layer's common handling does with a sync reply before the sync manager
// sees it.
void ApplyCommonParts(const SyncResponse& reply, SessionState& session) {
    benchmark::DoNotOptimize(TimeUtils::ParseJavaScriptISODateTimeString(reply.serverTime.value_or("")));
    if (reply.profileFrame) session.FrameId = reply.profileFrame;
    if (reply.user) session.UpdateProfileFromServer(*reply.user, nullptr);
    session.CrateTimeReduction = reply.crateTimeReduction;
    if (reply.crateTimeReductionExpiry) session.CrateTimeReductionExpiry = *reply.crateTimeReductionExpiry;
    if (reply.legacyPoints) session.UpdateLegacyPoints(*reply.legacyPoints, nullptr);
}

void SyncDecode(benchmark::State& state) {
    const std::string& text = SyncText();
    for (auto _ : state) {
        auto reply = ReplyDecoder<SyncResponse>::Decode(text);
        benchmark::DoNotOptimize(reply.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(SyncDecode)->Unit(benchmark::kMillisecond);

void SyncDecodeAndApply(benchmark::State& state) {
    const std::string& text = SyncText();
    kiln::testing::TestWorld world;  // the log lines go to the engine, not the console
    EventRouter router;
    auto recorder = std::make_shared<testing::RecordingSyncReceivers>();
    recorder->ageGroup = "18+";
    SyncManager sync(recorder->Receivers(), {}, nullptr, &router);
    std::chrono::nanoseconds decoding{0};
    std::chrono::nanoseconds applying{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = ReplyDecoder<SyncResponse>::Decode(text);
        const auto decoded = std::chrono::steady_clock::now();
        SessionState session(std::make_shared<UserData>(true, &router), std::make_shared<UserData>(false, &router),
                             "en-GB", &router);
        ApplyCommonParts(*reply, session);
        sync.OnSyncSuccess(*reply);
        const auto applied = std::chrono::steady_clock::now();
        decoding += decoded - start;
        applying += applied - decoded;
        recorder->calls.clear();
        benchmark::DoNotOptimize(reply.get());
    }
    state.counters["apply_share"] = static_cast<double>(applying.count()) / static_cast<double>(decoding.count());
    state.counters["steps"] = static_cast<double>(recorder->received.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(SyncDecodeAndApply)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pitlune

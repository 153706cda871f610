// The client race's inbox pass: a pass of race messages swapped out and put in sequence order,
// arrived in order (as a session mostly delivers it) and in reverse (a backlog delivered newest
// first), at a step's usual size and at the inbox's limit. The pass's time grows as n log n in
// either order.

#include "net/realtime/race/SendEmote.h"
#include "race/live/RaceMessageQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using QZSimulation::RaceMessageQueue;

std::vector<RaceMessageQueue::MessagePtr> Messages(int64_t count, bool reversed) {
    std::vector<RaceMessageQueue::MessagePtr> messages;
    for (int64_t i = 0; i < count; ++i) {
        auto message = std::make_shared<QZSimulation::Messages::SendEmote>(uint8_t{1});
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        header->sequence = static_cast<uint32_t>(reversed ? count - 1 - i : i);
        message->SetHeader(std::move(header));
        messages.push_back(std::move(message));
    }
    return messages;
}

void BM_RaceMessageQueuePass(benchmark::State& state) {
    const int64_t count = state.range(0);
    const bool reversed = state.range(1) != 0;
    const auto messages = Messages(count, reversed);
    RaceMessageQueue queue(static_cast<std::size_t>(count), static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& message : messages) queue.Add(message);
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue.TakeSorted().data());
        queue.EndPass();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_RaceMessageQueuePass)->ArgsProduct({{64, 512, 4096}, {0, 1}})->Complexity();

}  // namespace

BENCHMARK_MAIN();

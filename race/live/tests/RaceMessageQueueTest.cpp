// The client race's inbox: the order of a pass, and appends from several threads while the
// main thread runs its passes (also run under ThreadSanitizer).

#include <gtest/gtest.h>

#include "net/realtime/race/SendEmote.h"
#include "race/live/RaceMessageQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace QZSimulation {
namespace {

using Messages::SendEmote;

std::shared_ptr<SendEmote> Message(uint8_t id, int64_t sequence) {
    auto message = std::make_shared<SendEmote>(id);
    if (sequence >= 0) {
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        header->sequence = static_cast<uint32_t>(sequence);
        message->SetHeader(std::move(header));
    }
    return message;
}

std::vector<uint8_t> Ids(const std::vector<RaceMessageQueue::MessagePtr>& pass) {
    std::vector<uint8_t> ids;
    for (const auto& message : pass) ids.push_back(static_cast<const SendEmote&>(*message).EmoteId);
    return ids;
}

TEST(RaceMessageQueueTest, APassRunsBySequenceUnsignedWithoutWrapAndHeaderlessLastKeepingArrivalOrderOfEqualKeys) {
    RaceMessageQueue queue;
    queue.Add(Message(1, -1));
    queue.Add(Message(2, 4294967295LL));
    queue.Add(Message(3, 0));
    queue.Add(Message(4, 2147483648LL));  // above the signed range: still after 0
    queue.Add(Message(5, 9));
    queue.Add(Message(6, -1));
    queue.Add(Message(7, 9));
    queue.Add(Message(8, 1));
    EXPECT_EQ(Ids(queue.TakeSorted()), (std::vector<uint8_t>{3, 8, 5, 7, 4, 2, 1, 6}));
    queue.EndPass();
    EXPECT_TRUE(queue.TakeSorted().empty()) << "a pass takes each message once";
}

TEST(RaceMessageQueueTest, FourThreadsAppendingDuringPassesHaveEachMessageRunOnce) {
    constexpr int32_t kThreads = 4;
    constexpr int32_t kPerThread = 2000;
    RaceMessageQueue queue;
    std::atomic<int32_t> running{kThreads};
    std::vector<std::thread> producers;
    for (int32_t t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int32_t i = 0; i < kPerThread; ++i)
                queue.Add(Message(static_cast<uint8_t>(t), int64_t{t} * kPerThread + i));
            running.fetch_sub(1);
        });
    }
    std::vector<int32_t> seen(kThreads * kPerThread, 0);
    std::vector<int64_t> lastPerThread(kThreads, -1);
    auto drain = [&] {
        for (const auto& message : queue.TakeSorted()) {
            const auto sequence = static_cast<int64_t>(message->Header()->sequence);
            ++seen[static_cast<std::size_t>(sequence)];
            // One producer's messages come in its order, within and across passes.
            const auto producer = static_cast<std::size_t>(sequence / kPerThread);
            EXPECT_GT(sequence, lastPerThread[producer]);
            lastPerThread[producer] = sequence;
        }
        queue.EndPass();
    };
    while (running.load() > 0) drain();
    for (auto& producer : producers) producer.join();
    drain();
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << "message " << i;
    EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace QZSimulation

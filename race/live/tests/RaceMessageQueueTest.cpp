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

// A burst that arrives in reverse (a session that delivers a long backlog newest first), with
// each sequence carried by two messages of one packet: the pass runs oldest first and keeps the
// two of each packet in arrival order.
TEST(RaceMessageQueueTest, AReversedBurstRunsOldestFirstKeepingEachPacketsOrder) {
    constexpr int32_t kSequences = 3000;
    RaceMessageQueue queue(16, 2 * kSequences + 1);
    for (int32_t sequence = kSequences - 1; sequence >= 0; --sequence) {
        queue.Add(Message(static_cast<uint8_t>(sequence % 128), sequence));
        queue.Add(Message(static_cast<uint8_t>(128 + sequence % 128), sequence));
    }
    queue.Add(Message(255, -1));
    const auto& pass = queue.TakeSorted();
    ASSERT_EQ(pass.size(), static_cast<std::size_t>(2 * kSequences + 1));
    for (int32_t sequence = 0; sequence < kSequences; ++sequence) {
        const auto first = static_cast<std::size_t>(2 * sequence);
        ASSERT_EQ(pass[first]->Header()->sequence, static_cast<uint32_t>(sequence));
        EXPECT_EQ(Ids({pass[first], pass[first + 1]}),
                  (std::vector<uint8_t>{static_cast<uint8_t>(sequence % 128), static_cast<uint8_t>(128 + sequence % 128)}));
    }
    EXPECT_EQ(pass.back()->Header(), nullptr);
    queue.EndPass();
}

// The inbox holds at most its limit of messages between two passes: what comes past it is
// dropped and counted, and the main thread hears of the count once.
TEST(RaceMessageQueueTest, AnInboxPastItsLimitDropsTheRestAndReportsTheCountOnce) {
    RaceMessageQueue queue(4, 8);
    for (int32_t i = 0; i < 12; ++i) queue.Add(Message(static_cast<uint8_t>(i), i));
    EXPECT_EQ(queue.Waiting(), 8u);
    EXPECT_EQ(Ids(queue.TakeSorted()), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    queue.EndPass();
    EXPECT_EQ(queue.TakeDropped(), 4u);
    EXPECT_EQ(queue.TakeDropped(), 0u);
    for (int32_t i = 0; i < 8; ++i) queue.Add(Message(static_cast<uint8_t>(i), i));
    EXPECT_EQ(queue.TakeSorted().size(), 8u) << "the limit holds again after a pass";
    queue.EndPass();
    EXPECT_EQ(queue.TakeDropped(), 0u);
}

TEST(RaceMessageQueueTest, FourThreadsAppendingDuringPassesHaveEachMessageRunOnce) {
    constexpr int32_t kThreads = 4;
    constexpr int32_t kPerThread = 2000;
    // Room for every message at once: the producers may run ahead of the passes.
    RaceMessageQueue queue(256, kThreads * kPerThread);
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
    EXPECT_EQ(queue.TakeDropped(), 0u);
}

}  // namespace
}  // namespace QZSimulation

/*
 * Exercises SessionInfo from several threads at once, first handing out local sequence numbers and
 * then building headers while received packets move the history window. Both tests compute the
 * exact expected values, so a lost update or a mixed pair of fields shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace Quarn::Core::UDP;

namespace {

TEST(SessionInfo, SequencesStartAtOneAndStayUniqueAcrossThreads) {
    SessionInfo session(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00001"), 1, 0);
    EXPECT_EQ(session.GetAndIncrementLocalSequence(), 1u);
    EXPECT_EQ(session.localSequenceNumber.load(), 1u);

    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::vector<uint32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    // Each thread appends to its own vector, already allocated in taken, so the session is the
    // only thing they contend for.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) taken[static_cast<std::size_t>(t)].push_back(session.GetAndIncrementLocalSequence());
        });
    for (auto& th : threads) th.join();

    std::vector<uint32_t> all;
    for (const auto& part : taken) all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    // Sequence 1 went to the single call above, so the 8000 concurrent takes must sort to exactly
    // 2 to 8001; a duplicate or gap breaks the match.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i + 2) << i;
}

// Headers built on one thread while another takes in the peer's packets: every header pairs
// the newest sequence received with that same moment's history bits. The peer's packets are
// every sequence not divisible by 3, so the history says which sequence it belongs to.
TEST(SessionInfo, HeadersPairTheNewestSequenceWithItsOwnHistoryWhileTheWindowMoves) {
    SessionInfo session(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00001"), 1, 0);
    const auto historyOf = [](uint32_t newest) {
        uint32_t bits = 0;
        // Bit number back stands for sequence newest - back. For newest 5, sequences 5, 4, 2 and 1
        // set bits 0, 1, 3 and 4, giving 0b11011. Stopping at newest keeps sequence 0 out and
        // yields 0 before the first packet.
        for (uint32_t back = 0; back < 32 && back < newest; ++back)
            if ((newest - back) % 3 != 0) bits |= 1u << back;
        return bits;
    };
    constexpr uint32_t kLast = 300000;
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        for (uint32_t sequence = 1; sequence <= kLast; ++sequence)
            if (sequence % 3 != 0) session.TrackReceive(0, session_test::Header(sequence));
        done = true;
    });
    int64_t torn = 0, built = 0;
    auto tick = std::make_shared<session_test::Tick>();
    while (!done) {
        session.CreateHeaderFor(*tick);
        const auto& header = *tick->Header();
        torn += header.ackHistory != historyOf(header.ackSequence) ? 1 : 0;
        ++built;
    }
    receiver.join();
    EXPECT_EQ(torn, 0) << "of " << built << " headers";
    session.CreateHeaderFor(*tick);
    // 300000 is divisible by 3 and was skipped, so the newest received is 299999.
    EXPECT_EQ(tick->Header()->ackSequence, kLast - 1);
    EXPECT_EQ(tick->Header()->ackHistory, historyOf(kLast - 1));
}

}  // namespace

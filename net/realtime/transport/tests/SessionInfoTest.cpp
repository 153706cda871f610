#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "net/realtime/transport/SessionInfo.h"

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
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) taken[static_cast<std::size_t>(t)].push_back(session.GetAndIncrementLocalSequence());
        });
    for (auto& th : threads) th.join();

    std::vector<uint32_t> all;
    for (const auto& part : taken) all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i + 2) << i;
}

}  // namespace

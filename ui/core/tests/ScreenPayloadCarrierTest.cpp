// The handles the UI events carry their payloads in: a screen's opening request routed again and
// again allocates nothing once made, each value lives exactly as long as its last handle, and a
// kept block carries only the value it was made with.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/AllocationCounter.h"
#include "foundation/SharedParameter.h"
#include "ui/core/ScreenPayloads.h"

namespace pitlune {
namespace {

class StoreRecord : public QuarnScreenData {
public:
    int32_t section = 0;
};

// Counts its living copies.
struct Counted {
    explicit Counted(std::atomic<int>& living, std::string name) : living(living), name(std::move(name)) { ++living; }
    Counted(const Counted& other) : living(other.living), name(other.name) { ++living; }
    ~Counted() { --living; }
    std::atomic<int>& living;
    std::string name;
};

TEST(ScreenPayloadCarrierTest, AnOpeningRequestRoutedAgainAllocatesNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const auto record = std::make_shared<StoreRecord>();
    record->section = 3;
    // The first request makes the blocks the later ones reuse.
    { const EventParameter first(EventPayloadGoToScreen(ScreenNames::StoreScreen, ScreenPayload(record))); }

    int32_t sections = 0;
    const long long before = base::testing::AllocationCount();
    for (int i = 0; i < 8; ++i) {
        // As the navigation routes it: the request in a parameter, copied by a loading request.
        const EventParameter request(EventPayloadGoToScreen(ScreenNames::StoreScreen, ScreenPayload(record)));
        const EventParameter kept = request;
        const auto* move = std::any_cast<EventPayloadGoToScreen>(&kept);
        ASSERT_NE(move, nullptr);
        const auto read = PayloadRecord<StoreRecord>(move->Payload());
        ASSERT_NE(read, nullptr);
        sections += read->section;
    }
    EXPECT_EQ(base::testing::AllocationCount() - before, 0);
    EXPECT_EQ(sections, 24);
}

TEST(ScreenPayloadCarrierTest, AValueLivesUntilItsLastHandleAndAKeptBlockCarriesOnlyItsNewValue) {
    std::atomic<int> living{0};
    {
        auto first = SharedParameter<Counted>::Make(living, "first");
        EventParameter parameter(first);
        const EventParameter copy = parameter;
        EXPECT_EQ(living.load(), 1) << "copies share the one value";
        first = SharedParameter<Counted>::Make(living, "replaced");
        EXPECT_EQ(living.load(), 2);
        parameter.reset();
        EXPECT_EQ(living.load(), 2) << "the copied parameter still holds the first value";
        const auto* held = std::any_cast<SharedParameter<Counted>>(&copy);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ((*held)->name, "first");
    }
    EXPECT_EQ(living.load(), 0);

    // The blocks just given back are taken again: each new value reads as itself.
    std::vector<SharedParameter<Counted>> again;
    for (int i = 0; i < 4; ++i) again.push_back(SharedParameter<Counted>::Make(living, "again " + std::to_string(i)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again[static_cast<size_t>(i)]->name, "again " + std::to_string(i));
    EXPECT_FALSE(again[0].SameAs(again[1]));
    SharedParameter<Counted> moved = std::move(again[0]);
    EXPECT_FALSE(again[0]);
    EXPECT_EQ(moved->name, "again 0");
    again.clear();
    EXPECT_EQ(living.load(), 1);
}

// Payloads are copied and dropped on other threads too (a loading request's, a router's queue).
TEST(ScreenPayloadCarrierTest, HandlesCopiedAndDroppedOnSeveralThreadsDestroyEachValueOnce) {
    std::atomic<int> living{0};
    std::vector<SharedParameter<Counted>> values;
    for (int i = 0; i < 16; ++i) values.push_back(SharedParameter<Counted>::Make(living, std::to_string(i)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&values, &living, t] {
            for (int round = 0; round < 2000; ++round) {
                const EventParameter copy(values[static_cast<size_t>((round + t) % 16)]);
                const EventParameter second = copy;
                // Fresh values through the kept blocks, made and dropped here.
                const auto fresh = SharedParameter<Counted>::Make(living, "fresh");
                (void)second;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(living.load(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(values[static_cast<size_t>(i)]->name, std::to_string(i));
    values.clear();
    EXPECT_EQ(living.load(), 0);
}

}  // namespace
}  // namespace pitlune

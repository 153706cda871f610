/*
 * Checks where a ring buffer places its values, how it counts inserts and what a resize keeps,
 * then the averages of the buffers the factory makes. The ring tests reach protected state through
 * a subclass and compare the slots as text, one character a slot, from tables of cases. The
 * averaging tests look at returned averages, concrete types and exceptions, and the last one runs
 * writers against a reader.
 */
#include "base/AutoAverageCircularBuffer.h"
#include "base/CircularBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Quarn::DataStructures;

namespace {

// Opens the ring's protected state to the tests.
template <typename T>
class Ring : public CircularBuffer<T> {
public:
    using CircularBuffer<T>::CircularBuffer;
    // Returns a copy, so later inserts do not alter it. The base class depends on T, so its
    // members are found only through this->.
    std::vector<T> Slots() const { return this->Buffer(); }
    int32_t Inserts() const { return this->TotalInserts(); }
    int32_t Capacity() const { return this->BufferSize(); }
};

void Fill(Ring<char>& ring, const std::string& values) {
    for (char c : values) ring.Insert(c);
}

// Relies on unwritten slots holding the zero character; test values must therefore be neither zero
// nor '.'.
std::string SlotText(const Ring<char>& ring) {
    std::string text;
    for (char c : ring.Slots()) text.push_back(c == 0 ? '.' : c);
    return text;
}

TEST(CircularBuffer, InsertsFollowTheSlotRule) {
    struct Case {
        int32_t capacity;
        std::string inserts;
        std::string slots;  // '.' is a slot never written
        int32_t total;
    };
    // Counting from 1, insert n lands in slot n modulo the capacity, so slot 0 is filled last:
    // with capacity 5, "e" is the fifth and goes to slot 0, "f" to slot 1.
    const Case cases[] = {
        {5, "abc", ".abc.", 3},
        {5, "abcdefg", "efgcd", 7},
        {5, "abcdefgh", "efghd", 8},  // the eighth overwrites c, the oldest
        {1, "xyz", "z", 3},
    };
    for (const auto& c : cases) {
        Ring<char> ring(c.capacity);
        Fill(ring, c.inserts);
        EXPECT_EQ(SlotText(ring), c.slots) << c.inserts;
        EXPECT_EQ(ring.Inserts(), c.total) << c.inserts;
    }
}

TEST(CircularBuffer, ResizeKeepsTheNewestValuesInSlotOrder) {
    struct Case {
        int32_t capacity;
        std::string inserts;
        int32_t newCapacity;
        std::string slots;
        int32_t total;
        std::string afterOneMore;  // slots after inserting 'z'
    };
    // A changed capacity renumbers the kept values from 1 and the total becomes their count.
    // Shrinking "abcdefg" from 5 to 3 keeps e, f and g as numbers 1 to 3, in slots 1, 2 and 0; the
    // next insert is number 4 and replaces e in slot 1. An unchanged capacity leaves the total at
    // 7.
    const Case cases[] = {
        {5, "abcdefg", 3, "gef", 3, "gzf"},
        {10, "abc", 5, ".abc.", 3, ".abcz"},
        {5, "abc", 8, ".abc....", 3, ".abcz..."},
        // Growing after values were overwritten keeps the five held; the new slots stay empty.
        {5, "abcdefg", 7, ".cdefg.", 5, ".cdefgz"},
        {5, "abcdefg", 5, "efgcd", 7, "efgzd"},
        {4, "", 2, "..", 0, ".z"},
    };
    for (const auto& c : cases) {
        Ring<char> ring(c.capacity);
        Fill(ring, c.inserts);
        ring.Resize(c.newCapacity);
        EXPECT_EQ(SlotText(ring), c.slots) << c.inserts << " to " << c.newCapacity;
        EXPECT_EQ(ring.Inserts(), c.total) << c.inserts << " to " << c.newCapacity;
        // One more insert shows that the write position is right too, which the slots alone cannot
        // prove.
        ring.Insert('z');
        EXPECT_EQ(SlotText(ring), c.afterOneMore) << c.inserts << " to " << c.newCapacity;
    }
}

TEST(CircularBuffer, CapacityBelowOneIsRefusedAndChangesNothing) {
    for (int32_t bad : {0, -3}) {
        Ring<char> ring(5);
        // Seven inserts into five slots wrap the ring, so a resize that rearranged anything before
        // refusing would show in the slots or the total.
        Fill(ring, "abcdefg");
        try {
            ring.Resize(bad);
            FAIL() << bad;
        } catch (const base::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Cannot resize circular buffer to <= 0");
        }
        EXPECT_EQ(SlotText(ring), "efgcd");
        EXPECT_EQ(ring.Inserts(), 7);
        EXPECT_EQ(ring.Capacity(), 5);
        // Braces matter: with parentheses this statement would declare a variable named bad
        // instead of passing it to the constructor.
        EXPECT_THROW(Ring<char>{bad}, base::ArgumentException);
    }
}

TEST(AutoAverageCircularBuffer, AverageFollowsTheValuesHeld) {
    auto buffer = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<int64_t>(3);
    // An empty buffer averages to 0.
    EXPECT_EQ(buffer->GetAverage(), 0.0);
    std::vector<double> averages;
    for (int64_t v : {2, 4, 6, 8, 10}) {
        buffer->Insert(v);
        averages.push_back(buffer->GetAverage());
    }
    // From the fourth insert on the oldest value leaves: (4 + 6 + 8) / 3 = 6, then (6 + 8 + 10) /
    // 3 = 8.
    EXPECT_EQ(averages, (std::vector<double>{2, 3, 4, 6, 8}));

    buffer->Resize(2);  // keeps 8 and 10
    EXPECT_EQ(buffer->GetAverage(), 9.0);
    buffer->Insert(12);
    EXPECT_EQ(buffer->GetAverage(), 11.0);

    // Growing after overwrites averages over the values kept, not over empty slots.
    buffer->Resize(6);
    EXPECT_EQ(buffer->GetAverage(), 11.0);
}

// The expected averages are exact in binary, so they can be compared with ==. An integer division
// would give 1 for the first pair instead of 1.5.
TEST(AutoAverageCircularBuffer, EveryKindKeepsTheFraction) {
    auto ints = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<int32_t>(4);
    ints->Insert(1);
    ints->Insert(2);
    EXPECT_EQ(ints->GetAverage(), 1.5);
    auto floats = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<float>(4);
    floats->Insert(0.5f);
    floats->Insert(0.25f);
    EXPECT_EQ(floats->GetAverage(), 0.375);
    auto doubles = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<double>(4);
    doubles->Insert(-1.0);
    doubles->Insert(2.0);
    EXPECT_EQ(doubles->GetAverage(), 0.5);
    // The casts check that the factory picks the concrete class by element type.
    EXPECT_NE(dynamic_cast<AutoAverageCircularBufferInt*>(ints.get()), nullptr);
    EXPECT_NE(dynamic_cast<AutoAverageCircularBufferFloat*>(floats.get()), nullptr);
    EXPECT_NE(dynamic_cast<AutoAverageCircularBufferDouble*>(doubles.get()), nullptr);
}

TEST(AutoAverageCircularBuffer, RefusedResizesAndElementTypesChangeNothing) {
    auto buffer = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<int32_t>(3);
    buffer->Resize(5);  // empty: the average stays 0
    EXPECT_EQ(buffer->GetAverage(), 0.0);
    for (int32_t v : {6, 8, 10}) buffer->Insert(v);
    try {
        buffer->Resize(0);
        FAIL();
    } catch (const base::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Cannot resize circular buffer to <= 0");
    }
    EXPECT_EQ(buffer->GetAverage(), 8.0);
    // (6 + 8 + 10 + 12) / 4 = 9; had the capacity fallen back to 3, the 6 would have left and the
    // average would be 10.
    buffer->Insert(12);  // capacity still 5: nothing leaves
    EXPECT_EQ(buffer->GetAverage(), 9.0);

    try {
        // An unsupported element type compiles and is refused only at run time, with the
        // exception's default message.
        AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<int16_t>(3);
        FAIL();
    } catch (const base::NotImplementedException& e) {
        EXPECT_STREQ(e.what(), base::NotImplementedException().what());
    }
}

TEST(AutoAverageCircularBuffer, ReadersSeeAnAverageOfWholeInsertSequences) {
    // Every writer inserts the same value, so any consistent state averages to exactly it.
    auto buffer = AutoAverageCircularBufferFactory::GetAutoAverageCircularBuffer<int64_t>(16);
    // Filled before the threads start, so the reader never meets an empty buffer and its average
    // of 0.
    for (int i = 0; i < 16; ++i) buffer->Insert(7);
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                buffer->Insert(7);
                // Runs at i = 0, 500, 1000 and 1500, giving capacities 8, 12, 16 and 20, so the
                // ring both shrinks and grows under the reader.
                if (i % 500 == 0) buffer->Resize(8 + i % 16);
            }
        });
    // A sum and a count taken from different moments, such as nine sevens over eight values, would
    // not give exactly 7.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(buffer->GetAverage(), 7.0);
    // The threads use the buffer by reference, so they must end before it goes out of scope.
    for (auto& w : writers) w.join();
}

}  // namespace

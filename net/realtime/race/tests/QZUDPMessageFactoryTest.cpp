/*
 * Feeds raw type numbers and payloads to the message factory and checks the returned message
 * together with the log. A refused payload gives null and one line: at information level for an
 * unknown number, at error level for a known type without a decoder or with too little data. A new
 * LogCapture surrounds each attempt whose log is checked, so that line counts do not add up
 * between attempts.
 */
#include <gtest/gtest.h>

#include "net/realtime/race/DebugSetBotStatBuff.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/tests/TestSupport.h"

#include <string>
#include <vector>

using namespace QZSimulation;
using namespace QZSimulation::Messages;
using namespace pitlune::testing;

namespace {

TEST(QZUDPMessageFactory, NumbersOutsideTheEnumerationLogOneInformationLine) {
    for (int32_t type : {0, 22, 63, 200, -1, 1000}) {
        LogCapture log;
        // Eight payload bytes are supplied so that the number alone, not a lack of data, causes
        // the refusal.
        EXPECT_EQ(Decode(type, Bytes(8, 1)), nullptr) << type;
        ASSERT_EQ(log.entries.size(), 1u) << type;
        EXPECT_EQ(log.entries[0].level, HDebugLevel::Information);
        EXPECT_EQ(log.entries[0].text, "Ignoring undefined message type " + std::to_string(type));
    }
}

TEST(QZUDPMessageFactory, DefinedTypesWithoutDecoderLogOneError) {
    for (int32_t type : {10, 52, 92, 99, 101}) {
        LogCapture log;
        EXPECT_EQ(Decode(type, Bytes{}), nullptr) << type;
        ASSERT_EQ(log.entries.size(), 1u) << type;
        EXPECT_EQ(log.entries[0].level, HDebugLevel::Error);
        // The text is the same as for unknown numbers, so only the level tells the two cases
        // apart.
        EXPECT_EQ(log.entries[0].text, "Ignoring undefined message type " + std::to_string(type));
    }
}

TEST(QZUDPMessageFactory, DecodesTheBotStatBuffAndEmptyMessagesFromNothing) {
    auto buff = std::dynamic_pointer_cast<DebugSetBotStatBuff>(Decode(96, Bytes{3}));
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->BotStatBuff, 3);
    for (int32_t type : {1, 8, 9, 11, 20, 55, 91, 95, 100}) {
        LogCapture log;
        auto message = Decode(type, Bytes{});
        ASSERT_NE(message, nullptr) << type;
        EXPECT_EQ(message->GetMessagePayloadType(), type);
        EXPECT_TRUE(log.entries.empty()) << type;
    }
}

TEST(QZUDPMessageFactory, ACarMaskBeyondThePayloadIsOneErrorNotAnOverrun) {
    // Race time, a mask of cars 0..3, and the records of only two cars.
    Bytes payload = {0, 0, 0x80, 0x3F, 0x0F, 0, 0, 0};
    // Race time and mask take 8 bytes and two records of 20 bytes make 48, while the four set bits
    // of 0x0F ask for 8 + 4 * 20 = 88.
    payload.resize(8 + 2 * 20, 0);
    LogCapture log;
    EXPECT_EQ(Decode(57, payload), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, HDebugLevel::Error);
    EXPECT_EQ(log.entries[0].text.rfind("Deserialization failed for 57: ", 0), 0u) << log.entries[0].text;
    EXPECT_NE(log.entries[0].text.find("4 records"), std::string::npos) << log.entries[0].text;
}

TEST(QZUDPMessageFactory, ACountBeyondThePayloadIsOneError) {
    // 255 boost entries announced, one present.
    Bytes payload = {255};
    // One entry takes 17 bytes, so 255 of them would need 1 + 255 * 17 = 4336 bytes; this payload
    // has 18.
    payload.resize(1 + 17, 0);
    LogCapture log;
    EXPECT_EQ(Decode(17, payload), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text.rfind("Deserialization failed for 17: ", 0), 0u);
}

// Every decodable type, given every prefix of a valid payload that is too short, and every
// defined type given arbitrary short garbage, yields no message and exactly one log line:
// never an exception, never a read past the datagram.
TEST(QZUDPMessageFactory, NeverThrowsOnTruncatedOrGarbagePayloads) {
    // Pairs of type number and exact payload length. A zero-filled payload of that length must
    // decode first, which shows the length is enough before each shorter cut is tried. A type
    // whose size changes needs its new size here.
    const std::vector<std::pair<int32_t, int32_t>> fixedSizes = {
        {2, 10}, {3, 1}, {4, 4}, {5, 4}, {6, 18}, {7, 4}, {12, 2}, {13, 1}, {14, 17}, {15, 40}, {16, 65},
        {19, 1}, {21, 5}, {51, 3}, {54, 1}, {58, 5}, {59, 2}, {60, 6}, {61, 18}, {90, 1}, {93, 5}, {94, 6},
        {96, 1}, {97, 1}, {98, 1}, {102, 2}, {103, 5}, {104, 5}, {105, 2}};
    for (const auto& [type, size] : fixedSizes) {
        const Bytes full(static_cast<std::size_t>(size), 0);
        ASSERT_NE(Decode(type, full), nullptr) << type;
        for (int32_t cut = 0; cut < size; ++cut) {
            LogCapture log;
            EXPECT_EQ(Decode(type, Bytes(full.begin(), full.begin() + cut)), nullptr) << type << " cut to " << cut;
            EXPECT_EQ(log.entries.size(), 1u) << type << " cut to " << cut;
        }
    }
    uint32_t seed = 12345;
    for (const auto& info : k_allMessageTypes) {
        for (int trial = 0; trial < 200; ++trial) {
            Bytes garbage(static_cast<std::size_t>(trial % 40));
            // The fixed seed gives the same bytes on each run, and the sequence carries on from
            // type to type. The top byte is used because the low bits of a generator modulo 2^32
            // repeat after short periods.
            for (uint8_t& b : garbage) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
            LogCapture log;
            EXPECT_NO_THROW((void)Decode(static_cast<int32_t>(info.type), garbage)) << info.name;
            // Random bytes can happen to form a valid message, which need not log anything, so the
            // bound is at most one line.
            EXPECT_LE(log.entries.size(), 1u) << info.name;
        }
    }
}

TEST(QZUDPMessageFactory, ReportsItsProtocolVersion) {
    EXPECT_EQ(QZUDPMessageFactory::GetProtocolVersion(), 6);
    EXPECT_EQ(QZUDPMessageFactory::c_ProtocolVersion, 6);
}

}  // namespace

// The member tables of the fixed-layout race messages: the bytes of forms the example
// encodings do not show (arrays, floats through the in-process writer), and a payload cut short.

#include <gtest/gtest.h>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/QualifyingSendOut.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "net/realtime/race/tests/TestSupport.h"

#include <array>
#include <cstdint>
#include <stdexcept>

using namespace QZSimulation::Messages;
using pitlune::WeatherType;
using pitlune::testing::Bytes;
using pitlune::testing::Encode;
using pitlune::testing::RoundTrip;

namespace {

TEST(WireMembers, ArraysGoOutElementByElementAfterTheTimeAndBeforeTheNonce) {
    const std::array<WeatherType, 3> forecast{WeatherType::Sunny, WeatherType::LightRain, WeatherType::HeavyRain};
    const std::array<uint8_t, 3> temperatures{21, 18, 255};
    const std::array<int16_t, 3> intervals{60, -2, 0x0102};
    WeatherUpdate update(2.0f, forecast, temperatures, intervals);
    update.Nonce = 0xABCD;
    const Bytes expected{0x00, 0x00, 0x00, 0x40,  // time 2.0
                         0x01, 0x04, 0x05,        // forecast
                         21,   18,   255,         // temperatures
                         0x3C, 0x00, 0xFE, 0xFF, 0x02, 0x01,  // intervals
                         0xCD, 0xAB};                          // nonce
    EXPECT_EQ(Encode(update), expected);
    EXPECT_EQ(update.GetMessageSizeBytes(), 24) << "the declared size stays the protocol's";

    auto back = RoundTrip(update);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Forecast, update.Forecast);
    EXPECT_EQ(back->TemperatureForecast, update.TemperatureForecast);
    EXPECT_EQ(back->WeatherTimeIntervals, update.WeatherTimeIntervals);
    EXPECT_EQ(back->Nonce, 0xABCD);
}

TEST(WireMembers, TheInProcessWriterWritesTheSameBytes) {
    const QualifyingSendOut sendOut(3, 2, -0.0f, 0.75f);
    const DebugSetPowerUnitBattery battery(7, 0.4f);
    for (const Quarn::Core::UDP::UDPMessageBase* message :
         std::initializer_list<const Quarn::Core::UDP::UDPMessageBase*>{&sendOut, &battery}) {
        Bytes buffer(64);
        Quarn::Core::UDP::AndroidByteWriter writer(buffer);
        message->Serialize(writer);
        buffer.resize(static_cast<std::size_t>(writer.Count()));
        EXPECT_EQ(buffer, Encode(*message));
        EXPECT_EQ(static_cast<int32_t>(buffer.size()), message->GetMessageSizeBytes());
    }
    EXPECT_EQ(Encode(sendOut), (Bytes{0x03, 0x02, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0x3F}));
}

TEST(WireMembers, APayloadCutShortFailsTheRead) {
    const Bytes whole = Encode(QualifyingSendOut(3, 2, 0.25f, 0.75f));
    const Bytes cut(whole.begin(), whole.end() - 1);
    Quarn::Core::UDP::ByteArrayReader reader(cut);
    EXPECT_ANY_THROW(QualifyingSendOut{reader});
}

}  // namespace

/*
 * Checks the byte forms of the fast, slow and initial race ticks, and the copies of a fast tick
 * that adjust it or merge a prediction into it. One car's record goes straight through
 * CarTickFastWire by way of RecordBytes and ReadRecord, while whole ticks go through Encode and
 * then Decode, which picks the class from the payload type. Cars are named on the wire by a bit
 * mask and not by an index in each record, so the tests watch closely that mask, record order and
 * record count agree. The copying tests depend on ticks holding their records through a shared
 * pointer: a change made through one tick shows in the other.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/race/tests/TestSupport.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/SessionInfo.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace QZSimulation;
using namespace QZSimulation::Messages;
using namespace pitlune::testing;
using KilnEngineNetStandard::HVector2;

namespace {

// The buffer is exactly one record long, so the writer's count shows that the record fills its
// fixed width. The check is an EXPECT because ASSERT returns without a value and cannot be used in
// a function that returns one.
Bytes RecordBytes(const CarTickFast& record) {
    Bytes buffer(CarTickFastWire::k_sizeInBytes);
    pitlune::ByteWriter writer(buffer);
    CarTickFastWire::Write(writer, record);
    EXPECT_EQ(writer.Count(), CarTickFastWire::k_sizeInBytes);
    return buffer;
}

// Starts from a default record, so a field the wire does not carry comes back as its default and
// not as what the sender had.
CarTickFast ReadRecord(const Bytes& bytes) {
    Quarn::Core::UDP::ByteArrayReader reader(bytes);
    CarTickFast record;
    CarTickFastWire::Read(reader, record);
    return record;
}

// Builds one record per index, in the order given and without dropping duplicates, so a test can
// also ask for lists that must not go out. Position and yaw derive from the index, which tells
// records apart: index 3 gives X 15, Y -9 and yaw about 0.3.
std::shared_ptr<RaceTickFast::Records> Records(std::vector<uint8_t> indices) {
    auto records = std::make_shared<RaceTickFast::Records>();
    for (uint8_t index : indices) {
        CarTickFast record;
        record.index = index;
        record.WorldPosX = 5.0f * index;
        record.WorldPosY = -3.0f * index;
        record.Yaw = 0.1f * index;
        records->push_back(record);
    }
    return records;
}

TEST(CarTickFast, QuantisedFieldsAtTheirLimits) {
    struct Case {
        const char* what;
        float value;
        std::size_t offset;  // of the low byte
        int32_t width;
        uint32_t stored;
        float decoded;
    };
    // The stored step is (value + half range) / range * steps, truncated. Yaw 0 gives 127.5,
    // stored as 127 and read back slightly negative. X 1000.1 gives step 65538, whose low 16 bits
    // are 2, so a car just past one edge of the range reads back at the other. Yaw is brought
    // within one turn first: 4 becomes -2.283, which is step 34.8 and is stored as 34.
    const Case cases[] = {
        {"yaw pi", 3.14159274f, 0, 1, 255, 3.14159274f},
        {"yaw -pi", -3.14159274f, 0, 1, 0, -3.14159274f},
        {"yaw 0", 0.0f, 0, 1, 127, -0.0123199f},
        {"yaw 4 wraps to 4 - 2pi", 4.0f, 0, 1, 34, -2.3038347f},
        {"yaw -7 wraps to -7 + 2pi", -7.0f, 0, 1, 98, -0.7268782f},
        {"x 0", 0.0f, 4, 2, 32767, -0.0152587f},
        {"x 1000", 1000.0f, 4, 2, 65535, 1000.0f},
        {"x -1000", -1000.0f, 4, 2, 0, -1000.0f},
        {"x 1000.1 wraps", 1000.1f, 4, 2, 2, -999.93896f},
        {"vx 500", 500.0f, 8, 2, 65535, 500.0f},
        {"vx -500", -500.0f, 8, 2, 0, -500.0f},
        {"vx 0", 0.0f, 8, 2, 32767, -0.00762939f},
    };
    for (const Case& c : cases) {
        CarTickFast record;
        // The offset also selects the field under test; the other fields keep their defaults.
        if (c.offset == 0) record.Yaw = c.value;
        if (c.offset == 4) record.WorldPosX = c.value;
        if (c.offset == 8) record.VelocityX = c.value;
        const Bytes bytes = RecordBytes(record);
        // Two-byte values go out low byte first.
        const uint32_t stored = c.width == 1 ? bytes[c.offset] : (bytes[c.offset] | (bytes[c.offset + 1] << 8));
        EXPECT_EQ(stored, c.stored) << c.what;
        const CarTickFast back = ReadRecord(bytes);
        const float decoded = c.offset == 0 ? back.Yaw : c.offset == 4 ? back.WorldPosX : back.VelocityX;
        // The tolerance is far below one step of any of the three fields (about 0.03 for X), so a
        // result that is off by one step fails.
        EXPECT_NEAR(decoded, c.decoded, 1e-4f) << c.what;
    }
}

TEST(CarTickFast, NonFiniteYawsEncodeWithoutHanging) {
    // Wrapping by taking off one turn at a time would never end on these values: infinity stays
    // infinity, and 3.0e38 is so large that subtracting a turn leaves the float unchanged. The
    // stored byte is not pinned; only the decoded angle has to lie within half a turn either way,
    // with a little room for rounding.
    for (float yaw : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN(), 3.0e38f}) {
        CarTickFast record;
        record.Yaw = yaw;
        const CarTickFast back = ReadRecord(RecordBytes(record));
        EXPECT_TRUE(back.Yaw >= -3.15f && back.Yaw <= 3.15f) << yaw;
    }
}

TEST(CarTickFast, DiscreteStateInItsBitFields) {
    // Nearly every field gets a value that differs from its neighbours', so a part put into the
    // wrong bits changes the expected bytes below.
    CarTickFast record;
    record.TyreCondition = 100;
    record.Skidding = true;
    record.NextSpan = -2;
    record.ElapsedSectors = 200;
    record.CurrentTyres = pitlune::ETyreType::Medium;
    record.NextTyres = pitlune::ETyreType::Wet;
    record.DrivingStyle = pitlune::EDrivingStyle::Attack;
    record.PitState = pitlune::EPitState::Repairing;
    record.ComponentBreakdown = true;
    record.FinishedRace = false;
    record.RetiredState = pitlune::ERetiredState::RemovedFromTrack;
    record.IsStartOfRaceBonusActive = true;
    record.DuelRole = EDuelRole::Defender;
    record.DuelLastOutcome = EDuelOutcome::Error;
    record.RaceRank = 17;
    record.PitProgress = 0xBEEF;
    record.DrsState = pitlune::ServerCarDrsState::Active;
    record.Braking = true;

    const Bytes bytes = RecordBytes(record);
    EXPECT_EQ(bytes[1], 228);                               // 100 with the skid bit
    // NextSpan is signed: -2 is 0xFFFE in 16 bits, low byte first.
    EXPECT_EQ(bytes[2], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[12], 200);
    // Three enums share this byte at bits 0-2, 3-5 and 6-7: 4 + 24 + 192 = 220.
    EXPECT_EQ(bytes[13], 4 | (3 << 3) | (3 << 6));          // tyres, next tyres, style
    // 3 in bits 0-1, the breakdown flag in bit 2, FinishedRace in bit 3 and clear here, 2 in bits
    // 4-5, and the bonus flag in bit 7: 3 + 4 + 32 + 128 = 167.
    EXPECT_EQ(bytes[14], 3 | 4 | (2 << 4) | 0x80);          // pit, breakdown, retired, bonus
    EXPECT_EQ(bytes[15], 2 | (4 << 2));                     // duel role, outcome
    EXPECT_EQ(bytes[16], 17);
    EXPECT_EQ(bytes[17], 0xEF);
    EXPECT_EQ(bytes[18], 0xBE);
    EXPECT_EQ(bytes[19], 3);

    CarTickFast back = ReadRecord(bytes);
    EXPECT_FALSE(back.Braking);  // not carried
    back.Braking = true;
    // Yaw, position and velocity are quantised, so even 0 does not come back exactly (yaw 0 reads
    // as about -0.012). They are levelled here so that the comparison of whole records covers the
    // discrete fields alone.
    back.Yaw = record.Yaw = 0.0f;
    back.WorldPosX = record.WorldPosX;
    back.WorldPosY = record.WorldPosY;
    back.VelocityX = record.VelocityX;
    back.VelocityY = record.VelocityY;
    EXPECT_EQ(back, record);
}

TEST(CarTickFast, ValuesTooLargeForTheirBitsFailTheRecord) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*spoil)(CarTickFast&);
        const char* error;
    };
    const Case cases[] = {
        {"tyres", [](CarTickFast& r) { r.CurrentTyres = static_cast<pitlune::ETyreType>(8); }, "Can't fit 8 into 3 bits"},
        {"next tyres", [](CarTickFast& r) { r.NextTyres = static_cast<pitlune::ETyreType>(255); }, "Can't fit 255 into 3 bits"},
        {"style", [](CarTickFast& r) { r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(4); }, "Can't fit 4 into 2 bits"},
        {"pit state", [](CarTickFast& r) { r.PitState = static_cast<pitlune::EPitState>(4); }, "Can't fit 4 into 2 bits"},
        {"retired", [](CarTickFast& r) { r.RetiredState = static_cast<pitlune::ERetiredState>(7); }, "Can't fit 7 into 2 bits"},
        {"duel role", [](CarTickFast& r) { r.DuelRole = static_cast<EDuelRole>(-2); }, "Can't fit -2 into 2 bits"},
        {"duel", [](CarTickFast& r) { r.DuelLastOutcome = static_cast<EDuelOutcome>(9); }, "Can't fit 9 into 3 bits"},
        {"drs", [](CarTickFast& r) { r.DrsState = static_cast<pitlune::ServerCarDrsState>(-1); }, "Can't fit -1 into 3 bits"},
        {"style and drs: the first in wire order",
         [](CarTickFast& r) {
             // Style sits in byte 13 and the DRS state in byte 19, so the error has to name the
             // style's 5 and not the 8.
             r.DrivingStyle = static_cast<pitlune::EDrivingStyle>(5);
             r.DrsState = static_cast<pitlune::ServerCarDrsState>(8);
         },
         "Can't fit 5 into 2 bits"},
    };
    for (const Case& c : cases) {
        CarTickFast record;
        c.spoil(record);
        // Room for a whole record, so a failure can only come from the value and not from a full
        // buffer.
        Bytes buffer(20);
        pitlune::ByteWriter writer(buffer);
        try {
            CarTickFastWire::Write(writer, record);
            ADD_FAILURE() << c.what;
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Yaw and tyre condition come before the packed bytes, so a count of 0 shows that the
        // checks run ahead of the first write.
        EXPECT_EQ(writer.Count(), 0) << c.what;
        // The check the fast tick runs over its records before writing fails the same way.
        try {
            CarTickFastWire::Check(record);
            ADD_FAILURE() << c.what << ": the check let it through";
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(RaceTickFast, RecordsFollowTheCarMask) {
    RaceTickFast tick(Records({0, 1, 3}), 42.5f);
    // Bits 0, 1 and 3 stand for the cars. The size is 4 bytes of race time, 4 of mask and 3
    // records of 20 bytes, 68 in all.
    EXPECT_EQ(tick.carIndiciesMask, 0b1011u);
    const Bytes bytes = Encode(tick);
    ASSERT_EQ(bytes.size(), 68u);
    auto back = std::dynamic_pointer_cast<RaceTickFast>(Decode(57, bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->RaceTime, 42.5f);
    ASSERT_EQ(back->TickUpdates->size(), 3u);
    EXPECT_EQ((*back->TickUpdates)[0].index, 0);
    EXPECT_EQ((*back->TickUpdates)[1].index, 1);
    // The record has no index of its own on the wire; the reader gives the third record the third
    // set bit, which is car 3.
    EXPECT_EQ((*back->TickUpdates)[2].index, 3);
    // One step of X is 2000 / 65535, about 0.0305, and truncation can lose almost that much.
    EXPECT_NEAR((*back->TickUpdates)[2].WorldPosX, 15.0f, 0.031f);
    // Encode writes the payload without a header, and a tick without one reports sequence 0.
    EXPECT_EQ(back->Sequence(), 0u);
    EXPECT_FALSE(back->FakeTick);

    // Car 31 is the last a mask can hold.
    RaceTickFast last(Records({31}), 1.0f);
    EXPECT_EQ(last.carIndiciesMask, 0x80000000u);
    auto lastBack = std::dynamic_pointer_cast<RaceTickFast>(Decode(57, Encode(last)));
    ASSERT_NE(lastBack, nullptr);
    EXPECT_EQ((*lastBack->TickUpdates)[0].index, 31);
}

// Init takes over the pointer it is given without copying the records, and derives the mask anew:
// cars 4 and 6 give bits 4 and 6, with nothing left of car 2.
TEST(RaceTickFast, InitKeepsTheArrayAndRebuildsTheMask) {
    RaceTickFast tick(Records({2}), 1.0f);
    auto records = Records({4, 6});
    tick.Init(records, 2.0f);
    EXPECT_EQ(tick.TickUpdates, records);
    EXPECT_EQ(tick.carIndiciesMask, 0b1010000u);
    EXPECT_EQ(tick.RaceTime, 2.0f);
    EXPECT_THROW(tick.Init(nullptr, 3.0f), base::ArgumentNullException);
    EXPECT_THROW(RaceTickFast(nullptr, 0.0f), base::ArgumentNullException);
}

// A reader hands records to the set bits from the lowest up, so the list must ascend strictly and
// match the mask's bit count. {3, 1} would give car 3's data to car 1, {2, 2} sets one bit for two
// records, and 33 lands on bit 33 - 32 = 1. Construction accepts such lists; the refusal comes
// when the tick is serialised.
TEST(RaceTickFast, RecordsThatWouldDecodeAsOtherCarsCannotGoOut) {
    struct Case {
        const char* what;
        std::vector<uint8_t> indices;
    };
    const Case cases[] = {{"descending", {3, 1}}, {"twice the same car", {2, 2}}, {"index 33 shares car 1's bit", {1, 33}}};
    for (const Case& c : cases) {
        RaceTickFast tick(Records(c.indices), 1.0f);
        EXPECT_THROW(Encode(tick), base::InvalidOperationException) << c.what;
    }
    RaceTickFast stale(Records({0, 1}), 1.0f);
    stale.carIndiciesMask = 0b111;  // a mask edited by hand announces a third record
    EXPECT_THROW(Encode(stale), base::InvalidOperationException);
}

TEST(RaceTickFast, SequenceComesFromTheHeader) {
    Quarn::Core::UDP::SessionInfo session(Quarn::Core::UDP::ProtocolIds::QZ, 6,
                                          Quarn::Core::UDP::ProofOfIdentity::ServerIdFromText("SRV00001"), 1, 0);
    session.SetSecret("0f8fad5b-d9cb-469f-a165-70867728950e");
    RaceTickFast tick(Records({0}), 1.0f);
    EXPECT_EQ(tick.Sequence(), 0u);
    // One number is drawn before the header is made, so the header carries 2, which cannot be
    // mistaken for the 0 of a tick without a header.
    session.GetAndIncrementLocalSequence();
    tick.CreateHeader(session);
    EXPECT_EQ(tick.Sequence(), 2u);
    EXPECT_EQ(tick.Header()->proof, Quarn::Core::UDP::QuarnUDPProtocolHeader::Proof{});
}

TEST(RaceTickFast, AdjustedCopiesShareTheRecords) {
    RaceTickFast source(Records({0, 2}), 5.0f);
    // Adjustments match records by place in the list and not by car index: the second entry moves
    // car 2.
    const std::vector<HVector2> moves = {HVector2(1.0f, 2.0f), HVector2(-1.0f, 0.5f)};
    const std::vector<float> turns = {0.25f, -0.5f};

    // With nothing to adjust the result is still a new tick object with the same bytes.
    auto untouched = source.WithAdjustments(std::nullopt, std::nullopt);
    EXPECT_NE(untouched.get(), &source);
    EXPECT_EQ(Encode(*untouched), Encode(source));

    // The amounts are added to the shared records, so the source moves too, and a second call with
    // the same spans would move the cars again.
    auto moved = source.WithAdjustments(std::span<const HVector2>(moves), std::span<const float>(turns));
    EXPECT_EQ(moved->TickUpdates, source.TickUpdates);
    EXPECT_EQ((*source.TickUpdates)[1].WorldPosX, 9.0f);  // 10 - 1, seen through the source
    EXPECT_EQ((*source.TickUpdates)[1].WorldPosY, -5.5f);
    EXPECT_EQ((*source.TickUpdates)[0].Yaw, 0.25f);
    EXPECT_EQ(source.GetPositions()[0], HVector2(1.0f, 2.0f));
    // Exact equality works because 0.1f * 2 only doubles the float and gives exactly 0.2f.
    EXPECT_EQ(source.GetYaws()[1], 0.2f + -0.5f);

    // Three moves for two cars: a length that does not match is refused, with the parameter named.
    const std::vector<HVector2> three(3);
    try {
        (void)source.WithAdjustments(std::span<const HVector2>(three), std::nullopt);
        ADD_FAILURE();
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "positionAdjustments");
        EXPECT_NE(std::string(e.what()).find("positions length 3 did not match the number of cars in the original tick: 2"),
                  std::string::npos);
    }
    const std::vector<float> one(1);
    EXPECT_THROW((void)source.WithAdjustments(std::nullopt, std::span<const float>(one)), base::ArgumentOutOfRangeException);
    // Without records the lengths are never looked at.
    RaceTickFast empty(std::make_shared<RaceTickFast::Records>(), 1.0f);
    EXPECT_NO_THROW((void)empty.WithAdjustments(std::span<const HVector2>(three), std::span<const float>(one)));
}

// The merge takes race time, position, yaw, next span, pit progress and skidding from the
// predicted tick; index, velocity and pit state stay as received. Records pair up by place, so the
// data of cars 4 and 5 goes to cars 0 and 1.
TEST(RaceTickFast, PredictionDataComesFromTheOtherTickByPosition) {
    auto mine = Records({0, 1});
    (*mine)[0].VelocityX = 7.0f;
    (*mine)[0].PitState = pitlune::EPitState::Queueing;
    RaceTickFast received(mine, 10.0f);
    auto theirs = Records({4, 5});
    (*theirs)[0].NextSpan = 99;
    (*theirs)[0].PitProgress = 12;
    (*theirs)[0].Skidding = true;
    (*theirs)[0].VelocityX = -3.0f;
    RaceTickFast predicted(theirs, 10.5f);

    auto merged = received.WithPredictionDataFrom(predicted);
    EXPECT_EQ(merged->RaceTime, 10.5f);
    // The time belongs to each tick object, so the received tick keeps its own even though its
    // records are shared with the merged one.
    EXPECT_EQ(received.RaceTime, 10.0f);
    const CarTickFast& first = (*merged->TickUpdates)[0];
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.NextSpan, 99);
    EXPECT_EQ(first.PitProgress, 12);
    EXPECT_TRUE(first.Skidding);
    // Car 4 was built at X 5 * 4 = 20, while the received car 0 stood at 0.
    EXPECT_EQ(first.WorldPosX, 20.0f);
    EXPECT_EQ(first.VelocityX, 7.0f);
    EXPECT_EQ(first.PitState, pitlune::EPitState::Queueing);

    // Here the lists differ in length, so records cannot be paired and the merge throws.
    RaceTickFast five(Records({0, 1, 2, 3, 4}), 1.0f);
    RaceTickFast four(Records({0, 1, 2, 3}), 1.0f);
    try {
        (void)four.WithPredictionDataFrom(five);
        ADD_FAILURE();
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "TickUpdates");
        EXPECT_NE(std::string(e.what()).find("adjustment length 5 did not match TickUpdates length 4"), std::string::npos);
    }
}

TEST(RaceTickFast, ThePredictionCopyIntoAKeptTickMatchesTheNewCopyAndAFailedOneLeavesItAsItWas) {
    auto mine = Records({0, 1});
    (*mine)[1].VelocityY = 4.0f;
    RaceTickFast received(mine, 10.0f);
    auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
    header->sequence = 41;
    received.SetHeader(header);
    auto theirs = Records({4, 5});
    (*theirs)[1].NextSpan = 17;
    (*theirs)[1].Yaw = 1.25f;
    (*theirs)[1].WorldPosY = -8.5f;
    RaceTickFast predicted(theirs, 10.5f);

    const auto fresh = received.WithPredictionDataFrom(predicted);
    // The kept tick starts with another car, time and fake flag, so anything the copy fails to
    // overwrite shows up below.
    RaceTickFast kept(Records({9}), 3.0f);
    kept.FakeTick = true;
    // This is the second merge into the same shared records. It assigns values and does not add
    // them, so repeating it changes nothing.
    received.CopyWithPredictionDataFrom(predicted, kept);
    EXPECT_EQ(kept.RaceTime, fresh->RaceTime);
    EXPECT_EQ(kept.Header(), header);
    EXPECT_EQ(kept.carIndiciesMask, fresh->carIndiciesMask);
    EXPECT_FALSE(kept.FakeTick);
    // Both copies share the received tick's records, as the smoother expects.
    EXPECT_EQ(kept.TickUpdates, mine);
    EXPECT_EQ(fresh->TickUpdates, mine);
    EXPECT_EQ((*mine)[1].NextSpan, 17);
    EXPECT_EQ((*mine)[1].Yaw, 1.25f);
    EXPECT_EQ((*mine)[1].VelocityY, 4.0f);

    RaceTickFast five(Records({0, 1, 2, 3, 4}), 1.0f);
    RaceTickFast target(Records({7}), 2.0f);
    // Holds the original pointer, so the check after the failed copy can tell that the record list
    // was not swapped for another.
    const auto targetRecords = target.TickUpdates;
    // Two received records against five predicted ones. The lengths have to be checked before the
    // target's records, time or header are touched.
    EXPECT_THROW(received.CopyWithPredictionDataFrom(five, target), base::ArgumentOutOfRangeException);
    EXPECT_EQ(target.TickUpdates, targetRecords);
    EXPECT_EQ(target.RaceTime, 2.0f);
    EXPECT_EQ(target.Header(), nullptr);
}

TEST(RaceTickSlow, TwoCarsInTwentySixBytes) {
    auto records = std::make_shared<RaceTickSlow::Records>(2);
    (*records)[0] = {1, 65535, 100, 200, 0.0f};
    (*records)[1] = {6, 0, 32768, 1, 2.75f};
    // The constructor turns wetness into a whole percentage and rounds the temperature: 0.456
    // becomes 46 and 18.6 becomes 19.
    RaceTickSlow tick(0.456f, 18.6f, records);
    EXPECT_EQ(tick.TrackWetness, 46);
    EXPECT_EQ(tick.Temperature, 19);
    EXPECT_EQ(tick.carIndicesMask, 0b1000010u);
    const Bytes bytes = Encode(tick);
    // 4 bytes of mask, one each for wetness and temperature, then 10 per car: three 16-bit values
    // and a float. That puts wetness at byte 4.
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[4], 46);
    auto back = std::dynamic_pointer_cast<RaceTickSlow>(Decode(18, bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back->CarUpdates, *records);
    EXPECT_THROW(RaceTickSlow(0.0f, 0.0f, nullptr), base::ArgumentNullException);
}

TEST(RaceInitTick, ScoresInTheNormalisedForm) {
    std::vector<CarInitTick> records = {{0, 0.5f, 3}, {1, 0.0f, 0}, {2, 1.0f, 1}, {3, 1.7f, 2}};
    RaceInitTick tick(records);
    const Bytes bytes = Encode(tick);
    // 4 bytes of mask and 3 per car, a 16-bit score followed by the start index, so the scores
    // begin at bytes 4, 7, 10 and 13.
    ASSERT_EQ(bytes.size(), 16u);
    // Unlike the quantised fields of the fast tick, this form rounds: 0.5 * 65535 = 32767.5 goes
    // out as 32768.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), 32768);  // 32767.5 rounded up
    EXPECT_EQ(bytes[10] | (bytes[11] << 8), 65535);
    EXPECT_EQ(bytes[13] | (bytes[14] << 8), 65535);  // clamped to 1
    auto back = std::dynamic_pointer_cast<RaceInitTick>(Decode(62, bytes));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->AllCarInitTicks.size(), 4u);
    // 32768 / 65535 is 0.5000076, slightly above the 0.5 that was sent.
    EXPECT_NEAR(back->AllCarInitTicks[0].TrackProfileScore, 0.500008f, 1e-6f);
    EXPECT_EQ(back->AllCarInitTicks[0].RaceStartIndex, 3);
    EXPECT_EQ(back->AllCarInitTicks[3].Index, 3);
    // The 1.7 was clamped on the way out, so the reader sees exactly 1.
    EXPECT_EQ(back->AllCarInitTicks[3].TrackProfileScore, 1.0f);
}

}  // namespace

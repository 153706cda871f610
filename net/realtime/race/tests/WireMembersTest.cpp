// The member tables of the race messages: the bytes of forms the example encodings do not show
// (arrays, floats through the in-process writer, the variable-length forms, quantised floats at
// the edges of their ranges, packed bytes), a payload cut
// short, failed serialisations that write nothing, and the variable-length messages coming back
// as sent.

#include <gtest/gtest.h>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"
#include "net/realtime/race/MsgFeatureRaceInit.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/race/QualifyingSendOut.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "net/realtime/race/WireMembers.h"
#include "net/realtime/race/tests/TestSupport.h"
#include "sim/race/RaceChallenges.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace QZSimulation::Messages;
using pitlune::WeatherType;
using pitlune::testing::Bytes;
using pitlune::testing::Encode;
using pitlune::testing::RoundTrip;
using pitlune::testing::Decode;
using pitlune::ETyreType;

namespace {

// A record of the variable-length forms, coded through its table alone.
struct Sample {
    // A negative value means no rival and goes out as 0xFF.
    int32_t Rival = -1;
    int32_t RivalScore = 0;  // travels only with a rival
    std::string Name;
    // The wire has only a count, so no list and an empty list both go out as 0 and read back as
    // absent.
    std::optional<std::vector<uint8_t>> Scores;
    // Each value travels as its low 8 bits: 300 comes back as 44 and -1 as 255.
    std::vector<int32_t> Values;
    // Has no count on the wire; the reader takes floats until the payload ends, so this member has
    // to stay last in the table.
    std::vector<float> Rest;

    // Evaluated on the object being written and also on the one being read, where it sees the
    // Rival that was just decoded.
    bool HasRival() const { return Rival >= 0; }

    // Table order is wire order. Rival must come before the conditional score, since a reader
    // needs it to know whether a score follows. The name given with Scores is the parameter name
    // reported when the list is too long.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::IndexOrNone>(&Sample::Rival),
                             Wire::When<&Sample::HasRival>(Wire::Member<Wire::Int32>(&Sample::RivalScore)),
                             Wire::Member<Wire::Text>(&Sample::Name),
                             Wire::Member<Wire::MaybeCounted<Wire::Byte>>(&Sample::Scores, "Scores"),
                             Wire::Member<Wire::Counted<Wire::Byte>>(&Sample::Values),
                             Wire::Member<Wire::Rest<Wire::Float>>(&Sample::Rest));
    }
};

// Writes into a roomy buffer and trims it to the writer's count, so the result holds just the
// bytes of the table.
Bytes EncodeSample(const Sample& sample) {
    Bytes buffer(1024);
    pitlune::ByteWriter writer(buffer);
    Sample::WireMembers().Write(writer, sample);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

// The range is passed to the wire forms as a type. The value is its full width, centred on 0: 2000
// covers -1000 to 1000.
struct Over2000 {
    static constexpr float value = 2000.0f;
};
// Covers -50 to 50; in 8 bits one step is 100 / 255, about 0.39.
struct Over100 {
    static constexpr float value = 100.0f;
};

// One member of each quantised form and a record of packed bytes, coded through their tables.
struct Quantised {
    // In table order the members start at bytes 0, 2, 3, 4 and 6 and take 8 bytes together. X and
    // Y default to opposite ends of their range, so a swapped pair would show.
    float Position = 0.0f;  // over 2000
    float Coarse = 0.0f;    // over 100, 8 bits
    float Heading = 0.0f;
    float X = -1000.0f;  // a pair over 2000: X then Y
    float Y = 1000.0f;

    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Remapped16<Over2000>>(&Quantised::Position),
                             Wire::Member<Wire::Remapped8<Over100>>(&Quantised::Coarse),
                             Wire::Member<Wire::Angle8>(&Quantised::Heading),
                             Wire::RemappedPair<Over2000>(&Quantised::X, &Quantised::Y));
    }
};

// Off, On and Auto fit the two bits this has in Packed; Broken is 9 so that it does not.
enum class Mode : uint8_t { Off, On, Auto, Broken = 9 };

struct Packed {
    uint8_t Level = 0;
    bool Flag = false;
    Mode State = Mode::Off;
    bool Lit = false;
    uint8_t Count = 0;
    bool Local = true;  // not on the wire

    // Two bytes on the wire. The first holds Level in bits 0-6 and Flag in bit 7; the second holds
    // State in bits 1-2, Lit in bit 4 and Count in bits 5-7, leaving bits 0 and 3 clear. LowBits
    // cuts a large value down to its width, while Bits refuses one that does not fit.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::PackedByte(Wire::LowBits<0, 7>(&Packed::Level), Wire::Bit<7>(&Packed::Flag)),
                             Wire::PackedByte(Wire::Bits<1, 2>(&Packed::State), Wire::Bit<4>(&Packed::Lit),
                                              Wire::Bits<5, 3>(&Packed::Count)),
                             Wire::Member<Wire::NotSent>(&Packed::Local));
    }
};

// Works for a type whose table is reached through a static WireMembers(). The 64 bytes are enough
// for the small records coded here.
template <typename T>
Bytes EncodeTable(const T& value) {
    Bytes buffer(64);
    pitlune::ByteWriter writer(buffer);
    T::WireMembers().Write(writer, value);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

// Reads into a fresh object unless the caller passes one, and expects the table to use up the
// whole payload, so a table that reads less than was written fails here.
template <typename T>
T DecodeTable(const Bytes& bytes, T into = {}) {
    Quarn::Core::UDP::ByteArrayReader reader(bytes);
    T::WireMembers().Read(reader, into);
    EXPECT_EQ(reader.GetBytesLeft(), 0);
    return into;
}

// (v + R/2) / R * steps in single precision, truncated toward zero, low bits kept: the ends of
// the range, the centre rounding down, values just past either end, and values no integer holds.
TEST(WireMembers, QuantisedFloatsAtTheEdgesOfTheirRanges) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t member;  // 0 position, 1 coarse, 2 heading, 3 the pair's Y
        float value;
        uint32_t stored;
        float decoded;
    };
    // Some of the steps worked out: -1001 on the 16-bit form gives -32.77, truncated to -32, whose
    // low 16 bits are 65504. On the 8-bit form 60 gives 110 / 100 * 255 = 280.5, and 280 - 256
    // leaves 24, while -51 gives -2.55, so -2 and then 254. Anything less than one step below the
    // bottom truncates to 0 and does not wrap.
    const Case cases[] = {
        {"16: top end", 0, 1000.0f, 65535, 1000.0f},
        {"16: bottom end", 0, -1000.0f, 0, -1000.0f},
        {"16: centre truncates to the step below", 0, 0.0f, 32767, -0.0152587891f},
        {"16: 32.77 steps truncate to 32", 0, -999.0f, 32, -999.0234375f},
        {"16: just below the bottom truncates to 0", 0, -1000.01f, 0, -1000.0f},
        {"16: a metre below the bottom wraps to the top", 0, -1001.0f, 65504, 999.053955f},
        {"16: past the top wraps to the bottom", 0, 1000.1f, 2, -999.938965f},
        {"16: NaN goes out as 0", 0, nan, 0, -1000.0f},
        {"16: too large for 32 bits: all ones", 0, 3.0e38f, 65535, 1000.0f},
        {"16: too negative for 32 bits: 0", 0, -3.0e38f, 0, -1000.0f},
        {"8: top end", 1, 50.0f, 255, 50.0f},
        {"8: bottom end", 1, -50.0f, 0, -50.0f},
        {"8: centre truncates", 1, 0.0f, 127, -0.196079254f},
        {"8: 254.7 steps truncate to 254", 1, 49.9f, 254, 49.6078415f},
        {"8: just below the bottom truncates to 0", 1, -50.1f, 0, -50.0f},
        {"8: one below the bottom wraps", 1, -51.0f, 254, 49.6078415f},
        {"8: past the top wraps", 1, 60.0f, 24, -40.5882339f},
        {"angle: pi", 2, 3.14159274f, 255, 3.14159274f},
        {"angle: -pi", 2, -3.14159274f, 0, -3.14159274f},
        {"angle: 0", 2, 0.0f, 127, -0.0123200417f},
        {"angle: 4 wraps a turn back first", 2, 4.0f, 34, -2.3038347f},
        {"angle: NaN goes out as 0", 2, nan, 0, -3.14159274f},
        {"pair: Y centre truncates", 3, 0.0f, 32767, -0.0152587891f},
        {"pair: Y past the top wraps", 3, 1000.1f, 2, -999.938965f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quantised value;
        // Indexed by the case's member number, as are the offsets below; the two arrays and the
        // numbering in Case have to change together.
        float Quantised::*const members[] = {&Quantised::Position, &Quantised::Coarse, &Quantised::Heading,
                                             &Quantised::Y};
        float Quantised::*member = members[c.member];
        // Only the member under test is set. X therefore stays at -1000 and has to be stored as 0
        // in every case.
        value.*member = c.value;
        const Bytes bytes = EncodeTable(value);
        ASSERT_EQ(bytes.size(), 8u);
        const std::size_t offsets[] = {0, 2, 3, 6};
        const std::size_t at = offsets[c.member];
        // Members 1 and 2 are the one-byte forms; the others are 16 bits, low byte first.
        const uint32_t stored = c.member == 1 || c.member == 2 ? bytes[at] : (bytes[at] | (bytes[at + 1] << 8));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(bytes[4] | (bytes[5] << 8), 0) << "the pair's X, at the bottom of the range, goes first";
        const Quantised back = DecodeTable<Quantised>(bytes);
        EXPECT_FLOAT_EQ(back.*member, c.decoded);
        EXPECT_FLOAT_EQ(back.X, -1000.0f);
    }
}

TEST(WireMembers, PackedBytesHoldTheirPartsInTheirBits) {
    struct Case {
        const char* what;
        // What is sent and what comes back are listed apart, because a level above 127 loses its
        // top bit and Local does not travel.
        Packed value;
        Bytes bytes;
        Packed back;
    };
    // Worked through for the level of 200: 200 & 0x7F is 72 with the flag clear, and the second
    // byte is On (1) shifted by 1 plus 5 shifted by 5, 2 + 160 = 0b1010'0010. With level 0x80 and
    // the flag set, bit 7 comes from the flag alone and the level reads back as 0.
    const Case cases[] = {
        {"all clear", {0, false, Mode::Off, false, 0, true}, {0x00, 0x00}, {0, false, Mode::Off, false, 0, false}},
        {"all set", {127, true, Mode::Auto, true, 7, true}, {0xFF, 0b1111'0100}, {127, true, Mode::Auto, true, 7, false}},
        {"low bits: the eighth bit of the level is dropped, the flag's bit is its own",
         {200, false, Mode::On, false, 5, false},
         {200 & 0x7F, 0b1010'0010},
         {72, false, Mode::On, false, 5, false}},
        {"low bits: the flag sets bit 7 whatever the level's",
         {0x80, true, Mode::Off, true, 0, false},
         {0x80, 0b0001'0000},
         {0, true, Mode::Off, true, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = EncodeTable(c.value);
        EXPECT_EQ(bytes, c.bytes);
        // The size counts packed bytes and not members: five parts share two bytes, and Local adds
        // none.
        EXPECT_EQ(Packed::WireMembers().SizeOf(c.value), 2);
        const Packed back = DecodeTable<Packed>(bytes);  // the member not sent reads back as its default
        EXPECT_EQ(back.Level, c.back.Level);
        EXPECT_EQ(back.Flag, c.back.Flag);
        EXPECT_EQ(back.State, c.back.State);
        EXPECT_EQ(back.Lit, c.back.Lit);
        EXPECT_EQ(back.Count, c.back.Count);
        // A fresh Packed has Local true, so the false expected here shows that the read resets a
        // member that is not sent and does not leave it alone.
        EXPECT_EQ(back.Local, c.back.Local);
    }

    // A checked part too large for its bits fails the whole table before its first byte, even
    // when it sits in a later byte.
    const std::pair<const char*, Packed> tooLarge[] = {
        {"Can't fit 9 into 2 bits", {1, true, Mode::Broken, false, 0, true}},
        {"Can't fit 8 into 3 bits", {1, true, Mode::On, false, 8, true}},
    };
    for (const auto& [error, value] : tooLarge) {
        // Leaves more room than the two bytes need, so only the value itself can make the write
        // fail.
        Bytes buffer(8);
        pitlune::ByteWriter writer(buffer);
        try {
            Packed::WireMembers().Write(writer, value);
            ADD_FAILURE() << error;
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        }
        EXPECT_EQ(writer.Count(), 0) << error;
    }
}

TEST(WireMembers, VariableFormsByteByByte) {
    struct Case {
        const char* what;
        // The sample to send, its exact bytes, and the sample expected back, which differs where
        // the wire drops or shortens something.
        Sample sample;
        Bytes bytes;
        Sample back;
    };
    // With no rival the score of 7 is left out altogether, so four bytes remain: 0xFF for the
    // rival and a zero count each for name, scores and values. The rest adds nothing when it is
    // empty.
    const Case cases[] = {
        {"all absent", {-1, 7, "", std::nullopt, {}, {}}, {0xFF, 0x00, 0x00, 0x00}, {-1, 0, "", std::nullopt, {}, {}}},
        {"all present",
         {2, 0x01020304, "ab", std::vector<uint8_t>{9, 8}, {300, -1}, {1.0f, -2.0f}},
         {0x02, 0x04, 0x03, 0x02, 0x01,          // rival, its score
          0x02, 'a', 'b',                        // name
          0x02, 9, 8,                            // scores
          0x02, 0x2C, 0xFF,                      // values, low 8 bits
          0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0},  // the rest
         {2, 0x01020304, "ab", std::vector<uint8_t>{9, 8}, {44, 255}, {1.0f, -2.0f}}},
        {"empty scores read back absent",
         {-1, 5, "", std::vector<uint8_t>{}, {}, {}},
         {0xFF, 0x00, 0x00, 0x00},
         {-1, 0, "", std::nullopt, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = EncodeSample(c.sample);
        EXPECT_EQ(bytes, c.bytes);
        // SizeOf works out the length separately from Write, so the two have to agree for absent
        // and present members alike.
        EXPECT_EQ(Sample::WireMembers().SizeOf(c.sample), static_cast<int32_t>(bytes.size()));
        Sample back;
        back.RivalScore = 99;  // left from an earlier read: an absent member is reset
        Quarn::Core::UDP::ByteArrayReader reader(bytes);
        Sample::WireMembers().Read(reader, back);
        // No bytes can be left over, since the last member takes all that remains.
        EXPECT_EQ(reader.GetBytesLeft(), 0);
        EXPECT_EQ(back.Rival, c.back.Rival);
        EXPECT_EQ(back.RivalScore, c.back.RivalScore);
        EXPECT_EQ(back.Name, c.back.Name);
        EXPECT_EQ(back.Scores, c.back.Scores);
        EXPECT_EQ(back.Values, c.back.Values);
        EXPECT_EQ(back.Rest, c.back.Rest);
    }
}

// A one-byte count tops out at 255, and the two counted forms deal with more in different ways:
// Counted sends the first 255 and drops the others, while MaybeCounted refuses the whole table.
TEST(WireMembers, CountsPastOneByte) {
    Sample many;
    many.Values.assign(300, 1);
    // The 4 are the rival byte and the counts of name, scores and values; the empty rest adds
    // none.
    EXPECT_EQ(EncodeSample(many).size(), 4u + 255u) << "only the first 255 values go out";
    EXPECT_EQ(Sample::WireMembers().SizeOf(many), 4 + 255);

    Sample refused;
    // One more than a byte can count.
    refused.Scores = std::vector<uint8_t>(256);
    Bytes buffer(1024);
    pitlune::ByteWriter writer(buffer);
    try {
        Sample::WireMembers().Write(writer, refused);
        ADD_FAILURE() << "256 scores went out";
    } catch (const base::ArgumentOutOfRangeException& e) {
        // This name is the string given with the member in the table.
        EXPECT_EQ(e.ParamName(), "Scores");
    }
    EXPECT_EQ(writer.Count(), 0);

    // A count the payload cannot back fails the read and leaves the member as it was.
    Sample back;
    back.Values = {5};
    // No rival, an empty name, no scores, then a count of three values with only two bytes behind
    // it.
    const Bytes cut{0xFF, 0x00, 0x00, 0x03, 1, 2};
    Quarn::Core::UDP::ByteArrayReader reader(cut);
    EXPECT_ANY_THROW(Sample::WireMembers().Read(reader, back));
    EXPECT_EQ(back.Values, std::vector<int32_t>{5});
}

// Every check of a table runs before its first byte: a message that cannot go out leaves the
// writer as it found it, even when the failing member is not the first.
TEST(WireMembers, AFailedSerialisationWritesNothing) {
    // Lap 3 can be sent and lap 40 cannot. The bad change is the second one in the second record,
    // behind the team scores and a complete record, so checking each record just before writing it
    // would leave bytes behind.
    RaceFinished lateTyres(0);
    lateTyres.AllocateTeamScores(2);
    CarRaceResultRecord late;
    late.TyreChangeRecords = {{ETyreType::Soft, 3}, {ETyreType::Hard, 40}};
    lateTyres.SetResultRecords({CarRaceResultRecord{}, late});
    RaceFinished manyChanges(0);
    CarRaceResultRecord busy;
    // 256 is one more than a one-byte count can hold; the count of records below is driven past
    // the same limit.
    busy.TyreChangeRecords.resize(256);
    manyChanges.SetResultRecords({busy});
    RaceFinished manyRecords(0);
    manyRecords.SetResultRecords(std::vector<CarRaceResultRecord>(256));
    std::vector<CarInitTick> initRecords(2);
    // Index 3 before 1: the records would be read back in the order of the mask's bits, and so for
    // the wrong cars.
    initRecords[0].Index = 3;
    initRecords[1].Index = 1;
    auto slowRecords = std::make_shared<RaceTickSlow::Records>(2);
    (*slowRecords)[0].Index = 2;
    (*slowRecords)[1].Index = 2;
    // The constructor derives a mask of one bit from the single record. The edit after it
    // announces a second record that does not exist, and the copy made for the case table carries
    // the edited mask along.
    RaceTickFast staleMask(std::make_shared<RaceTickFast::Records>(1), 1.0f);
    staleMask.carIndiciesMask = 0b11;
    auto fastRecords = std::make_shared<RaceTickFast::Records>(3);
    // The indices must ascend and match the mask, so that the only thing wrong with this tick is
    // the DRS state of its last record.
    for (uint8_t i = 0; i < 3; ++i) (*fastRecords)[i].index = i;
    (*fastRecords)[2].DrsState = static_cast<pitlune::ServerCarDrsState>(8);
    const RaceTickFast lateDrs(fastRecords, 1.0f);

    struct Case {
        const char* what;
        std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> message;
    };
    // The limits are just exceeded where that is possible: lap 64 where 63 still goes out, and
    // seven qualifying runs where eight are accepted.
    const Case cases[] = {
        {"sector lap 64 after the car index", std::make_shared<CarFinishedSector>(1, 64, 0, 1.0f)},
        {"tyre change on lap 40 in the second record", std::make_shared<RaceFinished>(lateTyres)},
        {"256 tyre changes", std::make_shared<RaceFinished>(manyChanges)},
        {"256 records after the scores", std::make_shared<RaceFinished>(manyRecords)},
        {"seven qualifying runs", std::make_shared<QualifyingResults>(pitlune::WeatherType::Sunny, 20,
                                                                     std::vector<float>{80.0f},
                                                                     std::vector<pitlune::QualifyingRun>(7))},
        {"init records descending", std::make_shared<RaceInitTick>(initRecords)},
        {"slow records twice for one car", std::make_shared<RaceTickSlow>(0.5f, 20.0f, slowRecords)},
        {"fast mask announcing two records for one", std::make_shared<RaceTickFast>(staleMask)},
        {"fast tick's third record with DRS state 8", std::make_shared<RaceTickFast>(lateDrs)},
    };
    for (const Case& c : cases) {
        // Large enough that running out of space is not what makes these messages fail.
        Bytes buffer(2048);
        pitlune::ByteWriter writer(buffer);
        // The messages fail with different exception types, such as an invalid operation for a bad
        // mask and an out-of-range argument for a value that does not fit, so the common base is
        // expected.
        EXPECT_THROW(c.message->Serialize(writer), base::Exception) << c.what;
        EXPECT_EQ(writer.Count(), 0) << c.what;
    }
}

// The variable-length tables: bytes written, read through the factory and written again are the
// same, the members come back, and each declares the size the race server declares.
TEST(WireMembers, VariableLengthMessagesComeBackAsSent) {
    using namespace QZSimulation::FeatureRaces;
    // A real challenge object, made through the same lookup by type that other code can use, so
    // the feature race message has one element to write and read back.
    auto challenge = RaceChallenges::RaceChallengeTypeExtensions::GetInstance(
        RaceChallenges::RaceChallengeType::FinishInTopXPlace, 1, 3);
    pitlune::TeamLoadoutData loadout;
    for (pitlune::CardIdentifier* card :
         {&loadout.m_driver1Component, &loadout.m_driver2Component, &loadout.m_frontWingComponent,
          &loadout.m_rearWingComponent, &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
          &loadout.m_engineComponent, &loadout.m_gearboxComponent})
        *card = pitlune::CardIdentifier("0f8fad5b-d9cb-469f-a165-70867728950e", 2);
    pitlune::PlayerMatchmakingData rival("Rival", 77, 10, std::nullopt, loadout, std::nullopt, "", 5, "");
    // Carries the rival as a nested record, so its length depends on the rival's own encoding.
    RaceReady ready(pitlune::RaceType::Regular, "7c9e6679-7425-40de-944b-e07fc1f90ae7", 4, 1, 0, rival);
    ready.SimVersion = "2.0";
    // The rival is also written by itself, to learn how many bytes it adds. The expected size of
    // the ready message then follows the rival's encoding and needs no fixed number.
    Bytes rivalBytes(512);
    pitlune::ByteWriter rivalWriter(rivalBytes);
    rival.Serialize(rivalWriter);
    ready.RandomSeed = 77;
    RaceFinished scoresOnly(3);
    scoresOnly.AllocateTeamScores(1);
    scoresOnly.player1JoinedMatch = true;
    std::vector<CarInitTick> oneInit(1);
    // Car 30 alone: the mask is still 4 bytes, so one 3-byte record makes a payload of 7.
    oneInit[0] = {30, 1.0f, 2};
    auto lastCar = std::make_shared<RaceTickSlow::Records>(1);
    (*lastCar)[0] = {31, 1, 2, 3, 0.5f};

    struct Case {
        const char* what;
        std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> message;
        // The bytes really written and the size the message reports are separate numbers and often
        // differ: the init tick for one car writes 7 and declares 3, the slow tick writes 16 and
        // declares 13. A change to a table must not be carried over into the declared size.
        int32_t encoded;
        int32_t declared;
    };
    const Case cases[] = {
        {"sector, largest lap and sector", std::make_shared<CarFinishedSector>(9, 63, 3, 12.0f), 6, 6},
        {"progress override at 127", std::make_shared<Messages::MsgDebugSetFeatureRaceProgressOverride>(4, 127), 2, 2},
        {"progress override cleared", std::make_shared<Messages::MsgDebugSetFeatureRaceProgressOverride>(4, -1), 2, 2},
        {"challenge progress", std::make_shared<Messages::MsgRaceChallengesUpdate>(std::vector<int32_t>{0, 255}), 3, 3},
        {"feature race, one challenge", std::make_shared<Messages::MsgFeatureRaceInit>(
                                            true, std::vector<std::shared_ptr<RaceChallenges::RaceChallengeBase>>{challenge}),
         9, 8},
        {"race ready with a rival", std::make_shared<RaceReady>(ready), 42 + rivalWriter.Count() + 3,
         20 + rival.GetMessageSizeBytes()},
        {"finished with one score, no records", std::make_shared<RaceFinished>(scoresOnly), 5, 4},
        {"qualifying without lap times",
         std::make_shared<QualifyingResults>(pitlune::WeatherType::Cloudy, 12, std::vector<float>{},
                                             std::vector<pitlune::QualifyingRun>(8, {ETyreType::Wet, 99.5f})),
         42, 58},
        {"no opponent boosts", std::make_shared<UpdateOpponentBoosts>(std::vector<UpdateOpponentBoosts::BoostGuidAndCount>{}),
         1, 40},
        {"fast tick without cars", std::make_shared<RaceTickFast>(std::make_shared<RaceTickFast::Records>(), 3.5f), 8, 8},
        {"slow tick for car 31", std::make_shared<RaceTickSlow>(1.0f, -2.0f, lastCar), 16, 13},
        {"init tick for car 30", std::make_shared<RaceInitTick>(oneInit), 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = Encode(*c.message);
        EXPECT_EQ(static_cast<int32_t>(bytes.size()), c.encoded);
        EXPECT_EQ(c.message->GetMessageSizeBytes(), c.declared);
        // The type number picks the class, so this also shows that the factory knows each of these
        // messages.
        auto back = Decode(c.message->GetMessagePayloadType(), bytes);
        ASSERT_NE(back, nullptr);
        // Equal bytes alone would miss a member that is lost in both directions; the JSON
        // comparison that follows looks at the members themselves.
        EXPECT_EQ(Encode(*back), bytes);
        EXPECT_EQ(back->ToJson(), c.message->ToJson());
        // The size must also survive decoding, since for some messages it depends on their
        // contents.
        EXPECT_EQ(back->GetMessageSizeBytes(), c.declared);
    }
}

TEST(WireMembers, ArraysGoOutElementByElementAfterTheTimeAndBeforeTheNonce) {
    const std::array<WeatherType, 3> forecast{WeatherType::Sunny, WeatherType::LightRain, WeatherType::HeavyRain};
    const std::array<uint8_t, 3> temperatures{21, 18, 255};
    // Negative and two-byte values show sign and byte order: -2 goes out as FE FF and 0x0102 as 02
    // 01.
    const std::array<int16_t, 3> intervals{60, -2, 0x0102};
    WeatherUpdate update(2.0f, forecast, temperatures, intervals);
    update.Nonce = 0xABCD;
    // The arrays have fixed lengths and carry no counts: 4 + 3 + 3 + 6 + 2 = 18 bytes. Each array
    // is written whole before the next begins, and not one forecast entry at a time.
    const Bytes expected{0x00, 0x00, 0x00, 0x40,  // time 2.0
                         0x01, 0x04, 0x05,        // forecast
                         21,   18,   255,         // temperatures
                         0x3C, 0x00, 0xFE, 0xFF, 0x02, 0x01,  // intervals
                         0xCD, 0xAB};                          // nonce
    EXPECT_EQ(Encode(update), expected);
    EXPECT_EQ(update.GetMessageSizeBytes(), 24) << "the declared size stays the protocol's";

    // Goes through the factory and casts to the type that was sent; a payload decoded as some
    // other message would give null.
    auto back = RoundTrip(update);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Forecast, update.Forecast);
    EXPECT_EQ(back->TemperatureForecast, update.TemperatureForecast);
    EXPECT_EQ(back->WeatherTimeIntervals, update.WeatherTimeIntervals);
    EXPECT_EQ(back->Nonce, 0xABCD);
}

TEST(WireMembers, TheInProcessWriterWritesTheSameBytes) {
    // Negative zero equals zero when compared as a float and differs only in its sign bit, so only
    // a comparison of bytes can tell whether a writer keeps it.
    const QualifyingSendOut sendOut(3, 2, -0.0f, 0.75f);
    const DebugSetPowerUnitBattery battery(7, 0.4f);
    for (const Quarn::Core::UDP::UDPMessageBase* message :
         std::initializer_list<const Quarn::Core::UDP::UDPMessageBase*>{&sendOut, &battery}) {
        Bytes buffer(64);
        Quarn::Core::UDP::AndroidByteWriter writer(buffer);
        message->Serialize(writer);
        // Trimmed to the count before comparing, since Encode returns only the bytes written.
        buffer.resize(static_cast<std::size_t>(writer.Count()));
        EXPECT_EQ(buffer, Encode(*message));
        // For these two fixed-length messages the declared size is the number of bytes written,
        // which does not hold for many of the variable-length ones.
        EXPECT_EQ(static_cast<int32_t>(buffer.size()), message->GetMessageSizeBytes());
    }
    // Pins the actual bytes, because two writers could agree on a wrong form. After the two single
    // bytes come -0.0 as 00 00 00 80 and 0.75 as 00 00 40 3F.
    EXPECT_EQ(Encode(sendOut), (Bytes{0x03, 0x02, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0x3F}));
}

TEST(WireMembers, APayloadCutShortFailsTheRead) {
    const Bytes whole = Encode(QualifyingSendOut(3, 2, 0.25f, 0.75f));
    // Nine of the ten bytes: the last float is one byte short.
    const Bytes cut(whole.begin(), whole.end() - 1);
    Quarn::Core::UDP::ByteArrayReader reader(cut);
    // The braces matter: with parentheses the statement would declare a variable named reader and
    // read nothing.
    EXPECT_ANY_THROW(QualifyingSendOut{reader});

    // A fixed-width block takes its whole width at once: a record cut short fails before any
    // member is decoded, and the reader stays where it was.
    CarTickFast record;
    record.RaceRank = 9;
    record.Yaw = 1.0f;
    // One byte short of the 20 a record takes. The bytes are all 0xFF, so a partial decode would
    // show: the rank at byte 16 would become 255 and the yaw from byte 0 would become pi.
    const Bytes nineteen(19, 0xFF);
    Quarn::Core::UDP::ByteArrayReader recordReader(nineteen);
    EXPECT_THROW(CarTickFastWire::Read(recordReader, record), base::Exception);
    EXPECT_EQ(record.RaceRank, 9);
    EXPECT_EQ(record.Yaw, 1.0f);
    EXPECT_EQ(recordReader.GetBytesLeft(), 19);
}

}  // namespace

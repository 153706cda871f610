/*
 * Pins the wire format of the race messages and the rules for values that do not fit it. Most
 * tests build a message, encode it, decode the bytes through the factory and compare fields or the
 * bytes of a second encoding. Two tables carry the bulk: one with exact bytes, one with delivery
 * and sizes for a wide range of kinds. The remaining tests cover variable-length messages, values
 * that are cut, clamped or refused, and the headers that a session gives to outgoing messages.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/CarFinishedLap.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/ConnectionQualityChangeMessage.h"
#include "net/realtime/race/DebugCrashCar.h"
#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/DebugForceOvertake.h"
#include "net/realtime/race/DebugSetBotStatBuff.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/race/DebugSetWeather.h"
#include "net/realtime/race/DebugTemporarilySetMaxStats.h"
#include "net/realtime/race/DebugTemporarilySetMinStats.h"
#include "net/realtime/race/DebugWinBestLap.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/QualifyingFinishCountdown.h"
#include "net/realtime/race/QualifyingPlayerReadyUp.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/race/QualifyingSendOut.h"
#include "net/realtime/race/RaceCountDown.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceModeSync.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "net/realtime/race/TyresChangeStart.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/UpdateTeamLivery.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "net/realtime/race/tests/TestSupport.h"
#include "net/realtime/transport/SessionInfo.h"

#include <memory>
#include <string>
#include <vector>

using namespace QZSimulation;
using namespace QZSimulation::Messages;
using namespace pitlune::testing;
using pitlune::ETyreType;
using pitlune::WeatherType;
using Quarn::Core::UDP::UDPMessageBase;

namespace {

// Three different valid GUID texts, so that two GUID fields swapped by an encoder or decoder show
// up as a mismatch. The digits of kBoost also differ from byte to byte, which makes the byte order
// visible in the encoding table.
const char* kBoost = "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5";
const char* kStore = "0f8fad5b-d9cb-469f-a165-70867728950e";
const char* kTrack = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Moves a message of a concrete type behind a base class pointer, so that one table can hold many
// kinds and still reach the overridden methods.
template <typename T>
std::shared_ptr<UDPMessageBase> Make(T message) {
    return std::make_shared<T>(std::move(message));
}

// Takes the message by value and returns it, so that a nonce can be set within a table entry.
// Messages that do not pass through here keep their own nonce, which is 0 for a new SetPitState.
template <typename T>
T WithNonce(T message, uint16_t nonce) {
    message.Nonce = nonce;
    return message;
}

// Fills all eight card slots with distinct cards: a new GUID each and levels 1 to 8, so a slot
// decoded into the wrong place breaks equality. The GUIDs change on each call, so a comparison
// must use the loadout that was sent, not a second call.
pitlune::TeamLoadoutData Loadout() {
    pitlune::TeamLoadoutData loadout;
    int32_t level = 1;
    for (pitlune::CardIdentifier* card :
         {&loadout.m_driver1Component, &loadout.m_driver2Component, &loadout.m_frontWingComponent,
          &loadout.m_rearWingComponent, &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
          &loadout.m_engineComponent, &loadout.m_gearboxComponent})
        *card = pitlune::CardIdentifier(base::Guid::NewGuid().ToString(), level++);
    return loadout;
}

// Builds the fullest result message used here: two of the four player flags set, two scores, one
// car with tyre changes and times, and one car left mostly at its defaults. The values are the
// same on each call, so tests can compare against a newly built copy. The expected bytes in the
// example table depend on them.
std::shared_ptr<RaceFinished> FinishedWithRecords() {
    auto finished = std::make_shared<RaceFinished>(1);
    finished->player0JoinedMatch = true;
    finished->player1Forfeited = true;
    finished->AllocateTeamScores(2);
    (*finished->teamScores)[0] = 30;
    (*finished->teamScores)[1] = 12;
    // Two tyre changes give this record 3 + 2 + 8 = 13 bytes: index, rank and change count, one
    // byte per change, then two floats. The second car has no changes and takes 11.
    CarRaceResultRecord first;
    first.CarIndex = 3;
    first.CarFinishRank = 1;
    first.TyreChangeRecords = {{ETyreType::Soft, 0}, {ETyreType::Hard, 7}};
    first.BestLapTime = 81.25f;
    first.BestPitTime = 2.5f;
    CarRaceResultRecord second;
    second.CarIndex = 4;
    second.CarFinishRank = 2;
    finished->SetResultRecords({first, second});
    return finished;
}

// Makes one 20-byte record per index. Indices may have gaps, as in {0, 1, 3}, where the message
// takes 8 + 3 * 20 = 68 bytes. The position grows with the index, so that records can be told
// apart.
std::shared_ptr<RaceTickFast> FastTick(std::vector<uint8_t> indices, float raceTime) {
    auto records = std::make_shared<RaceTickFast::Records>();
    for (uint8_t index : indices) {
        CarTickFast record;
        record.index = index;
        record.WorldPosX = 10.0f * index;
        record.TyreCondition = 90;
        records->push_back(record);
    }
    return std::make_shared<RaceTickFast>(records, raceTime);
}

// Bytes given in the examples of the protocol's documentation.
TEST(RaceMessages, ExampleEncodings) {
    struct Case {
        const char* what;
        std::shared_ptr<UDPMessageBase> message;
        Bytes expected;
    };
    const Bytes emptyGuid(16, 0);
    // Multi-byte numbers go out low byte first: nonce 258 is 0x0102 and becomes 02 01. The first
    // three groups of a GUID are byte-swapped too, while its last eight bytes keep their text
    // order. Packed bytes hold the first value in the high bits for sectors, with lap 12 and
    // sector 2 giving 12 * 4 + 2 = 0x32, and the tyre in the low three bits for tyre changes, with
    // Hard on lap 7 giving 7 * 8 + 2 = 0x3A.
    const Case cases[] = {
        {"pit call", Make(WithNonce(SetPitState(1, ETyreType::Medium), 7)), {0x01, 0x04, 0x07, 0x00}},
        {"driving style", Make(WithNonce(SetDrivingStyle(0, pitlune::EDrivingStyle::Attack), 258)),
         {0x00, 0x03, 0x02, 0x01}},
        {"starting tyres", Make(WithNonce(SetStartingTyres(1, ETyreType::Wet), 1)), {0x01, 0x03, 0x01, 0x00}},
        {"connection quality", Make(ConnectionQualityChangeMessage(pitlune::ConnectionQuality::Good, -1, 120)),
         {0x01, 0xFF, 0xFF, 0x78, 0x00}},
        {"drs", Make(TryOpenDrs(1, 0)), {0x01, 0x00}},
        {"boost removed", Make(SetBoost(1, 0, base::Guid())), Cat({0x01, 0x00}, emptyGuid)},
        {"boost", Make(SetBoost(0, 1, base::Guid::Parse(kBoost))),
         {0x00, 0x01, 0xd3, 0xc2, 0xb1, 0xa0, 0xf5, 0xe4, 0xb7, 0xa6, 0xc8, 0xd9, 0xea, 0xf1, 0xa2, 0xb3, 0xc4, 0xd5}},
        {"end match, team 1", Make(DebugEndMatch(1, false)), {0x01, 0x00}},
        {"end match, draw", Make(DebugEndMatch(0, true)), {0x00, 0x01}},
        {"max stats", Make(DebugTemporarilySetMaxStats(5, 30)), {0x05, 0x1E, 0x00, 0x00, 0x00}},
        {"set tyres", Make(DebugSetTyres(2, ETyreType::Wet, 0.5f)), {0x02, 0x03, 0x00, 0x00, 0x00, 0x3F}},
        {"sector", Make(CarFinishedSector(5, 12, 2, 83.5f)), {0x05, 0x32, 0x00, 0x00, 0xA7, 0x42}},
        {"lap, time first", Make(CarFinishedLap(6, 2.0f)), {0x00, 0x00, 0x00, 0x40, 0x06}},
        {"finished, bare", Make(RaceFinished(2)), {0x02, 0x00, 0x00, 0x00}},
        {"livery without texts", Make(UpdateTeamLivery(3, "", "", "", "")), Cat({0x03}, Bytes(64, 0))},
        {"mode None", Make(RaceModeSync(pitlune::RaceMode::None)), {0xFF}},
        {"countdown", Make(QualifyingFinishCountdown(0x0102, true)), {0x02, 0x01, 0x01}},
        {"finished with records", FinishedWithRecords(),
         {0x01, 0x09, 0x02, 30, 12, 0x02,                              // winner, flags, scores, 2 records
          0x03, 0x01, 0x02, 0x01, 0x3A, 0x00, 0x80, 0xA2, 0x42, 0x00, 0x00, 0x20, 0x40,  // car 3
          0x04, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},                                      // car 4
    };
    for (const Case& c : cases) {
        const Bytes bytes = Encode(*c.message);
        EXPECT_EQ(bytes, c.expected) << c.what;
        auto back = Decode(c.message->GetMessagePayloadType(), bytes);
        ASSERT_NE(back, nullptr) << c.what;
        // Encoding the decoded message again catches a reader that drops or shifts a field,
        // without the need for an equality operator on each message type.
        EXPECT_EQ(Encode(*back), c.expected) << c.what;
    }
}

// Each kind: its delivery, the size it writes and the size it declares, and a factory decode
// that writes the same bytes again.
TEST(RaceMessages, EveryKindRoundTripsThroughTheFactory) {
    // Four lap times fill 16 of the 58 bytes expected below. The eight runs match the fixed number
    // that this message insists on when it is written.
    QualifyingResults qualifying(WeatherType::Cloudy, 21, {80.5f, 81.0f, 82.25f, 90.0f},
                                 std::vector<pitlune::QualifyingRun>(8, pitlune::QualifyingRun(ETyreType::Soft, 79.5f)));
    RaceReady ready(pitlune::RaceType::Regular, kTrack, 5, 0);
    ready.MatchID = base::Guid::Parse(kStore);
    ready.RandomSeed = -123456;
    ready.BotStatImprovement = 3;
    const pitlune::WeatherType forecast[] = {WeatherType::Sunny, WeatherType::Cloudy, WeatherType::LightRain};
    const uint8_t temperatures[] = {24, 21, 17};
    const int16_t intervals[] = {120, 90, 300};
    auto slowRecords = std::make_shared<RaceTickSlow::Records>(2);
    (*slowRecords)[0].Index = 0;
    (*slowRecords)[1].Index = 5;
    std::vector<CarInitTick> initRecords(4);
    // Each record gets its own index, because records left at their defaults would all claim the
    // same car.
    for (uint8_t i = 0; i < 4; ++i) initRecords[i].Index = i;

    struct Case {
        std::shared_ptr<UDPMessageBase> message;
        bool reliable;
        int32_t encoded;
        int32_t declared;
    };
    // The encoded and the declared size are separate columns because six kinds differ: the
    // opponent boosts, the slow tick, the race-ready message, the finished race, the weather
    // update and the initial tick. The weather update writes 18 bytes and declares 24, while the
    // race-ready message writes 42 and declares 20. The declared size can thus lie on either side
    // of the real one, and a buffer sized by it could be too small.
    const Case cases[] = {
        {Make(QualifyingPlayerLoaded()), true, 0, 0},
        {Make(QualifyingSendOut(1, 2, 0.25f, 0.75f)), true, 10, 10},
        {Make(QualifyingPlayerReadyUp(true)), true, 1, 1},
        {Make(SetPitState(0, ETyreType::Soft)), true, 4, 4},
        {Make(SetDrivingStyle(1, pitlune::EDrivingStyle::Conserve)), true, 4, 4},
        {Make(SetBoost(1, 1, base::Guid::Parse(kBoost))), true, 18, 18},
        {Make(SetStartingTyres(0, ETyreType::Hard)), true, 4, 4},
        {Make(ForfeitRace()), true, 0, 0},
        {Make(PlayerSwappedForBot()), true, 0, 0},
        {Make(DebugMakeThisFinalLap()), true, 0, 0},
        {Make(DebugEndMatch(1, true)), true, 2, 2},
        {Make(DebugCrashCar(7)), true, 1, 1},
        {Make(PurchaseBoosts(base::Guid::Parse(kStore), 2)), true, 17, 17},
        {Make(BoostPurchased(kStore, kBoost, 3, 1450)), true, 40, 40},
        {Make(UpdateTeamLivery(1, kBoost, kStore, kTrack, "")), true, 65, 65},
        {Make(UpdateOpponentBoosts({{base::Guid::Parse(kBoost), 2}, {base::Guid(), 0}})), true, 35, 40},
        {Make(RaceTickSlow(0.456f, 21.4f, slowRecords)), false, 26, 20},
        {Make(SendEmote(4)), true, 1, 1},
        {Make(PlayerRaceReadyReceived()), true, 0, 0},
        {Make(ConnectionQualityChangeMessage(pitlune::ConnectionQuality::Bad, 12, 300)), true, 5, 5},
        {Make(qualifying), true, 58, 58},
        {Make(QualifyingFinishCountdown(10, false)), false, 3, 3},
        {Make(ready), true, 42, 20},
        {Make(RaceCountDown(3)), false, 1, 1},
        {Make(RaceStarted()), true, 0, 0},
        {FinishedWithRecords(), false, 30, 29},
        {FastTick({0, 1, 3}, 12.5f), false, 68, 68},
        {Make(CarFinishedLap(2, 80.0f)), true, 5, 5},
        {Make(TyresChangeStart(2, 4)), true, 2, 2},
        {Make(CarFinishedSector(1, 63, 3, 1.0f)), true, 6, 6},
        {Make(WeatherUpdate(120.0f, forecast, temperatures, intervals)), true, 18, 24},
        {Make(RaceInitTick(initRecords)), true, 16, 12},
        {Make(RaceModeSync(pitlune::RaceMode::Race)), true, 1, 1},
        {Make(QualifyingPlayerFinishedAnim()), true, 0, 0},
        {Make(DebugSetPowerUnitBattery(3, 0.4f)), true, 5, 5},
        {Make(DebugSetTyres(1, ETyreType::Medium, 0.9f)), true, 6, 6},
        {Make(DebugMakeThisPenultimateLap()), true, 0, 0},
        {Make(DebugSetBotStatBuff(3)), true, 1, 1},
        {Make(DebugSetWeather(WeatherType::HeavyRain)), true, 1, 1},
        {Make(DebugWinBestLap(9)), true, 1, 1},
        {Make(DebugDisableCollisionBreakdowns()), true, 0, 0},
        {Make(DebugForceOvertake(4, 2)), true, 2, 2},
        {Make(DebugTemporarilySetMaxStats(1, 10)), true, 5, 5},
        {Make(DebugTemporarilySetMinStats(2, 20)), true, 5, 5},
        {Make(TryOpenDrs(0, 1)), true, 2, 2},
    };
    for (const Case& c : cases) {
        const auto& m = *c.message;
        const std::string name = ToString(static_cast<QZMessageTypes>(m.GetMessagePayloadType()));
        EXPECT_EQ(m.GetProtocolId(), 2) << name;
        EXPECT_EQ(m.ShouldRetry(), c.reliable) << name;
        // Reliable delivery and the proof of identity go together in every row, so one column
        // serves both checks.
        EXPECT_EQ(m.RequiresProofOfIdentity(), c.reliable) << name;
        EXPECT_EQ(m.GetMessageSizeBytes(), c.declared) << name;
        const Bytes bytes = Encode(m);
        EXPECT_EQ(static_cast<int32_t>(bytes.size()), c.encoded) << name;
        auto back = Decode(m.GetMessagePayloadType(), bytes);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->GetMessagePayloadType(), m.GetMessagePayloadType()) << name;
        EXPECT_EQ(Encode(*back), bytes) << name;
        // Only the opening brace is checked here, which shows that a decoded message of each kind
        // can be turned into JSON; exact texts are compared in another test.
        EXPECT_EQ(back->ToJson().front(), '{') << name;
    }
}

TEST(RaceMessages, ValuesWiderThanTheirFieldComeBackCut) {
    // These fields are written as one byte without a range check, and only the low eight bits
    // survive: 300 - 256 = 44, 257 becomes 1, and 0x1FF becomes 0xFF. The reader takes the byte as
    // unsigned, so -1 comes back as 255. Code that uses -1 as a marker must expect 255 after a
    // round trip.
    EXPECT_EQ(RoundTrip(PurchaseBoosts(base::Guid::Parse(kStore), 300))->PurchaseIndex, 44);
    EXPECT_EQ(RoundTrip(TryOpenDrs(-1, 257))->TeamIndex, 255);
    EXPECT_EQ(RoundTrip(TryOpenDrs(-1, 257))->DriverIndex, 1);
    EXPECT_EQ(static_cast<int32_t>(RoundTrip(RaceModeSync(pitlune::RaceMode::None))->Current), 255);
    EXPECT_EQ(RoundTrip(DebugCrashCar(0x1FF))->CarIndex, 0xFF);
    EXPECT_EQ(RoundTrip(UpdateTeamLivery(-1, "", "", "", ""))->TeamIndex, 255);
}

TEST(RaceMessages, FieldsComeBackAsSent) {
    // An empty GUID is a legal value and means that the boost is removed, so it must come back as
    // empty rather than make the message fail.
    auto boost = RoundTrip(SetBoost(1, 0, base::Guid()));
    EXPECT_TRUE(boost->BoostId().IsEmpty());
    EXPECT_EQ(RoundTrip(SetPitState(1, ETyreType::Medium))->TyreType(), ETyreType::Medium);

    auto purchased = RoundTrip(BoostPurchased(kStore, kBoost, 3, 1450));
    EXPECT_EQ(purchased->StoreEntryId, base::Guid::Parse(kStore));
    EXPECT_EQ(purchased->BoostId, base::Guid::Parse(kBoost));
    EXPECT_EQ(purchased->Currency, 1450);
    EXPECT_EQ(BoostPurchased::CurrencyType(), "hardCurrency");

    auto livery = RoundTrip(UpdateTeamLivery(1, kBoost, kStore, "", kTrack));
    EXPECT_TRUE(livery->HasLivery());
    EXPECT_TRUE(livery->ColourSecondary.IsEmpty());
    EXPECT_EQ(livery->ColourTertiary, base::Guid::Parse(kTrack));
    // Only the livery GUID decides HasLivery: a primary colour without a livery still counts as
    // none.
    EXPECT_FALSE(UpdateTeamLivery(1, "", kStore, "", "").HasLivery());

    // The diagnostic JSON names the fields, inherited ones included.
    EXPECT_EQ(DebugTemporarilySetMaxStats(5, 30).ToJson(), "{\"CarIndex\":5,\"ModifierSeconds\":30}");
    // The tyre type sits in a nested object because it is held in a serialised wrapper, and its
    // value is the number 4, not the name Medium.
    EXPECT_EQ(SetPitState(1, ETyreType::Medium).ToJson(),
              "{\"DriverIndex\":1,\"Nonce\":0,\"m_TyreTypeSerialized\":{\"TyreType\":4}}");

    auto sector = RoundTrip(CarFinishedSector(5, 12, 2, 83.5f));
    EXPECT_EQ(sector->Lap, 12);
    EXPECT_EQ(sector->Sector, 2);
    EXPECT_EQ(sector->RaceTime, 83.5f);
}

TEST(RaceMessages, MalformedGuidTextsFailAtConstruction) {
    // Texts are parsed in the constructor, so a bad one fails where the message is made and not
    // later while it is being sent. An empty text is no error for a livery: it stands for an empty
    // GUID. In the second line only "nope" can therefore cause the exception.
    EXPECT_THROW(BoostPurchased("not a guid", kBoost, 1, 1), base::FormatException);
    EXPECT_THROW(UpdateTeamLivery(0, "", "nope", "", ""), base::FormatException);
    EXPECT_THROW(RaceReady(pitlune::RaceType::Regular, "track", 3, 0), base::FormatException);
}

TEST(RaceMessages, BitFieldsTooSmallFailTheWholeSerialisation) {
    struct Case {
        const char* what;
        std::shared_ptr<UDPMessageBase> message;
        std::string error;
    };
    // Setting the records accepts lap 32; the limit applies only when the record is written. The
    // message can therefore be built here, outside the try block.
    RaceFinished lateTyres(0);
    CarRaceResultRecord record;
    record.TyreChangeRecords = {{ETyreType::Soft, 32}};
    lateTyres.SetResultRecords({record});
    // Each value is the first that no longer fits its field: 6 bits end at 63, 2 bits at 3, 3 bits
    // at 7 and 5 bits at 31. Packed fields share a byte, so an oversized value would spill into
    // its neighbour; it is refused instead of cut, unlike the whole-byte fields above.
    const Case cases[] = {
        {"lap 64", Make(CarFinishedSector(1, 64, 0, 1.0f)), "Can't fit 64 into 6 bits"},
        {"sector 4", Make(CarFinishedSector(1, 3, 4, 1.0f)), "Can't fit 4 into 2 bits"},
        {"pit tyre 8", Make(SetPitState(0, static_cast<ETyreType>(8))), "Can't fit 8 into 3 bits"},
        {"tyre change on lap 32", Make(lateTyres), "Can't fit 32 into 5 bits"},
    };
    for (const Case& c : cases) {
        try {
            Encode(*c.message);
            // Reached only if no exception came, so a missing range check is reported instead of
            // passing in silence.
            ADD_FAILURE() << c.what << " serialised";
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(RaceReady, RivalRecordSitsBetweenTheTeamsAndTheMatchId) {
    RaceReady alone(pitlune::RaceType::FeatureRace, kTrack, 7, 1);
    alone.MatchID = base::Guid::Parse(kStore);
    alone.RandomSeed = 987654321;
    alone.BotStatImprovement = 4;
    const Bytes aloneBytes = Encode(alone);
    ASSERT_EQ(aloneBytes.size(), 42u);
    // The first 19 bytes hold the race type, the 16-byte track GUID, the lap count and the
    // player's team. Offset 19 is the rival's team index, where 0xFF means that no rival record
    // follows.
    EXPECT_EQ(aloneBytes[19], 0xFF);
    auto back = RoundTrip(alone);
    EXPECT_EQ(back->RivalTeamIndex, -1);
    EXPECT_EQ(back->RaceType, pitlune::RaceType::FeatureRace);
    EXPECT_EQ(back->TrackDataGUID, base::Guid::Parse(kTrack));
    EXPECT_EQ(back->LapCount, 7);
    EXPECT_EQ(back->PlayerTeamIndex, 1);
    EXPECT_EQ(back->MatchID, alone.MatchID);
    EXPECT_EQ(back->RandomSeed, 987654321);
    EXPECT_EQ(back->BotStatImprovement, 4);
    EXPECT_EQ(back->SimVersion, "");

    // The empty optionals, filled texts and complete loadout give the rival record a length that
    // depends on its content, so the fields after it move.
    pitlune::PlayerMatchmakingData rival("Rival Racer", 4242, 120, std::nullopt, Loadout(),
                                         std::nullopt, "frame", 300, "pass");
    RaceReady withRival(pitlune::RaceType::Regular, kTrack, 5, 0, 1, rival);
    withRival.MatchID = base::Guid::Parse(kStore);
    withRival.SimVersion = "1.2.3";
    const Bytes bytes = Encode(withRival);
    // The rival is serialised alone into a roomy scratch buffer, which is then trimmed to the
    // bytes written. That gives the expected slice without repeating the record's own layout here.
    Bytes rivalBytes(512);
    pitlune::ByteWriter rivalWriter(rivalBytes);
    rival.Serialize(rivalWriter);
    rivalBytes.resize(static_cast<std::size_t>(rivalWriter.Count()));
    // 42 is the length without a rival and with an empty version text. The rival adds its record
    // at offset 20, right after its index, and "1.2.3" adds five characters, since its length byte
    // is already part of the 42.
    ASSERT_EQ(bytes.size(), 42u + rivalBytes.size() + 5u);
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 20 + static_cast<std::ptrdiff_t>(rivalBytes.size())), rivalBytes);
    // The declared size covers the 20 bytes up to the rival's index plus what the rival declares
    // for itself. The match id, the seed and the other fields behind the record are not part of
    // it.
    EXPECT_EQ(withRival.GetMessageSizeBytes(), 20 + rival.GetMessageSizeBytes());
    auto rivalBack = RoundTrip(withRival);
    EXPECT_EQ(rivalBack->RivalTeamIndex, 1);
    EXPECT_EQ(rivalBack->Rival.Name, "Rival Racer");
    EXPECT_EQ(rivalBack->Rival.SocialID, 4242);
    EXPECT_EQ(rivalBack->Rival.Loadout, rival.Loadout);
    EXPECT_EQ(rivalBack->MatchID, withRival.MatchID);
    EXPECT_EQ(rivalBack->SimVersion, "1.2.3");
}

TEST(RaceReady, ARivalIndexThatWritesAs255CarriesNoRecord) {
    // The reader takes 255 for "no rival", so the writer must leave the record out as well.
    pitlune::PlayerMatchmakingData rival("Ghost", 1, 1, std::nullopt, {}, std::nullopt, "", 1, "");
    // The rival is passed in full, so a length of 42 proves that the index alone decides whether
    // the record is written. With the record present, the reader would take its first bytes for
    // the match id.
    RaceReady ready(pitlune::RaceType::Regular, kTrack, 3, 0, 255, rival);
    EXPECT_EQ(Encode(ready).size(), 42u);
    EXPECT_EQ(RoundTrip(ready)->RivalTeamIndex, -1);
}

TEST(RaceReady, MalformedVersionTextReadsAsReplacementCharacters) {
    RaceReady ready(pitlune::RaceType::Regular, kTrack, 3, 0);
    Bytes bytes = Encode(ready);
    // Replace the empty version text (offset 37) with two bytes that are not UTF-8.
    bytes[37] = 2;
    // The length byte now says 2 and both bytes are inserted behind it, so the later fields move
    // along unchanged and only the text itself is malformed.
    bytes.insert(bytes.begin() + 38, {0xC3, 0xFF});
    auto back = std::dynamic_pointer_cast<RaceReady>(Decode(53, bytes));
    ASSERT_NE(back, nullptr);
    // 0xC3 opens a two-byte sequence but 0xFF cannot continue it, and 0xFF is never valid in
    // UTF-8. Each of them turns into one U+FFFD, which is EF BF BD, and the message is still
    // accepted.
    EXPECT_EQ(back->SimVersion, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(QualifyingResults, LapTimesFillTheRestOfThePayload) {
    std::vector<pitlune::QualifyingRun> runs;
    // Tyres alternate and the times run from 70 to 77, so each run has its own value and a changed
    // order is noticed.
    for (int i = 0; i < 8; ++i) runs.emplace_back(i % 2 ? ETyreType::Soft : ETyreType::Medium, 70.0f + static_cast<float>(i));
    QualifyingResults results(WeatherType::PartlyCloudy, 19, {81.5f, 82.0f, 83.0f, 84.0f}, runs);
    Bytes bytes = Encode(results);
    ASSERT_EQ(bytes.size(), 58u);
    auto back = std::dynamic_pointer_cast<QualifyingResults>(Decode(50, bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->QualifyingLapTimes, results.QualifyingLapTimes);
    EXPECT_EQ(back->LapTimes, runs);
    EXPECT_EQ(back->Weather, WeatherType::PartlyCloudy);

    // No count is sent for the lap times: the reader takes as many whole floats as the remaining
    // bytes hold. With three bytes added, 19 bytes remain, giving four floats, and the last three
    // stay unread in the reader. Bytes appended to this message can thus turn into lap times once
    // there are four of them.
    bytes.insert(bytes.end(), {1, 2, 3});
    Quarn::Core::UDP::ByteArrayReader reader(bytes);
    auto padded = std::dynamic_pointer_cast<QualifyingResults>(QZUDPMessageFactory().DeserializeMessage(50, reader));
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->QualifyingLapTimes.size(), 4u);
    EXPECT_EQ(reader.GetBytesLeft(), 3);

    const std::string text = QualifyingResults(WeatherType::Sunny, 25, {81.5f}, runs).ToDebugString();
    EXPECT_EQ(text.substr(0, text.find("Car 0 Medium")),
              "QualifyingResults\nSunny 25'C\nCar 0: 81.5\n");
    // Runs are numbered modulo 4: runs 3 and 7 both print as car 3.
    EXPECT_NE(text.find("\nCar 3 Soft: 73\n"), std::string::npos) << text;
    // The last line break stands before the final run, so the text has none at its end. Run 7 is
    // odd, hence Soft, with 70 + 7 = 77.
    EXPECT_EQ(text.substr(text.rfind('\n')), "\nCar 3 Soft: 77") << text;
}

TEST(QualifyingResults, AnythingButEightRunsCannotGoOut) {
    // Construction with seven runs succeeds and only writing fails. The number of runs is not
    // sent, so a receiver could not tell a shorter list from the lap times around it.
    QualifyingResults results(WeatherType::Sunny, 25, {81.5f}, std::vector<pitlune::QualifyingRun>(7));
    EXPECT_THROW(Encode(results), base::ArgumentException);
}

TEST(WeatherUpdate, ForecastArraysMustHoldThreeEntries) {
    const WeatherType three[] = {WeatherType::Sunny, WeatherType::Cloudy, WeatherType::HeavyRain};
    const WeatherType two[] = {WeatherType::Sunny, WeatherType::Cloudy};
    const uint8_t temps3[] = {20, 18, 15};
    const uint8_t temps2[] = {20, 18};
    const int16_t intervals3[] = {60, 120, 180};
    const int16_t intervals4[] = {60, 120, 180, 240};
    struct Case {
        std::span<const WeatherType> forecast;
        std::span<const uint8_t> temps;
        std::span<const int16_t> intervals;
        const char* message;
    };
    // The cases also pin the order of the checks. In the first one all three arrays have a wrong
    // length, and the forecast is reported; each later case corrects one array, so that the next
    // check speaks.
    const Case cases[] = {
        {two, temps2, intervals4, "Forecast must have length 3"},
        {three, temps2, intervals4, "Temperature forecast must have length 3"},
        {three, temps3, intervals4, "Weather intervals must have length 3"},
    };
    for (const Case& c : cases) {
        try {
            // The lengths are checked in the constructor, so an update with arrays of another
            // length never comes into being.
            WeatherUpdate update(1.0f, c.forecast, c.temps, c.intervals);
            ADD_FAILURE() << c.message;
        } catch (const base::ArgumentException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }

    WeatherUpdate update(95.5f, three, temps3, intervals3);
    // The nonce is not a constructor argument and is set afterwards; it still has to travel with
    // the forecast.
    update.Nonce = 4;
    EXPECT_EQ(update.ToString(), "Next change at 95.5 Forecast: Sunny, Cloudy, HeavyRain  20'C, 18'C, 15");
    auto back = RoundTrip(update);
    EXPECT_EQ(back->Forecast, update.Forecast);
    EXPECT_EQ(back->TemperatureForecast, update.TemperatureForecast);
    EXPECT_EQ(back->WeatherTimeIntervals, update.WeatherTimeIntervals);
    EXPECT_EQ(back->Nonce, 4);
    EXPECT_EQ(back->NextChangeTime, 95.5f);
}

TEST(RaceFinished, ResultRecordsAndTheirLookup) {
    auto back = RoundTrip(*FinishedWithRecords());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Winner, 1);
    EXPECT_TRUE(back->player0JoinedMatch);
    EXPECT_FALSE(back->player0Forfeited);
    EXPECT_FALSE(back->player1JoinedMatch);
    EXPECT_TRUE(back->player1Forfeited);
    EXPECT_EQ(back->teamScores, (std::vector<uint8_t>{30, 12}));
    // Compares whole records, tyre changes and times included, with a second copy from the helper.
    EXPECT_EQ(back->CarRaceResultRecords, FinishedWithRecords()->CarRaceResultRecords);

    CarRaceResultRecord found;
    EXPECT_TRUE(back->TryGetCarRaceResult(4, found));
    EXPECT_EQ(found.CarFinishRank, 2);
    EXPECT_FALSE(back->TryGetCarRaceResult(9, found));
    // found still held car 4 from the lookup before. A failed lookup overwrites it with a default
    // record, so a caller that ignores the result does not go on with another car's data.
    EXPECT_EQ(found, CarRaceResultRecord{});

    // A message whose scores were not allocated writes a count of 0, and the reader turns that
    // into an absent list.
    EXPECT_FALSE(RoundTrip(RaceFinished(0))->teamScores.has_value());
}

TEST(RaceFinished, CountsBeyondOneByteFailInsteadOfWrapping) {
    RaceFinished finished(0);
    // 256 is the first count that one byte cannot hold; cut to eight bits it would read as 0 and
    // the entries would be taken for the next fields. The sizes are accepted when they are set,
    // and the error comes on encoding.
    finished.AllocateTeamScores(256);
    EXPECT_THROW(Encode(finished), base::ArgumentOutOfRangeException);
    RaceFinished manyCars(0);
    manyCars.SetResultRecords(std::vector<CarRaceResultRecord>(256));
    EXPECT_THROW(Encode(manyCars), base::ArgumentOutOfRangeException);
}

TEST(UpdateOpponentBoosts, FromTheCarsBoosts) {
    // One boost for each way a count is treated: 300 is clamped to 255, a missing boost becomes an
    // empty GUID with count 0, and -2 is raised to 0. The missing one keeps its place in the list,
    // so positions still match the source.
    auto owned = std::make_shared<pitlune::BoostRaceData>(kBoost, false, 300, 0);
    auto none = std::shared_ptr<pitlune::BoostRaceData>();
    auto negative = std::make_shared<pitlune::BoostRaceData>(kStore, false, -2, 0);
    const std::shared_ptr<pitlune::BoostRaceData> boosts[] = {owned, none, negative};
    auto back = RoundTrip(UpdateOpponentBoosts(boosts));
    ASSERT_EQ(back->Boosts.size(), 3u);
    EXPECT_EQ(back->Boosts[0].BoostGuid, base::Guid::Parse(kBoost));
    EXPECT_EQ(back->Boosts[0].Count, 255);
    EXPECT_TRUE(back->Boosts[1].BoostGuid.IsEmpty());
    EXPECT_EQ(back->Boosts[1].Count, 0);
    EXPECT_EQ(back->Boosts[2].Count, 0);

    // The count byte cannot say more than 255: only that many entries go out.
    UpdateOpponentBoosts many(std::vector<UpdateOpponentBoosts::BoostGuidAndCount>(300));
    // The 255 entries need 1 + 255 * 17 = 4336 bytes, so the test supplies a buffer of its own
    // with room for more. All 300 entries would fit no such one-byte count, and the rest is left
    // out without an error.
    std::vector<uint8_t> buffer(8192);
    pitlune::ByteWriter writer(buffer);
    many.Serialize(writer);
    EXPECT_EQ(writer.Count(), 1 + 255 * 17);
    EXPECT_EQ(buffer[0], 255);
}

}  // namespace

namespace {

// Commands carry the session's version and a proof made with its secret; ticks a zero proof.
TEST(RaceMessages, HeadersFromARaceSession) {
    using namespace Quarn::Core::UDP;
    const char* secret = "0f8fad5b-d9cb-469f-a165-70867728950e";
    SessionInfo session(ProtocolIds::QZ, QZUDPMessageFactory::c_ProtocolVersion,
                        ProofOfIdentity::ServerIdFromText("RACE0042"), 9, 1);
    // The proof in a command's header is made with this value, so it has to be set before the
    // header is created.
    session.SetSecret(secret);

    SetPitState pit(0, ETyreType::Soft);
    pit.CreateHeader(session);
    const QuarnUDPProtocolHeader& h = *pit.Header();
    EXPECT_EQ(h.protocolId, 2);
    EXPECT_EQ(h.version, 6);
    EXPECT_EQ(h.messageType, 4);
    EXPECT_EQ(h.sessionID, 9);
    EXPECT_EQ(h.playerId, 1);
    // The proof depends on three inputs: the secret, the server id and the header itself. The
    // checks that follow change one at a time, and each change alone must make verification fail.
    EXPECT_TRUE(ProofOfIdentity::Check(secret, session.sessionServerId, h));
    EXPECT_FALSE(ProofOfIdentity::Check("1f8fad5b-d9cb-469f-a165-70867728950e", session.sessionServerId, h));
    EXPECT_FALSE(ProofOfIdentity::Check(secret, ProofOfIdentity::ServerIdFromText("RACE0043"), h));
    // A copy is changed, because h refers to the header inside the message and is used again
    // below. One flipped bit in one proof byte is enough for a refusal.
    QuarnUDPProtocolHeader tampered = h;
    tampered.proof[7] ^= 0x10;
    EXPECT_FALSE(ProofOfIdentity::Check(secret, session.sessionServerId, tampered));

    RaceFinished finished(0);
    finished.CreateHeader(session);
    // The session numbers headers in the order they are created, whatever the kind of message, so
    // a result sent without a proof still takes the next sequence number after the command.
    EXPECT_EQ(finished.Header()->sequence, h.sequence + 1);
    EXPECT_EQ(finished.Header()->proof, QuarnUDPProtocolHeader::Proof{});
}

}  // namespace

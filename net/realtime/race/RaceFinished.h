#pragma once
// The final result, repeated while the race winds down: the winner, who joined and who
// forfeited, the team scores (may be absent) and one result record per car.
//
//   0 winner | 1 flags: bit 0 player 0 joined, 1 player 0 forfeited, 2 player 1 joined,
//   3 player 1 forfeited | 2 score count s | 3 the s scores | 3+s record count | the records
//
// A result record: car index (1), finish rank (1), tyre-change count c (1), c one-byte tyre
// changes, best lap time (4), best pit time (4); 11 + c bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/cars/TyreChangeRecord.h"

#include <optional>
#include <vector>

namespace QZSimulation::Messages {

struct CarRaceResultRecord {
    // A tyre change in its packed byte; a lap above 31 fails the check, before anything is
    // written.
    struct TyreChange : Wire::Packed {
        static void Check(const TyreChangeRecord& change, const char*) { (void)change.ToByte(); }
    };

    int32_t CarIndex = 0;
    uint8_t CarFinishRank = 0;
    std::vector<TyreChangeRecord> TyreChangeRecords;
    float BestLapTime = 0.0f;  // seconds
    float BestPitTime = 0.0f;  // seconds

    // More than 255 tyre changes, or one on a lap above 31, fails the serialisation.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&CarRaceResultRecord::CarIndex),
                             Wire::Member<Wire::Byte>(&CarRaceResultRecord::CarFinishRank),
                             Wire::Member<Wire::CountedOrFail<TyreChange>>(&CarRaceResultRecord::TyreChangeRecords,
                                                                           "TyreChangeRecords"),
                             Wire::Member<Wire::Float>(&CarRaceResultRecord::BestLapTime),
                             Wire::Member<Wire::Float>(&CarRaceResultRecord::BestPitTime));
    }
    // 11 bytes and one per tyre change.
    int32_t Size() const { return WireMembers().SizeOf(*this); }

    bool operator==(const CarRaceResultRecord&) const = default;
};

class RaceFinished final : public QZTableMessage<RaceFinished, UDPUnreliableMessageBase, QZMessageTypes::RaceFinished> {
public:
    uint8_t Winner = 0;
    bool player0JoinedMatch = false;
    bool player1JoinedMatch = false;
    bool player0Forfeited = false;
    bool player1Forfeited = false;
    std::optional<std::vector<uint8_t>> teamScores;
    std::vector<CarRaceResultRecord> CarRaceResultRecords;

    RaceFinished() = default;
    explicit RaceFinished(uint8_t winner) : Winner(winner) {}
    explicit RaceFinished(ByteArrayReader& reader) { Deserialize(reader); }

    // The race fills the records from its cars, one per car in its order.
    void SetResultRecords(std::vector<CarRaceResultRecord> records) { CarRaceResultRecords = std::move(records); }
    void AllocateTeamScores(int32_t count);
    // The first record of that car; without one, `record` becomes an empty record and the
    // answer is false.
    bool TryGetCarRaceResult(int32_t carIndex, CarRaceResultRecord& record) const;

    // One byte less than the encoding, as the race server declares it.
    int32_t GetMessageSizeBytes() const override { return WireSize() - 1; }

    // More than 255 team scores or records fails with ArgumentOutOfRangeException rather than
    // a count byte that wraps.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&RaceFinished::Winner),
                             Wire::Flags(&RaceFinished::player0JoinedMatch, &RaceFinished::player0Forfeited,
                                         &RaceFinished::player1JoinedMatch, &RaceFinished::player1Forfeited),
                             Wire::Member<Wire::MaybeCounted<Wire::Byte>>(&RaceFinished::teamScores, "teamScores"),
                             Wire::Member<Wire::CountedOrFail<Wire::Nested<CarRaceResultRecord>>>(
                                 &RaceFinished::CarRaceResultRecords, "CarRaceResultRecords"));
    }

    BASE_RECORD(RaceFinished, Winner, player0JoinedMatch, player1JoinedMatch, player0Forfeited, player1Forfeited,
                teamScores)
};

}  // namespace QZSimulation::Messages

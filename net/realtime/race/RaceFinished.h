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
#include "sim/cars/TyreChangeRecord.h"

#include <optional>
#include <vector>

namespace QZSimulation::Messages {

struct CarRaceResultRecord {
    int32_t CarIndex = 0;
    uint8_t CarFinishRank = 0;
    std::vector<TyreChangeRecord> TyreChangeRecords;
    float BestLapTime = 0.0f;  // seconds
    float BestPitTime = 0.0f;  // seconds

    int32_t Size() const { return 11 + static_cast<int32_t>(TyreChangeRecords.size()); }

    // More than 255 tyre changes, or one on a lap above 31, fails the serialisation.
    void Serialize(pitlune::ByteWriter& writer) const;
    static CarRaceResultRecord FromBytes(Quarn::Core::UDP::ByteArrayReader& reader);

    bool operator==(const CarRaceResultRecord&) const = default;
};

class RaceFinished final : public QZMessage<RaceFinished, UDPUnreliableMessageBase, QZMessageTypes::RaceFinished> {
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
    int32_t GetMessageSizeBytes() const override;
    // More than 255 team scores or records fails with ArgumentOutOfRangeException rather than
    // a count byte that wraps.
    void Serialize(ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;

    BASE_RECORD(RaceFinished, Winner, player0JoinedMatch, player1JoinedMatch, player0Forfeited, player1Forfeited,
                teamScores)
};

}  // namespace QZSimulation::Messages

#pragma once
// The end of qualifying: weather, temperature, the 8 qualifying runs and one lap time per car
// in car index order. The lap-time count is not sent: the reader takes every whole float left
// in the payload. Wire: weather (1), temperature (1), 8 x (tyre type (1), time (4)), the lap
// times (4 each). Declared size 58, the size for four cars.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/QualifyingRun.h"
#include "sim/race/RaceEnums.h"

#include <string>
#include <vector>

namespace QZSimulation::Messages {

class QualifyingResults final
    : public QZTableMessage<QualifyingResults, UDPReliableMessageBase, QZMessageTypes::QualifyingResults> {
public:
    static constexpr int32_t k_totalRunCount = 8;
    static constexpr int32_t k_numberOfBytesInFloat = 4;

    pitlune::WeatherType Weather = pitlune::WeatherType::None;
    uint8_t Temperature = 0;
    std::vector<float> QualifyingLapTimes;
    std::vector<pitlune::QualifyingRun> LapTimes = std::vector<pitlune::QualifyingRun>(k_totalRunCount);

    QualifyingResults() = default;
    QualifyingResults(pitlune::WeatherType weather, uint8_t temperature, std::vector<float> qualifyingLapTimes,
                      std::vector<pitlune::QualifyingRun> lapTimes)
        : Weather(weather), Temperature(temperature), QualifyingLapTimes(std::move(qualifyingLapTimes)),
          LapTimes(std::move(lapTimes)) {}
    explicit QualifyingResults(ByteArrayReader& reader) { Deserialize(reader); }

    std::string ToDebugString() const;

    int32_t GetMessageSizeBytes() const override { return 58; }

    // A qualifying run's wire form: tyre type (1), time (4).
    struct RunCoder {
        static constexpr int32_t Size = 5;
        static void Write(pitlune::ByteWriter& writer, const pitlune::QualifyingRun& run);
        static void Read(Quarn::Core::UDP::ByteArrayReader& reader, pitlune::QualifyingRun& run);
    };

    // Any other number of runs than 8 fails with ArgumentException: the reader always takes 8,
    // so the lap times would be misread.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&QualifyingResults::Weather),
                             Wire::Member<Wire::Byte>(&QualifyingResults::Temperature),
                             Wire::Member<Wire::Exactly<k_totalRunCount, RunCoder>>(&QualifyingResults::LapTimes, "LapTimes"),
                             Wire::Member<Wire::Rest<Wire::Float>>(&QualifyingResults::QualifyingLapTimes));
    }

    BASE_RECORD(QualifyingResults, Weather, Temperature, QualifyingLapTimes)
};

}  // namespace QZSimulation::Messages

#include "net/realtime/race/QualifyingResults.h"

#include "base/Exceptions.h"
#include "base/Format.h"

namespace QZSimulation::Messages {

std::string QualifyingResults::ToDebugString() const {
    std::string text(EnumName(QZMessageTypes::QualifyingResults));
    text += '\n';
    text += base::Format("{0} {1}'C", pitlune::ToString(Weather), Temperature);
    for (std::size_t i = 0; i < QualifyingLapTimes.size(); ++i)
        text += '\n' + base::Format("Car {0}: {1}", static_cast<int32_t>(i), QualifyingLapTimes[i]);
    for (std::size_t i = 0; i < LapTimes.size(); ++i)
        text += '\n' + base::Format("Car {0} {1}: {2}", static_cast<int32_t>(i % 4), pitlune::ToString(LapTimes[i].Tyres()),
                                    LapTimes[i].Time());
    return text;
}

void QualifyingResults::Serialize(ByteWriter& writer) const {
    if (LapTimes.size() != static_cast<std::size_t>(k_totalRunCount))
        throw base::ArgumentException("Qualifying results carry exactly 8 runs", "LapTimes");
    writer.Write(static_cast<uint8_t>(Weather));
    writer.Write(Temperature);
    for (const pitlune::QualifyingRun& run : LapTimes) {
        writer.Write(static_cast<uint8_t>(run.Tyres()));
        writer.Write(run.Time());
    }
    for (float time : QualifyingLapTimes) writer.Write(time);
}

void QualifyingResults::Deserialize(ByteArrayReader& reader) {
    Weather = static_cast<pitlune::WeatherType>(reader.ReadByte());
    Temperature = reader.ReadByte();
    LapTimes.clear();
    for (int32_t i = 0; i < k_totalRunCount; ++i) {
        const auto tyres = static_cast<pitlune::ETyreType>(reader.ReadByte());
        const float time = reader.ReadFloat();
        LapTimes.emplace_back(tyres, time);
    }
    QualifyingLapTimes.clear();
    while (reader.GetBytesLeft() >= k_numberOfBytesInFloat) QualifyingLapTimes.push_back(reader.ReadFloat());
}

}  // namespace QZSimulation::Messages

/*
 * Renders the qualifying results as multi-line debug text, and codes a single run as a tyre byte
 * followed by its time.
 */
#include "net/realtime/race/QualifyingResults.h"

#include "base/Format.h"

namespace QZSimulation::Messages {

std::string QualifyingResults::ToDebugString() const {
    std::string text(EnumName(QZMessageTypes::QualifyingResults));
    text += '\n';
    text += base::Format("{0} {1}'C", pitlune::ToString(Weather), Temperature);
    for (std::size_t i = 0; i < QualifyingLapTimes.size(); ++i)
        text += '\n' + base::Format("Car {0}: {1}", static_cast<int32_t>(i), QualifyingLapTimes[i]);
    // The runs lie in one flat list that repeats the cars in fours, so entry 5 prints as Car 1.
    for (std::size_t i = 0; i < LapTimes.size(); ++i)
        text += '\n' + base::Format("Car {0} {1}: {2}", static_cast<int32_t>(i % 4), pitlune::ToString(LapTimes[i].Tyres()),
                                    LapTimes[i].Time());
    return text;
}

void QualifyingResults::RunCoder::Write(pitlune::ByteWriter& writer, const pitlune::QualifyingRun& run) {
    writer.Write(static_cast<uint8_t>(run.Tyres()));
    writer.Write(run.Time());
}

void QualifyingResults::RunCoder::Read(Quarn::Core::UDP::ByteArrayReader& reader, pitlune::QualifyingRun& run) {
    // Two locals fix the order, tyre before time as in Write; as constructor arguments the reads
    // could run in either order.
    const auto tyres = static_cast<pitlune::ETyreType>(reader.ReadByte());
    const float time = reader.ReadFloat();
    run = pitlune::QualifyingRun(tyres, time);
}

}  // namespace QZSimulation::Messages

#include "net/realtime/race/UpdateOpponentBoosts.h"

#include "net/realtime/race/WireFormat.h"

#include <algorithm>

namespace QZSimulation::Messages {

void UpdateOpponentBoosts::BoostGuidAndCount::Serialize(pitlune::ByteWriter& writer) const {
    writer.Write(BoostGuid);
    writer.Write(Count);
}

void UpdateOpponentBoosts::BoostGuidAndCount::Deserialize(Quarn::Core::UDP::ByteArrayReader& reader) {
    BoostGuid = Wire::ReadGuid(reader);
    Count = reader.ReadByte();
}

UpdateOpponentBoosts::UpdateOpponentBoosts(std::span<const std::shared_ptr<pitlune::BoostRaceData>> carBoosts) {
    Boosts.reserve(carBoosts.size());
    for (const auto& boost : carBoosts) {
        BoostGuidAndCount entry;
        if (boost) {
            entry.BoostGuid = base::Guid::Parse(boost->Guid);
            entry.Count = static_cast<uint8_t>(std::clamp(boost->Owned, 0, 255));
        }
        Boosts.push_back(entry);
    }
}

void UpdateOpponentBoosts::Serialize(ByteWriter& writer) const {
    const std::size_t count = std::min(Boosts.size(), k_maxEntries);
    writer.Write(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) Boosts[i].Serialize(writer);
}

void UpdateOpponentBoosts::Deserialize(ByteArrayReader& reader) {
    const uint8_t count = reader.ReadByte();
    Boosts.assign(count, BoostGuidAndCount{});
    for (BoostGuidAndCount& entry : Boosts) entry.Deserialize(reader);
}

}  // namespace QZSimulation::Messages

#pragma once
// The boosts of a team's cars, one entry per car in the order given. Wire: entry count (1),
// then per entry the boost GUID (16) and its count (1). Declared size 40.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/BoostRaceData.h"

#include <memory>
#include <span>
#include <vector>

namespace QZSimulation::Messages {

class UpdateOpponentBoosts final
    : public QZTableMessage<UpdateOpponentBoosts, UDPReliableMessageBase, QZMessageTypes::UpdateOpponentBoosts> {
public:
    static constexpr std::size_t k_maxEntries = 255;  // the count is one byte

    struct BoostGuidAndCount {
        base::Guid BoostGuid;
        uint8_t Count = 0;

        static constexpr auto WireMembers() {
            return Wire::Members(Wire::Member<Wire::Guid>(&BoostGuidAndCount::BoostGuid),
                                 Wire::Member<Wire::Byte>(&BoostGuidAndCount::Count));
        }

        bool operator==(const BoostGuidAndCount&) const = default;

        BASE_RECORD(BoostGuidAndCount, BoostGuid, Count)
    };

    std::vector<BoostGuidAndCount> Boosts;

    UpdateOpponentBoosts() = default;
    explicit UpdateOpponentBoosts(std::vector<BoostGuidAndCount> boosts) : Boosts(std::move(boosts)) {}
    // One entry per car's boost: its GUID text parsed and its owned count clamped to 0..255,
    // or the empty GUID and 0 for a car without a boost.
    explicit UpdateOpponentBoosts(std::span<const std::shared_ptr<pitlune::BoostRaceData>> carBoosts);
    explicit UpdateOpponentBoosts(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 40; }
    // At most the first 255 entries go out, so the count byte always tells the truth.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Counted<Wire::Nested<BoostGuidAndCount>>>(&UpdateOpponentBoosts::Boosts));
    }

    BASE_RECORD(UpdateOpponentBoosts, Boosts)
};

}  // namespace QZSimulation::Messages

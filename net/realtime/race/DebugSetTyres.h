/*
 * Carries a car index, a tyre type and a condition through one member table, which both the
 * sending and the reading side follow.
 */
#pragma once
// Debug: sets a car's tyres and their condition. 6 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class DebugSetTyres final : public QZFixedMessage<DebugSetTyres, UDPReliableMessageBase, QZMessageTypes::DebugSetTyres> {
public:
    uint8_t CarIndex = 0;
    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    float TyreCondition = 0.0f;

    DebugSetTyres() = default;
    // Only the index is narrowed, to its low 8 bits: 258 becomes 2. The condition is taken
    // unchanged, with no limit applied.
    DebugSetTyres(int32_t carIndex, pitlune::ETyreType tyreType, float tyreCondition)
        : CarIndex(Wire::ToByte(carIndex)), TyreType(tyreType), TyreCondition(tyreCondition) {}
    explicit DebugSetTyres(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (6 bytes).
    static constexpr auto WireMembers() {
        // The tyre type travels as a single byte between the index and the float: 1 + 1 + 4 gives
        // the 6.
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetTyres::CarIndex),
                             Wire::Member<Wire::Byte>(&DebugSetTyres::TyreType),
                             Wire::Member<Wire::Float>(&DebugSetTyres::TyreCondition));
    }

    BASE_RECORD(DebugSetTyres, CarIndex, TyreType, TyreCondition)
};

}  // namespace QZSimulation::Messages

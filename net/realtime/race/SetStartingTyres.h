#pragma once
// The tyres one of the sending team's drivers starts the race on (taken only in the first
// 10 s). Wire: driver, tyre type (whole byte), nonce; 4 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class SetStartingTyres final
    : public QZFixedMessage<SetStartingTyres, UDPReliableMessageBase, QZMessageTypes::SetStartingTyres> {
public:
    uint8_t DriverIndex = 0;
    pitlune::ETyreType TyreType = pitlune::ETyreType::None;
    uint16_t Nonce = 0;

    SetStartingTyres() = default;
    SetStartingTyres(uint8_t driverIndex, pitlune::ETyreType tyreType) : DriverIndex(driverIndex), TyreType(tyreType) {}
    explicit SetStartingTyres(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (4 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&SetStartingTyres::DriverIndex),
                             Wire::Member<Wire::Byte>(&SetStartingTyres::TyreType),
                             Wire::Member<Wire::UInt16>(&SetStartingTyres::Nonce));
    }

    BASE_RECORD(SetStartingTyres, DriverIndex, TyreType, Nonce)
};

}  // namespace QZSimulation::Messages

#pragma once
// The tyres to fit at the sending team's driver's next pit stop; None withdraws a planned stop.
// Wire: driver index, the tyre type in bits 0-2 of a byte, the nonce. 4 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class SetPitState final : public QZFixedMessage<SetPitState, UDPReliableMessageBase, QZMessageTypes::SetPitState> {
public:
    // The tyre type packed in bits 0-2 of one byte, the other bits zero.
    struct TyreTypeSerialized {
        static constexpr int32_t Size = 1;
        pitlune::ETyreType TyreType = pitlune::ETyreType::None;

        // A type above 7 fails with "Can't fit {0} into {1} bits".
        uint8_t ToByte() const;
        static TyreTypeSerialized FromByte(uint8_t serialized);

        BASE_RECORD(TyreTypeSerialized, TyreType)
    };

    uint8_t DriverIndex = 0;
    // Set by the client just before sending; the race applies only newer nonces.
    uint16_t Nonce = 0;
    TyreTypeSerialized m_TyreTypeSerialized;

    SetPitState() = default;
    SetPitState(uint8_t driverIndex, pitlune::ETyreType tyreType) : DriverIndex(driverIndex) {
        m_TyreTypeSerialized.TyreType = tyreType;
    }
    explicit SetPitState(ByteArrayReader& reader) { Deserialize(reader); }

    pitlune::ETyreType TyreType() const { return m_TyreTypeSerialized.TyreType; }

    // The wire members, in wire order (4 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&SetPitState::DriverIndex),
                             Wire::Member<Wire::Packed>(&SetPitState::m_TyreTypeSerialized),
                             Wire::Member<Wire::UInt16>(&SetPitState::Nonce));
    }

    BASE_RECORD(SetPitState, DriverIndex, Nonce, m_TyreTypeSerialized)
};

}  // namespace QZSimulation::Messages

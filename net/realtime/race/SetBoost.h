#pragma once
// Equips a boost on a team's driver; the empty GUID removes it. Wire: team, driver, GUID; 18 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class SetBoost final : public QZFixedMessage<SetBoost, UDPReliableMessageBase, QZMessageTypes::SetBoost> {
public:
    uint8_t m_teamIndex = 0;
    uint8_t m_driverIndex = 0;
    base::Guid m_boostId;

    SetBoost() = default;
    SetBoost(int32_t teamIndex, int32_t driverIndex, base::Guid boostData)
        : m_teamIndex(Wire::ToByte(teamIndex)), m_driverIndex(Wire::ToByte(driverIndex)), m_boostId(boostData) {}
    explicit SetBoost(ByteArrayReader& reader) { Deserialize(reader); }

    uint8_t TeamIndex() const { return m_teamIndex; }
    uint8_t DriverIndex() const { return m_driverIndex; }
    const base::Guid& BoostId() const { return m_boostId; }

    // The wire members, in wire order (18 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&SetBoost::m_teamIndex),
                             Wire::Member<Wire::Byte>(&SetBoost::m_driverIndex),
                             Wire::Member<Wire::Guid>(&SetBoost::m_boostId));
    }

    BASE_RECORD(SetBoost, m_teamIndex, m_driverIndex, m_boostId)
};

}  // namespace QZSimulation::Messages

#pragma once
// Equips a boost on a team's driver; the empty GUID removes it. Wire: team, driver, GUID; 18 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class SetBoost final : public QZMessage<SetBoost, UDPReliableMessageBase, QZMessageTypes::SetBoost> {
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

    int32_t GetMessageSizeBytes() const override { return 18; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(m_teamIndex);
        writer.Write(m_driverIndex);
        writer.Write(m_boostId);
    }
    void Deserialize(ByteArrayReader& reader) override {
        m_teamIndex = reader.ReadByte();
        m_driverIndex = reader.ReadByte();
        m_boostId = Wire::ReadGuid(reader);
    }

    BASE_RECORD(SetBoost, m_teamIndex, m_driverIndex, m_boostId)
};

}  // namespace QZSimulation::Messages

#pragma once
// The driving style of one of the sending team's drivers. Wire: driver, style, nonce; 4 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class SetDrivingStyle final
    : public QZMessage<SetDrivingStyle, UDPReliableMessageBase, QZMessageTypes::SetDrivingStyle> {
public:
    uint8_t m_driverIndex = 0;
    pitlune::EDrivingStyle m_drivingStyle = pitlune::EDrivingStyle::None;
    uint16_t Nonce = 0;

    SetDrivingStyle() = default;
    SetDrivingStyle(uint8_t driverIndex, pitlune::EDrivingStyle drivingStyle)
        : m_driverIndex(driverIndex), m_drivingStyle(drivingStyle) {}
    explicit SetDrivingStyle(ByteArrayReader& reader) { Deserialize(reader); }

    uint8_t DriverIndex() const { return m_driverIndex; }
    pitlune::EDrivingStyle DrivingStyle() const { return m_drivingStyle; }

    int32_t GetMessageSizeBytes() const override { return 4; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(m_driverIndex);
        writer.Write(static_cast<uint8_t>(m_drivingStyle));
        writer.Write(Nonce);
    }
    void Deserialize(ByteArrayReader& reader) override {
        m_driverIndex = reader.ReadByte();
        m_drivingStyle = static_cast<pitlune::EDrivingStyle>(reader.ReadByte());
        Nonce = reader.ReadUInt16();
    }

    BASE_RECORD(SetDrivingStyle, m_driverIndex, m_drivingStyle, Nonce)
};

}  // namespace QZSimulation::Messages

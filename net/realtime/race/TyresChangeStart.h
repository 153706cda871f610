#pragma once
// A car's tyre change has begun. 2 bytes. Decoded by every receiver; nothing in this system
// sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class TyresChangeStart final
    : public QZMessage<TyresChangeStart, UDPReliableMessageBase, QZMessageTypes::TyresChangeStart> {
public:
    uint8_t m_carIndex = 0;
    uint8_t m_tyreType = 0;

    TyresChangeStart() = default;
    TyresChangeStart(int32_t carIndex, int32_t tyreType)
        : m_carIndex(Wire::ToByte(carIndex)), m_tyreType(Wire::ToByte(tyreType)) {}
    explicit TyresChangeStart(ByteArrayReader& reader) { Deserialize(reader); }

    uint8_t TyreType() const { return m_tyreType; }

    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(m_carIndex);
        writer.Write(m_tyreType);
    }
    void Deserialize(ByteArrayReader& reader) override {
        m_carIndex = reader.ReadByte();
        m_tyreType = reader.ReadByte();
    }

    BASE_RECORD(TyresChangeStart, m_carIndex, m_tyreType)
};

}  // namespace QZSimulation::Messages

#pragma once
// A car's tyre change has begun. 2 bytes. Decoded by every receiver; nothing in this system
// sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class TyresChangeStart final
    : public QZFixedMessage<TyresChangeStart, UDPReliableMessageBase, QZMessageTypes::TyresChangeStart> {
public:
    uint8_t m_carIndex = 0;
    uint8_t m_tyreType = 0;

    TyresChangeStart() = default;
    TyresChangeStart(int32_t carIndex, int32_t tyreType)
        : m_carIndex(Wire::ToByte(carIndex)), m_tyreType(Wire::ToByte(tyreType)) {}
    explicit TyresChangeStart(ByteArrayReader& reader) { Deserialize(reader); }

    uint8_t TyreType() const { return m_tyreType; }

    // The wire members, in wire order (2 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&TyresChangeStart::m_carIndex),
                             Wire::Member<Wire::Byte>(&TyresChangeStart::m_tyreType));
    }

    BASE_RECORD(TyresChangeStart, m_carIndex, m_tyreType)
};

}  // namespace QZSimulation::Messages

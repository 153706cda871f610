#pragma once
// Buys boosts during the race from a store entry; the purchase index travels as one byte.
// Wire: store entry GUID, purchase index; 17 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class PurchaseBoosts final
    : public QZFixedMessage<PurchaseBoosts, UDPReliableMessageBase, QZMessageTypes::PurchaseBoosts> {
public:
    base::Guid StoreEntryGuid;
    int32_t PurchaseIndex = 0;

    PurchaseBoosts() = default;
    PurchaseBoosts(base::Guid storeEntryGuid, int32_t purchaseIndex)
        : StoreEntryGuid(storeEntryGuid), PurchaseIndex(purchaseIndex) {}
    explicit PurchaseBoosts(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (17 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Guid>(&PurchaseBoosts::StoreEntryGuid),
                             Wire::Member<Wire::Byte>(&PurchaseBoosts::PurchaseIndex));
    }

    BASE_RECORD(PurchaseBoosts, StoreEntryGuid, PurchaseIndex)
};

}  // namespace QZSimulation::Messages

#pragma once
// Buys boosts during the race from a store entry; the purchase index travels as one byte.
// Wire: store entry GUID, purchase index; 17 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class PurchaseBoosts final
    : public QZMessage<PurchaseBoosts, UDPReliableMessageBase, QZMessageTypes::PurchaseBoosts> {
public:
    base::Guid StoreEntryGuid;
    int32_t PurchaseIndex = 0;

    PurchaseBoosts() = default;
    PurchaseBoosts(base::Guid storeEntryGuid, int32_t purchaseIndex)
        : StoreEntryGuid(storeEntryGuid), PurchaseIndex(purchaseIndex) {}
    explicit PurchaseBoosts(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 17; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(StoreEntryGuid);
        writer.Write(Wire::ToByte(PurchaseIndex));
    }
    void Deserialize(ByteArrayReader& reader) override {
        StoreEntryGuid = Wire::ReadGuid(reader);
        PurchaseIndex = reader.ReadByte();
    }

    BASE_RECORD(PurchaseBoosts, StoreEntryGuid, PurchaseIndex)
};

}  // namespace QZSimulation::Messages

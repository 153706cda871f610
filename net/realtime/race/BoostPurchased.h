#pragma once
// The answer to a PurchaseBoosts: the store entry, the boost bought, how many were added and
// the player's hard-currency figure after the purchase. 40 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

#include <string_view>

namespace QZSimulation::Messages {

class BoostPurchased final : public QZMessage<BoostPurchased, UDPReliableMessageBase, QZMessageTypes::BoostPurchased> {
public:
    base::Guid StoreEntryId;
    base::Guid BoostId;
    int32_t BoostAmount = 0;
    int32_t Currency = 0;

    BoostPurchased() = default;
    // Malformed GUID texts fail with base::FormatException.
    BoostPurchased(std::string_view storeEntryId, std::string_view boostId, int32_t boostAmount, int32_t currency)
        : StoreEntryId(base::Guid::Parse(storeEntryId)), BoostId(base::Guid::Parse(boostId)),
          BoostAmount(boostAmount), Currency(currency) {}
    explicit BoostPurchased(ByteArrayReader& reader) { Deserialize(reader); }

    static constexpr std::string_view CurrencyType() { return "hardCurrency"; }

    int32_t GetMessageSizeBytes() const override { return 40; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(StoreEntryId);
        writer.Write(BoostId);
        writer.Write(BoostAmount);
        writer.Write(Currency);
    }
    void Deserialize(ByteArrayReader& reader) override {
        StoreEntryId = Wire::ReadGuid(reader);
        BoostId = Wire::ReadGuid(reader);
        BoostAmount = reader.ReadInt32();
        Currency = reader.ReadInt32();
    }

    BASE_RECORD(BoostPurchased, StoreEntryId, BoostId, BoostAmount, Currency)
};

}  // namespace QZSimulation::Messages

#pragma once
// The answer to a PurchaseBoosts: the store entry, the boost bought, how many were added and
// the player's hard-currency figure after the purchase. 40 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

#include <string_view>

namespace QZSimulation::Messages {

class BoostPurchased final : public QZFixedMessage<BoostPurchased, UDPReliableMessageBase, QZMessageTypes::BoostPurchased> {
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

    // The wire members, in wire order (40 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Guid>(&BoostPurchased::StoreEntryId),
                             Wire::Member<Wire::Guid>(&BoostPurchased::BoostId),
                             Wire::Member<Wire::Int32>(&BoostPurchased::BoostAmount),
                             Wire::Member<Wire::Int32>(&BoostPurchased::Currency));
    }

    BASE_RECORD(BoostPurchased, StoreEntryId, BoostId, BoostAmount, Currency)
};

}  // namespace QZSimulation::Messages

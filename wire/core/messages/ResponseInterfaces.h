#pragma once
// Read-only views by which a reply says what it carries, so that the composition root can
// apply those parts of any reply in one place before the caller sees it (in this order:
// profile frame, the profile, card records, card record, free-crate time, crate time
// reduction, store entry, objectives store entry, offer receipts, power-up effects, crate
// records, legacy points, objective progress). A reply derives from the views it offers
// and returns its own member of the same name; the views add no key to the wire form.

#include "base/DateTime.h"
#include "base/JsonWire.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Objectives::DTOs {
class ObjectiveStoreItemDTO;
class ProgressDTO;
}  // namespace Objectives::DTOs

namespace pitlune {

using Objectives::DTOs::ObjectiveStoreItemDTO;
using Objectives::DTOs::ProgressDTO;
class CardRecordDTO;
class StoreItemDTO;
class OfferReceiptDTO;
class PowerUpEffectDTO;
class CrateRecordDTO;

class IProfileFrameResponse {
public:
    virtual ~IProfileFrameResponse() = default;
    virtual const base::WireText& ProfileFrame() const = 0;
};

class ICardRecordsResponse {
public:
    virtual ~ICardRecordsResponse() = default;
    virtual const base::WireRecordArray<CardRecordDTO>& CardRecords() const = 0;
};

class ICardRecordResponse {
public:
    virtual ~ICardRecordResponse() = default;
    virtual const std::shared_ptr<CardRecordDTO>& CardRecord() const = 0;
};

class IFreeCrateClaimTimeResponse {
public:
    virtual ~IFreeCrateClaimTimeResponse() = default;
    virtual base::DateTime FreeCrateClaimTime() const = 0;
};

class ICrateTimeReductionResponse {
public:
    virtual ~ICrateTimeReductionResponse() = default;
    virtual int32_t CrateTimeReduction() const = 0;
    virtual std::optional<base::DateTime> CrateTimeReductionExpiry() const = 0;
};

class IStoreEntryResponse {
public:
    virtual ~IStoreEntryResponse() = default;
    virtual const std::shared_ptr<StoreItemDTO>& StoreEntry() const = 0;
};

class IObjectivesStoreEntryResponse {
public:
    virtual ~IObjectivesStoreEntryResponse() = default;
    virtual const std::shared_ptr<ObjectiveStoreItemDTO>& ObjectivesStoreEntry() const = 0;
};

class IOfferReceiptsResponse {
public:
    virtual ~IOfferReceiptsResponse() = default;
    virtual const std::shared_ptr<OfferReceiptDTO>& OfferReceipt() const = 0;
    virtual const base::WireRecordArray<OfferReceiptDTO>& OfferReceipts() const = 0;
};

class IPowerUpEffectsResponse {
public:
    virtual ~IPowerUpEffectsResponse() = default;
    virtual const base::WireRecordArray<PowerUpEffectDTO>& PowerUpEffects() const = 0;
};

class ICrateRecordsResponse {
public:
    virtual ~ICrateRecordsResponse() = default;
    virtual const base::WireRecordArray<CrateRecordDTO>& CrateRecords() const = 0;
};

class ILegacyPointsResponse {
public:
    virtual ~ILegacyPointsResponse() = default;
    virtual std::optional<int64_t> LegacyPoints() const = 0;
};

}  // namespace pitlune

namespace Objectives {

class IObjectivesProgressUpdate {
public:
    virtual ~IObjectivesProgressUpdate() = default;
    virtual const base::WireRecordArray<pitlune::ProgressDTO>& ObjectiveProgressUpdates() const = 0;
};

}  // namespace Objectives

// The views of a reply that holds the members of those names, for its class body.
#define PITLUNE_CARD_RECORDS_VIEW \
    const base::WireRecordArray<CardRecordDTO>& CardRecords() const override { return cardRecords; }
#define PITLUNE_OFFER_RECEIPTS_VIEW                                                                    \
    const std::shared_ptr<OfferReceiptDTO>& OfferReceipt() const override { return offerReceipt; }     \
    const base::WireRecordArray<OfferReceiptDTO>& OfferReceipts() const override { return offerReceipts; }
#define PITLUNE_CRATE_RECORDS_VIEW \
    const base::WireRecordArray<CrateRecordDTO>& CrateRecords() const override { return crateRecords; }
#define PITLUNE_POWER_UPS_VIEW \
    const base::WireRecordArray<PowerUpEffectDTO>& PowerUpEffects() const override { return powerUpEffects; }
#define PITLUNE_LEGACY_POINTS_VIEW \
    std::optional<int64_t> LegacyPoints() const override { return legacyPoints; }
#define PITLUNE_OBJECTIVES_VIEW                                                                       \
    const base::WireRecordArray<ProgressDTO>& ObjectiveProgressUpdates() const override {             \
        return objectiveProgressUpdates;                                                              \
    }

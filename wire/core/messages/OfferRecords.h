#pragma once
// Store products, offers and the player's receipts, store entries and the spin game. IAPDTO
// and the spinner definitions are content (written by the content cache); the rest is only
// read.

#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class IAPDTO {
public:
    base::WireText id;  // the store product id
    std::optional<int32_t> rewardType;
    std::optional<int32_t> reward;
    base::WireText referencePrice;
    bool restorable = false;  // a restorable product is not consumable

    BASE_WIRE(IAPDTO, void, Written, (id, rewardType, reward, referencePrice, restorable), ())
};

class OfferDTO {
public:
    base::WireText id;
    int32_t version = 0;
    base::WireText name;
    base::WireText description;
    int32_t type = 0;  // an OfferType value
    base::WireText analyticsCategory;
    int32_t maxClaims = 0;
    int64_t softCurrency1Cost = 0;
    int64_t hardCurrency1Cost = 0;
    int32_t duration = 0;
    base::DateTime startDate;
    base::DateTime expiryDate;
    int64_t priority = 0;
    bool isKilled = false;
    base::WireText iap;  // the product id when the offer is paid with money
    int32_t cooldown = 0;
    int32_t claimCooldown = 0;
    base::WireText triggerEvent;
    base::WireText storeId;
    base::WireRecordArray<RewardDataDTO> rewards;
    int32_t primaryRewardIndex = 0;
    base::WireText backgroundImage;
    base::WireText badgeText;
    std::optional<int32_t> nonDiscountedCost;
    base::WireText buttonText;
    base::WireText buttonIcon;
    base::WireText buttonBackground;
    base::WireText groupId;
    base::WireText offerDetails;
    base::WireText internalName;

    int32_t NonDiscountedCost() const { return nonDiscountedCost.value_or(0); }

    BASE_WIRE(OfferDTO, void, ReceiveOnly,
              (id, version, name, description, type, analyticsCategory, maxClaims, softCurrency1Cost,
               hardCurrency1Cost, duration, startDate, expiryDate, priority, isKilled, iap, cooldown, claimCooldown,
               triggerEvent, storeId, rewards, primaryRewardIndex, backgroundImage, badgeText, nonDiscountedCost,
               buttonText, buttonIcon, buttonBackground, groupId, offerDetails, internalName),
              ())
};

class OfferReceiptDTO {
public:
    base::WireText offerId;
    std::optional<base::DateTime> triggeredDate;
    int32_t numTimesClaimed = 0;
    std::shared_ptr<OfferDTO> offer;
    std::optional<base::DateTime> lastClaimDate;

    BASE_WIRE(OfferReceiptDTO, void, ReceiveOnly, (offerId, triggeredDate, numTimesClaimed, offer, lastClaimDate), ())
};

// The base of store entries. It has no reader or writer of its own (abstract: only the two
// entry kinds are read); its eight keys follow each entry's own keys.
class StoreItemBaseDTO {
public:
    virtual ~StoreItemBaseDTO() = 0;

    base::WireText id;
    base::WireText displayName;
    base::WireText displayIcon;
    int32_t type = 0;  // a store item kind
    base::WireText itemId;
    int64_t amount = 0;
    int64_t maxAmount = 0;
    int32_t numberPurchased = 0;

    BASE_WIRE(StoreItemBaseDTO, void, ReceiveOnly,
              (id, displayName, displayIcon, type, itemId, amount, maxAmount, numberPurchased), ())
};
inline StoreItemBaseDTO::~StoreItemBaseDTO() = default;

// Its own three members come before the base's eight on the wire.
class StoreItemDTO : public StoreItemBaseDTO {
public:
    int64_t softCurrencyPrice = 0;
    int64_t hardCurrencyPrice = 0;
    base::WireText iapID;

    BASE_WIRE(StoreItemDTO, StoreItemBaseDTO, ReceiveOnly, (softCurrencyPrice, hardCurrencyPrice, iapID), ())
};

class SpinnerSlotRewardDTO {
public:
    std::optional<int32_t> rollChanceShares;  // the slot's share of the roll
    std::shared_ptr<RewardDataDTO> reward;

    BASE_WIRE(SpinnerSlotRewardDTO, void, Written, (rollChanceShares, reward), ())
};

class SpinnerDefinitionDTO {
public:
    base::WireText name;
    int32_t series = 0;
    base::WireText iap;
    base::WireRecordArray<SpinnerSlotRewardDTO> slots;

    BASE_WIRE(SpinnerDefinitionDTO, void, Written, (name, series, iap, slots), ())
};

class SpinnerInfoDTO {
public:
    std::optional<int32_t> freeSpinTickets;
    std::optional<int32_t> goldSpinTickets;
    std::optional<base::DateTime> nextAvailableFreeSpinUse;
    std::optional<base::DateTime> nextAvailableGoldSpinUse;

    BASE_WIRE(SpinnerInfoDTO, void, ReceiveOnly,
              (freeSpinTickets, goldSpinTickets, nextAvailableFreeSpinUse, nextAvailableGoldSpinUse), ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in OfferRecordsWire.cpp,
// and the tests' helpers in OfferRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_OFFER_RECORDS \
    pitlune::IAPDTO, \
    pitlune::OfferDTO, \
    pitlune::OfferReceiptDTO, \
    pitlune::StoreItemDTO, \
    pitlune::SpinnerSlotRewardDTO, \
    pitlune::SpinnerDefinitionDTO, \
    pitlune::SpinnerInfoDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_OFFER_RECORDS)

#pragma once
// The reply of a store purchase, one record over the store entry type: StoreItemDTO for the
// store ("api/game/purchasestoreentry"), ObjectiveStoreItemDTO for the objectives store
// ("api/game/objectives/purchasestoreentry"). Receive-only. The two instances differ only in
// how "storeEntry" is read; as a store-entry view the reply gives "storeEntry" only when T is
// exactly StoreItemDTO, as an objectives-store-entry view only when T is exactly
// ObjectiveStoreItemDTO, so the shared reply handling never applies an entry to the wrong store.

#include "base/JsonWire.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace pitlune {

template <class T>
class PurchaseStoreItemResponse : public ProfileResponse,
                                  public ICardRecordsResponse,
                                  public IStoreEntryResponse,
                                  public IObjectivesStoreEntryResponse,
                                  public IOfferReceiptsResponse,
                                  public IPowerUpEffectsResponse,
                                  public ICrateRecordsResponse,
                                  public Objectives::IObjectivesProgressUpdate {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    std::shared_ptr<T> storeEntry;
    base::WireRecordArray<RewardDataDTO> crateRewards;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    std::optional<int64_t> hardCurrencyIncreasedChance;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates;

    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_OBJECTIVES_VIEW

    const std::shared_ptr<StoreItemDTO>& StoreEntry() const override {
        if constexpr (std::is_same_v<T, StoreItemDTO>) {
            return storeEntry;
        } else {
            return s_noStoreEntry;
        }
    }
    const std::shared_ptr<ObjectiveStoreItemDTO>& ObjectivesStoreEntry() const override {
        if constexpr (std::is_same_v<T, ObjectiveStoreItemDTO>) {
            return storeEntry;
        } else {
            return s_noObjectivesEntry;
        }
    }

    BASE_WIRE(PurchaseStoreItemResponse, ProfileResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, storeEntry, crateRewards, cardRecords, hardCurrencyIncreasedChance,
               powerUpEffects, crateRecords, objectiveProgressUpdates))

private:
    static inline const std::shared_ptr<StoreItemDTO> s_noStoreEntry;
    static inline const std::shared_ptr<ObjectiveStoreItemDTO> s_noObjectivesEntry;
};

}  // namespace pitlune

// The two instances: their wire reader and writer are compiled once, in
// PurchaseStoreItemResponseWire.cpp, and the tests' helpers in PurchaseStoreItemResponseWireTesting.cpp.
#define PITLUNE_WIRE_PURCHASE_STORE_ITEM_RESPONSES \
    pitlune::PurchaseStoreItemResponse<pitlune::StoreItemDTO>, \
    pitlune::PurchaseStoreItemResponse<Objectives::DTOs::ObjectiveStoreItemDTO>
BASE_WIRE_EXTERN(PITLUNE_WIRE_PURCHASE_STORE_ITEM_RESPONSES)

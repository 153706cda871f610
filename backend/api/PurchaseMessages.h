#pragma once
// The reply of a store purchase, one record over the store entry type: StoreItemDTO for the
// store ("api/game/purchasestoreentry"), ObjectiveStoreItemDTO for the objectives store.
// Receive-only. As a store-entry view it gives "storeEntry" only when T is StoreItemDTO, as an
// objectives-store-entry view only when T is ObjectiveStoreItemDTO.

#include "backend/request/ReplyDecoder.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/RewardDataDTO.h"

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

// Named after the record and its entry type ("PurchaseStoreItemResponse_StoreItemDTO").
template <class T>
struct ReplyDecoder<PurchaseStoreItemResponse<T>> {
    static std::string Name() { return "PurchaseStoreItemResponse_" + SimpleTypeName<T>(); }
    static std::shared_ptr<PurchaseStoreItemResponse<T>> Decode(std::string_view json) {
        return base::ReadWire<PurchaseStoreItemResponse<T>>(json, Name());
    }
};

}  // namespace pitlune

/*
 * Fills a store entry from its server record and turns it into a purchase request. The constructor
 * goes through UpdateFromServer, so a new entry and a refreshed one are read the same way. The
 * campaign is asked for through the callback at each use and not stored, so the request body and
 * the purchase gate follow whatever campaign is current then.
 */
#include "features/progression/objectives/ObjectiveStoreItem.h"

#include "features/progression/objectives/ObjectivesNetworkHandler.h"
#include "foundation/logging/QZLogUtil.h"

namespace Objectives {

ObjectiveStoreItem::ObjectiveStoreItem(const pitlune::ObjectiveStoreItemDTO& dto,
                                       std::function<std::optional<base::Guid>()> campaignId)
    : m_campaignId(std::move(campaignId)) {
    UpdateFromServer(dto);
}

void ObjectiveStoreItem::UpdateFromServer(const pitlune::ObjectiveStoreItemDTO& dto) {
    // An absent text becomes an empty string, so a refresh also clears a value set earlier.
    Id = dto.id.value_or("");
    DisplayName = dto.displayName.value_or("");
    DisplayIcon = dto.displayIcon.value_or("");
    Type = static_cast<pitlune::EStoreItemServerEnum>(dto.type);
    ItemId = dto.itemId.value_or("");
    Amount = dto.amount;
    MaxAmount = dto.maxAmount;
    NumberPurchased = dto.numberPurchased;
    ObjectivePointsPrice = dto.objectivePointsPrice;
    OrderInStore = dto.ordinal;
    Series = dto.series + 1;
}

pitlune::Payload ObjectiveStoreItem::GetPayload() const {
    pitlune::Payload body = pitlune::Payload::object();
    body["storeEntryId"] = Id;
    // Asked once, so the test and the text below use the same answer.
    const auto campaign = CampaignId();
    body["campaignId"] = campaign ? campaign->ToString() : std::string();
    body["currencyType"] = "objectivePoints";
    return body;
}

pitlune::PostEndpoint ObjectiveStoreItem::GetPurchaseEndPoint() const {
    return ObjectivesEndPoints::PurchaseStoreEntryEndPoint;
}

void PurchaseObjectiveStoreItem(const std::shared_ptr<ObjectiveStoreItem>& item,
                                const std::function<void(std::function<void()>, std::function<void()>)>& purchase,
                                std::function<void()> onSuccess, std::function<void()> onFailure) {
    // The null test on the item comes first because CampaignId() is called through it.
    if (!item || !item->CampaignId() || !purchase) {
        pitlune::QZLogUtil::LogWarning("ObjectivesStore", "No current objectives campaign: the store entry is not bought");
        if (onFailure) onFailure();
        return;
    }
    purchase(std::move(onSuccess), std::move(onFailure));
}

}  // namespace Objectives

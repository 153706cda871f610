#pragma once
// An entry of the objectives store: priced in objective points only, bought for the current
// campaign. The store's purchase flow posts its body to its path; the objectives side gates
// the purchase on a current campaign, since the server books the spend against one.

#include "backend/api/StoreItem.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Objectives {

class ObjectiveStoreItem final : public pitlune::StoreItem {
public:
    // `campaignId` answers the current campaign's id, none without one.
    ObjectiveStoreItem(const pitlune::ObjectiveStoreItemDTO& dto, std::function<std::optional<base::Guid>()> campaignId);
    void UpdateFromServer(const pitlune::ObjectiveStoreItemDTO& dto);

    int64_t ObjectivePointsPrice = 0;
    int32_t OrderInStore = 0;
    int32_t Series = 0;  // the record's series plus 1
    std::string DisplayIcon;

    std::optional<base::Guid> CampaignId() const { return m_campaignId ? m_campaignId() : std::nullopt; }
    std::string AnalyticStoreSource() const override { return "ObjectivesStore"; }
    std::string AnalyticItemSource() const override { return "ObjectivesStore"; }
    std::string AnalyticRewardSourceInfo() const override { return "Objectives"; }
    pitlune::Payload GetPayload() const override;
    pitlune::PostEndpoint GetPurchaseEndPoint() const override;
    bool IsObjectiveStoreItem() const override { return true; }

private:
    std::function<std::optional<base::Guid>()> m_campaignId;
};

// Runs the store's purchase flow for the entry only while a campaign is current; without one
// the failure callback runs at once and nothing is sent.
void PurchaseObjectiveStoreItem(const std::shared_ptr<ObjectiveStoreItem>& item,
                                const std::function<void(std::function<void()>, std::function<void()>)>& purchase,
                                std::function<void()> onSuccess, std::function<void()> onFailure);

}  // namespace Objectives

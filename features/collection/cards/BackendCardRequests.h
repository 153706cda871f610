#pragma once
// The card manager's upgrade and trade-in requests as the game sends them: through Request<T> to
// the game's request handler, so they share the backend client's retries, session and reply
// handling. The composition's card row installs it; tests may install a recording one instead.

#include "features/collection/cards/CardManager.h"

namespace pitlune {

class BackendCardRequests final : public ICardRequests {
public:
    void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> onSuccess,
                     Failure onFailure) override;
    void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)> onSuccess,
                               Failure onFailure) override;
    void TradeInAsset(const std::string& tradeInId, std::function<void(std::shared_ptr<TradeAssetResponse>)> onSuccess,
                      Failure onFailure) override;
};

}  // namespace pitlune

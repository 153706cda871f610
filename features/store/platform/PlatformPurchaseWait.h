#pragma once
// One real-money purchase waiting for the platform store facade's outcome of its product. The
// caller hears once: complete is a success; failed, cancelled or deferred (granted later, when
// the platform delivers it again) a failure. Another product's outcome, such as a journalled
// grant sent again at a sync, is not this purchase's and leaves it waiting. The game's store
// purchases (features/store/module) wait through it.

#include "base/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::store {

class QuarnStore;

class PlatformPurchaseWait final : public std::enable_shared_from_this<PlatformPurchaseWait> {
public:
    PlatformPurchaseWait(std::string productId, std::function<void()> onSuccess, std::function<void()> onFailure)
        : m_productId(std::move(productId)), m_onSuccess(std::move(onSuccess)), m_onFailure(std::move(onFailure)) {}

    // Follows the facade's outcomes of `productId`, then runs `start` (the platform purchase);
    // false from it fails the purchase at once. The facade's subscriptions keep the wait alive
    // until its outcome.
    static void Start(QuarnStore& facade, const std::string& productId, const std::function<bool()>& start,
                      std::function<void()> onSuccess, std::function<void()> onFailure);

private:
    void End(bool succeeded);

    std::string m_productId;
    std::function<void()> m_onSuccess, m_onFailure;
    std::vector<base::ScopedEventHandle> m_handles;
    bool m_ended = false;
};

}  // namespace pitlune::store

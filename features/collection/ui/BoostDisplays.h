#pragma once
// The boost displays beside the buy popup: the information popup of a boost the store does not
// sell in packs (name, picture, owned count, favourite mark, effect rows; nothing to buy), the
// in-race boost display of one of the player's drivers (the boost carried, its remaining uses
// and their consumption, its effects while active), and the free-boost button the rewarded
// adverts drive. Main thread only.

#include "app/core/QZLogger.h"
#include "base/DateTime.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/collection/cards/Card.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/ViewAnimator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class ScrollRect;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class UIBoost;
class QuarnButton;
class QuarnImage;
class QuarnTextPro;
class UIBoostEffect;

struct BoostDisplayServices {
    std::function<std::shared_ptr<BoostCard>(const std::string& guid)> getBoostCard;
    std::function<int32_t(const std::string& guid)> ownedCount;  // CardManager.GetNumOwnedBoosts
    std::function<bool(const std::string& guid)> isFavourite;   // the favourites cache
    std::function<void(const std::string& guid)> toggleFavourite;
};

class UIBoostOfferPopupData : public QuarnPopupData {
public:
    explicit UIBoostOfferPopupData(std::string boostId) : BoostId(std::move(boostId)) {}
    std::string BoostId;
};

class UIBoostOfferPopup : public QuarnScreenBaseOf<UIBoostOfferPopupData> {
public:
    using Data = UIBoostOfferPopupData;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The boost and its owned count at this moment; the favourite button only for an owned boost;
    // the info and one effect row per modifier.
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    // While open, BoostsChanged shows the info again (with the count taken on the data).
    void OnWillTransitionIn() override;
    void ToggleBoostFavourite();

    const std::shared_ptr<BoostCard>& ShownBoost() const { return m_boost; }
    int32_t NumOwned() const { return m_numOwned; }

    kiln::Ref<QuarnTextPro> m_boostName, m_ownedLabel;
    kiln::Ref<QuarnImage> m_boostIcon;
    kiln::Ref<kiln::GameObject> m_boostFavouriteButtonParent, m_favouriteMark;
    kiln::Ref<kiln::GameObject> m_boostEffectsParent;
    kiln::Ref<UIBoostEffect> m_boostEffect;  // the effect row template
    BoostDisplayServices m_services;

private:
    void ShowInfo();
    std::shared_ptr<BoostCard> m_boost;
    int32_t m_numOwned = 0;
};

// The local player's car of one driver as the race display reads it each frame.
struct RaceCarBoost {
    bool hasBoost = false;
    std::string guid;
    const void* instance = nullptr;  // the race's boost instance: a new one is a new display
    int32_t remaining = 0;           // owned minus used
    bool active = false;
};

class UIRaceBoost : public kiln::Component {
public:
    struct Services {
        // None without a game, a race or the player's car of that driver.
        std::function<std::optional<RaceCarBoost>(int32_t driverIndex)> car;
        std::function<std::shared_ptr<BoostCard>(const std::string& guid)> getBoostCard;
    };

    void OnDisable() override { m_didSetupBoost = false; }
    void Update() override;

    int32_t m_driverIndex = 0;
    kiln::Ref<QuarnTextPro> m_boostName, m_boostAmount, m_boostAmountBeforeUse;
    kiln::Ref<QuarnImage> m_boostIcon;
    std::vector<kiln::Ref<UIBoostEffect>> m_boostEffects;  // each with its own animator
    ViewAnimator m_animator;
    Services m_services;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    void SetupBoost(const std::string& guid);

    bool m_didSetupBoost = false, m_didCarHaveBoostActive = false;
    int32_t m_previousRemainingUsed = 2147483647;
    const void* m_boostRaceData = nullptr;
};

class UIFreeBoostButton : public kiln::Component {
public:
    struct Services {
        std::function<int32_t()> adsRemaining;          // RewardedAdsManager.GetAdsRemaining(BoostAd)
        std::function<double()> secondsUntilRefresh;    // GetTimeRemaining(BoostAd)
        std::function<base::DateTime()> serverTime;
    };
    UIFreeBoostButton() = default;
    UIFreeBoostButton(const UIFreeBoostButton& other)
        : kiln::Component(other),
          m_notificationBadge(other.m_notificationBadge),
          m_freeBoostsRemaining(other.m_freeBoostsRemaining),
          m_countdownTimer(other.m_countdownTimer),
          m_buttonState(other.m_buttonState),
          m_services(other.m_services) {}

    // Refreshes, then again on every advert change, closed popup and opened screen.
    void Start() override;
    void OnDestroy() override { m_subscription.Dispose(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Refresh();

    kiln::Ref<kiln::GameObject> m_notificationBadge;
    kiln::Ref<QuarnTextPro> m_freeBoostsRemaining;
    kiln::Ref<CountdownTimer> m_countdownTimer;
    kiln::Ref<QuarnButton> m_buttonState;
    Services m_services;

private:
    RouterSubscription m_subscription;
};

// The cards screen's boost tab: one boost widget per boost the card manager orders (the standard
// boosts and the owned ones), kept between refreshes and only added or removed at the end.
class UICardsScreenBoostsOverlay : public kiln::Component {
public:
    static constexpr std::size_t k_boostsWithoutScrolling = 6;
    struct Services {
        std::function<std::vector<std::shared_ptr<BoostCard>>()> orderedBoosts;  // CardManager.GetOrderedBoosts
        // BuyBoostPopup with the boost and not in the equip state; BoostOfferPopup with the boost.
        std::function<void(const std::string& guid)> openBuyBoostPopup, openBoostOfferPopup;
        std::function<void()> onBackButtonPressed;  // the card screen data's, may be empty
    };
    UICardsScreenBoostsOverlay() = default;
    UICardsScreenBoostsOverlay(const UICardsScreenBoostsOverlay& other)
        : kiln::Component(other),
          m_boostTemplate(other.m_boostTemplate),
          m_boostsParent(other.m_boostsParent),
          m_scrollRect(other.m_scrollRect),
          m_services(other.m_services) {}

    // Shown: refreshes, then again on every change of boosts, favourites or loadout.
    void OnEnable() override;
    void OnDisable() override { m_subscription.Dispose(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Refresh();
    void OnBackButtonPressed() {
        if (m_services.onBackButtonPressed) m_services.onBackButtonPressed();
    }
    const std::vector<kiln::Ref<UIBoost>>& Boosts() const { return m_uiBoosts; }

    kiln::Ref<UIBoost> m_boostTemplate;
    kiln::Ref<kiln::GameObject> m_boostsParent;
    kiln::Ref<kiln::ScrollRect> m_scrollRect;
    Services m_services;

private:
    void OnSelect(const std::string& guid);
    std::vector<kiln::Ref<UIBoost>> m_uiBoosts;
    RouterSubscription m_subscription;
};

}  // namespace pitlune

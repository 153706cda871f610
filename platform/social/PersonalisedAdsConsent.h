#pragma once
// Whether (and how) the player is asked if ads may be personalised, before a rewarded video and
// at the end of boot. One strategy, chosen from the age restrictions and the tracking
// authorisation once the consent flow is done, answers for the manager; the answer lives in the
// save (the personalised-ads option, the date the popup was answered, the videos watched).

#include "platform/social/ISocialServices.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// Opens a consent popup by name ("RewardedAdsPopup", "CCPARewardedAdsPopup") with the
// continuation its answer calls. The UI installs its own; without one the continuation runs at
// once.
using ConsentPopupOpener = std::function<void(const std::string& popupName, std::function<void()> onAnswer)>;

class IConsentStrategy : public IPersonalisedAdsConsentStrategy {
public:
    virtual bool CanShowOnBoot() const = 0;
    virtual bool CanShowConsent() const = 0;
    virtual void ShowConsentDialog(std::function<void()> onAcceptOrReject) = 0;
    virtual bool HasRequestedConsentInThePast() const = 0;
    virtual std::string TypeName() const = 0;
    bool CanShowConsentDialog() const override { return CanShowConsent(); }
};

// What the strategies read besides the save: whether the consent platform and CCPA apply.
struct ConsentStrategyContext {
    std::shared_ptr<IAppTrackingAuthorization> tracking;
    std::shared_ptr<IAgeRestrictions> restrictions;
    std::function<bool()> cmpRequired;   // the consent platform is required for this player
    std::function<bool()> ccpaRequired;  // the region requires CCPA
    ConsentPopupOpener openPopup;
    // The delayed strategy's tracking answer (allowed, from an advert).
    std::function<void(bool allowTracking)> onTrackingAnswered;
};

class QZInternalConsentStrategy final : public IConsentStrategy {
public:
    static constexpr int32_t k_adsToShowConsentPopup = 20;
    explicit QZInternalConsentStrategy(ConsentStrategyContext context) : m_context(std::move(context)) {}
    bool CanShowOnBoot() const override { return false; }
    bool CanShowConsent() const override;
    void ShowConsentDialog(std::function<void()> onAcceptOrReject) override;
    bool HasRequestedConsentInThePast() const override;
    std::string TypeName() const override { return "QZInternalConsentStrategy"; }

private:
    ConsentStrategyContext m_context;
};

class DelayedPersonalisedAdsConsentStrategy final : public IConsentStrategy {
public:
    explicit DelayedPersonalisedAdsConsentStrategy(ConsentStrategyContext context) : m_context(context), m_internal(context) {}
    bool CanShowOnBoot() const override { return false; }
    bool CanShowConsent() const override;
    void ShowConsentDialog(std::function<void()> onAcceptOrReject) override;
    bool HasRequestedConsentInThePast() const override;
    std::string TypeName() const override { return "DelayedPersonalisedAdsConsentStrategy"; }

private:
    bool CanShowATTPopup() const;
    ConsentStrategyContext m_context;
    QZInternalConsentStrategy m_internal;
};

class DummyConsentStrategy final : public IConsentStrategy {
public:
    bool CanShowOnBoot() const override { return false; }
    bool CanShowConsent() const override { return false; }
    void ShowConsentDialog(std::function<void()> onAcceptOrReject) override {
        if (onAcceptOrReject) onAcceptOrReject();
    }
    bool HasRequestedConsentInThePast() const override { return false; }
    std::string TypeName() const override { return "DummyConsentStrategy"; }
};

// The choice made once the consent flow is done.
std::shared_ptr<IConsentStrategy> ChoosePersonalisedAdsConsentStrategy(const ConsentStrategyContext& context);

class PersonalisedAdsConsentManager final : public IPersonalisedAdsConsentManager {
public:
    // A strategy that is not one of this room's is ignored (logged), keeping the current one.
    void InitialiseStrategy(std::shared_ptr<IPersonalisedAdsConsentStrategy> strategy) override;
    bool HasRequestedConsentInThePast() const override { return m_strategy->HasRequestedConsentInThePast(); }
    bool ShouldRequestConsentOnBoot() const override { return m_strategy->CanShowOnBoot(); }
    void ConfirmTrackingConsent(std::function<void()> onAcceptOrReject) override;
    const IConsentStrategy& Strategy() const { return *m_strategy; }

private:
    std::shared_ptr<IConsentStrategy> m_strategy = std::make_shared<DummyConsentStrategy>();
};

}  // namespace pitlune

#pragma once
// Age storage, age gates and the age-group restrictions of the consent flow, and the
// consent-platform providers, data processors and tracking authorisation it is configured with.
// No consent-platform SDK, age-gate screen or tracking prompt exists on this machine: the
// game's age gate and the dialog's provider are recording layers that tests (and the client
// program) script; the tracking authorisation is not required on this platform unless scripted.

#include "platform/social/IConsentServices.h"

#include "engine/Application.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// "N/A" for None and any value outside 0 to 3.
std::string ToAgeGroupUIString(AgeGroup group);
const char* AgeGroupName(AgeGroup group);
// The restrictions of an age group (the strictest for None or any other value).
std::shared_ptr<IAgeRestrictions> AgeRestrictionsFor(AgeGroup group);

// The age group in the player preferences ("PlayerAgeGroup", local only).
class AgeLocalStorageStrategy final : public IAge {
public:
    static constexpr const char* k_ageGroupKey = "PlayerAgeGroup";
    bool HasAge() const override { return GetAgeGroup() != AgeGroup::None; }
    AgeGroup GetAgeGroup() const override;
    void SetAgeGroup(AgeGroup group) override;
    void Reset() override { SetAgeGroup(AgeGroup::None); }
};

// No storage: the gate is shown on every run and nothing is kept.
class AgeGateAlwaysStrategy final : public IAge {
public:
    bool HasAge() const override { return false; }
    AgeGroup GetAgeGroup() const override { return AgeGroup::None; }
    void SetAgeGroup(AgeGroup) override {}
    void Reset() override {}
};

// The gate of a region without one: never shown, adult.
class NoAgeGateStrategy final : public IAgeGate {
public:
    bool ShouldShowAgeGate() const override { return false; }
    AgeGroup GetAgeGroup() const override { return AgeGroup::AgeGroup3; }
    // The flow never shows or dismisses this gate; doing so is a programming error.
    void Show() override;
    void Dismiss() override;
    bool HasSelectedAge() const override { return false; }
};

// The game's own age gate: shown by the flow, it answers once the player's pick is confirmed.
// Pick (the screen's confirmation) is what the player or a test does; `onShown` lets the client
// program play the player.
class QZAgeGateStrategy final : public IAgeGate {
public:
    bool ShouldShowAgeGate() const override { return true; }
    AgeGroup GetAgeGroup() const override { return m_ageGroup; }
    void Show() override;
    void Dismiss() override { m_visible = false; }
    bool HasSelectedAge() const override { return m_hasSelectedAge; }
    void Pick(AgeGroup group);
    bool IsVisible() const { return m_visible; }
    int ShownCount() const { return m_shownCount; }
    std::function<void(QZAgeGateStrategy&)> onShown;

private:
    AgeGroup m_ageGroup = AgeGroup::AgeGroup0;
    bool m_hasSelectedAge = false;
    bool m_visible = false;
    int m_shownCount = 0;
};

// The consent-platform providers. The dialog itself is driven by the consent manager's
// consent platform over the consent SDK.
class UsercentricsCmpProvider final : public ICmpProvider {
public:
    bool CanCollectConsent() const override { return true; }
    bool IsCmpRequired() const override { return true; }
};

class DefaultCmpProvider final : public ICmpProvider {
public:
    bool IsCmpRequired() const override { return false; }
};

// The operating system's tracking authorisation: required only on the iPhone player from OS
// version 14.5 (QuarnCore's version number); elsewhere the status is NotDetermined and a
// request never calls back. The prompt is ours to script: tests and the client program give the
// status and the player's answer.
class AppTrackingAuthorization final : public IAppTrackingAuthorization {
public:
    bool IsAppTrackingPermissionRequired() const override;
    ATTrackingManagerAuthorizationStatus AuthorizationStatus() const override {
        return IsAppTrackingPermissionRequired() ? status : ATTrackingManagerAuthorizationStatus::NotDetermined;
    }
    bool HasAppTrackingDecisionBeenMade() const override {
        return IsAppTrackingPermissionRequired() && status != ATTrackingManagerAuthorizationStatus::NotDetermined;
    }
    bool HasAppTrackingAuthorizationBeenGiven() const {
        return IsAppTrackingPermissionRequired() && status == ATTrackingManagerAuthorizationStatus::Authorized;
    }
    bool HasAppTrackingAuthorizationBeenDenied() const override {
        return IsAppTrackingPermissionRequired() && status == ATTrackingManagerAuthorizationStatus::Denied;
    }
    // Without the permission nothing is asked and the callback never runs; with it the
    // scripted answer (when there is one) becomes the status and is reported.
    void RequestAuthorization(std::function<void(ATTrackingManagerAuthorizationStatus)> complete) override;
    // Answers a request that is waiting (the client program's player).
    void Answer(ATTrackingManagerAuthorizationStatus answer);

    // The running platform; the engine's application platform when empty.
    std::function<kiln::RuntimePlatform()> runningPlatform;
    ATTrackingManagerAuthorizationStatus status = ATTrackingManagerAuthorizationStatus::NotDetermined;
    std::optional<ATTrackingManagerAuthorizationStatus> scriptedAnswer;
    int requests = 0;

private:
    std::vector<std::function<void(ATTrackingManagerAuthorizationStatus)>> m_waiting;
};

// The game's rules derived from the age restrictions (clubs, the settings screen). Missing
// restrictions count as the strictest.
struct ConsentManagementExtensions {
    static bool CanAccessClubChat(const IAgeRestrictions* restrictions);
    static bool CanAccessClubInboxUserMessages(const IAgeRestrictions* restrictions) { return CanAccessClubChat(restrictions); }
    // False without the permission or with a decision made; else whether any tracking may be consented.
    static bool CanShowATTPopup(const IAgeRestrictions* restrictions, const IAppTrackingAuthorization& tracking);
    static bool ShouldShowPersonalisedAdsSettingsToggle(const ICmpProvider& cmpProvider, const IAppTrackingAuthorization& tracking);
    static std::string ToAgeGroupUIString(AgeGroup group) { return pitlune::ToAgeGroupUIString(group); }
};

}  // namespace pitlune

#pragma once
// Age storage, age gates and the age-group restrictions of the consent flow, and the
// consent-platform providers, data processors and tracking authorisation it is configured with.
// No consent-platform SDK, age-gate screen or tracking prompt exists on this machine: the
// game's age gate and the dialog's provider are recording layers that tests (and the client
// program) script; the tracking authorisation is not required on this platform unless scripted.

#include "platform/social/IConsentServices.h"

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

// The consent-platform providers. The dialog's provider stands for the platform SDK: its
// outcome (started or failed, dialog seen, settings changed) is scripted.
class UsercentricsCmpProvider final : public ICmpProvider {
public:
    struct Outcome {
        bool initialises = true;
        bool hasChangedSettings = false;
        bool wasSeen = true;
    };
    bool IsCmpRequired() const override { return true; }
    Outcome outcome;
    // The forced-dialog flags of each run, in order.
    std::vector<bool> forcedRuns;
};

class DefaultCmpProvider final : public ICmpProvider {
public:
    bool IsCmpRequired() const override { return false; }
};

// The data-processing services, with the privacy states the flow gave them.
class DataProcessors final : public IDataProcessingServices {
public:
    bool coppa = false;
    bool fullPrivacy = false;
    bool limitTracking = false;
    bool ccpa = false;
};

// The operating system's tracking authorisation: not required on this platform (status
// NotDetermined, no prompt). Tests script a platform that requires it, its status and the
// player's answer.
class AppTrackingAuthorization final : public IAppTrackingAuthorization {
public:
    bool IsAppTrackingPermissionRequired() const override { return permissionRequired; }
    ATTrackingManagerAuthorizationStatus AuthorizationStatus() const override { return status; }
    bool HasAppTrackingDecisionBeenMade() const override {
        return permissionRequired && status != ATTrackingManagerAuthorizationStatus::NotDetermined;
    }
    bool HasAppTrackingAuthorizationBeenDenied() const override {
        return permissionRequired && status == ATTrackingManagerAuthorizationStatus::Denied;
    }
    // Without the permission nothing is asked and the callback never runs; with it the
    // scripted answer (when there is one) becomes the status and is reported.
    void RequestAuthorization(std::function<void(ATTrackingManagerAuthorizationStatus)> complete) override;
    // Answers a request that is waiting (the client program's player).
    void Answer(ATTrackingManagerAuthorizationStatus answer);

    bool permissionRequired = false;
    ATTrackingManagerAuthorizationStatus status = ATTrackingManagerAuthorizationStatus::NotDetermined;
    std::optional<ATTrackingManagerAuthorizationStatus> scriptedAnswer;
    int requests = 0;

private:
    std::function<void(ATTrackingManagerAuthorizationStatus)> m_waiting;
};

}  // namespace pitlune

#pragma once
// Age storage, age gates and the age-group restrictions of the consent flow, and the
// consent-platform providers, data processors and tracking authorisation it is configured with.
// The age gates hold the player's answer; their screens are the game's templates, which call
// them from their buttons. No consent-platform SDK or tracking prompt exists on this machine:
// the dialog's provider is a recording layer that tests (and the client program) script; the
// tracking authorisation is not required on this platform unless scripted.

#include "platform/social/IConsentServices.h"

#include "engine/Application.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Sprite;
}  // namespace kiln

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

// The four age buttons of a gate's screen, one operation each.
class AgeGateButtons {
public:
    virtual ~AgeGateButtons() = default;
    virtual void AgeGroupSelected(AgeGroup group) = 0;
    void AgeGroup0Selected() { AgeGroupSelected(AgeGroup::AgeGroup0); }
    void AgeGroup1Selected() { AgeGroupSelected(AgeGroup::AgeGroup1); }
    void AgeGroup2Selected() { AgeGroupSelected(AgeGroup::AgeGroup2); }
    void AgeGroup3Selected() { AgeGroupSelected(AgeGroup::AgeGroup3); }
};

// The platform's plain age gate: four age buttons and no confirmation. The screen that draws
// it (registered by the game's platform-services module) calls AgeGroupSelected from its
// buttons; `onShown` lets the client program play the player.
class BasicAgeGateStrategy final : public IAgeGate, public AgeGateButtons {
public:
    // Insets of a button's images from its edges.
    struct Offset {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        static const Offset Normal;   // (0, 0, 0, 8)
        static const Offset Shadow;   // (-2, 0, -6, -8)
        static const Offset Pressed;  // (0, 2, 0, 0)
    };
    struct Colour {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    };
    // The designers' look of the gate. A sprite left empty adds no image.
    struct Style {
        std::shared_ptr<kiln::Sprite> logoSprite;
        std::shared_ptr<kiln::Sprite> backgroundSprite;
        Colour backgroundColour;
        std::string titleLocalisationKey = "AGE_GATE_SELECT_AGE";
        std::shared_ptr<kiln::Sprite> buttonNormalSprite;
        Colour buttonNormalColour;
        Offset buttonNormalOffset = Offset::Normal;
        std::shared_ptr<kiln::Sprite> buttonPressedSprite;
        Colour buttonPressedColour;
        Offset buttonPressedOffset = Offset::Pressed;
        std::shared_ptr<kiln::Sprite> buttonShadowSprite;
        Colour buttonShadowColour{0.0f, 0.0f, 0.0f, 0.6f};
        Offset buttonShadowOffset = Offset::Shadow;
        Colour buttonTextColour{0.0f, 0.0f, 0.0f, 1.0f};
    };

    bool ShouldShowAgeGate() const override { return true; }
    AgeGroup GetAgeGroup() const override { return m_ageGroup; }
    void Show() override;
    void Dismiss() override { m_visible = false; }
    bool HasSelectedAge() const override { return m_hasSelectedAge; }
    // A button's answer: the gate hides, and the group is the answer (no confirmation).
    void AgeGroupSelected(AgeGroup group) override;
    bool IsVisible() const { return m_visible; }
    int ShownCount() const { return m_shownCount; }
    // Called by Show: the client program's player first, then, while the gate is unanswered,
    // the screen that draws it (set by the game's templates).
    std::function<void(BasicAgeGateStrategy&)> onShown;
    std::function<void()> present;
    Style style;

private:
    AgeGroup m_ageGroup = AgeGroup::AgeGroup0;
    bool m_hasSelectedAge = false;
    bool m_visible = false;
    int m_shownCount = 0;
};

// The game's own age gate: the player picks a group, a confirmation popup asks again, and the
// gate answers once the pick is confirmed. The screen and its popup (registered by the game's
// platform-services module) call AgeGroupSelected, ConfirmAgeSelection and
// RejectAndReshowAgeSelection from their buttons; Pick is a pick and its confirmation at once
// (the client program's scripted answer, tests); `onShown` lets the client program play the
// player.
class QZAgeGateStrategy final : public IAgeGate, public AgeGateButtons {
public:
    static constexpr const char* k_titleLocalisationKey = "AGE_GATE_SELECT_AGE";
    static constexpr const char* k_confirmationTitleLocalisationKey = "AGE_GATE_CONFIRM_AGE";
    static constexpr const char* k_confirmationSubtitleLocalisationKey = "AGE_GATE_CONFIRM_AGE_SUBTITLE";
    static constexpr const char* k_confirmButtonLocalisationKey = "GENERAL_BUTTON_CONFIRM";
    static constexpr const char* k_cancelButtonLocalisationKey = "GENERAL_BUTTON_CANCEL";

    bool ShouldShowAgeGate() const override { return true; }
    // The last group chosen, confirmed or not (AgeGroup0 before any choice).
    AgeGroup GetAgeGroup() const override { return m_ageGroup; }
    void Show() override;
    void Dismiss() override {
        m_visible = false;
        m_confirming = false;
    }
    bool HasSelectedAge() const override { return m_hasSelectedAge; }
    // An age button: the group is kept and the confirmation asks for it.
    void AgeGroupSelected(AgeGroup group) override;
    // The confirmation's buttons: the kept group is the answer and the gate hides; or the
    // confirmation closes and the player chooses again (the group stays, unconfirmed).
    void ConfirmAgeSelection();
    void RejectAndReshowAgeSelection() { m_confirming = false; }
    void Pick(AgeGroup group);
    bool IsVisible() const { return m_visible; }
    bool IsConfirming() const { return m_confirming; }
    int ShownCount() const { return m_shownCount; }
    // Called by Show: the client program's player first, then, while the gate is unanswered,
    // the screen that draws it (set by the game's templates).
    std::function<void(QZAgeGateStrategy&)> onShown;
    std::function<void()> present;

private:
    AgeGroup m_ageGroup = AgeGroup::AgeGroup0;
    bool m_hasSelectedAge = false;
    bool m_visible = false;
    bool m_confirming = false;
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

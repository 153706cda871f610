/*
 * Holds the age answer and turns it into the permissions the consent flow asks about. A gate's
 * Show clears the previous answer, lets a scripted player respond through onShown and otherwise
 * presents the screen; the chosen group is then mapped to a fixed set of restrictions. The
 * tracking authorisation queues its callers until an answer arrives, and the last functions
 * combine restrictions, consent platform and tracking state into yes-or-no rules.
 */
#include "platform/social/consent/AgeStrategies.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "app/core/QuarnCore.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"

namespace pitlune {
namespace {

// A fixed set of answers. The constructor takes five bools in a row, so the compiler won't notice
// swapped arguments: the order is att, cmp, anyTracking, personalisedAds, restricted.
struct Restrictions final : IAgeRestrictions {
    Restrictions(bool att, bool cmp, bool anyTracking, bool personalisedAds, bool restricted)
        : att(att), cmp(cmp), anyTracking(anyTracking), personalisedAds(personalisedAds), restricted(restricted) {}
    bool IsAgeRestricted() const override { return restricted; }
    bool CanConsentToCmp() const override { return cmp; }
    bool CanConsentToAtt() const override { return att; }
    bool CanConsentToAnyTracking() const override { return anyTracking; }
    bool CanConsentToPersonalizedAds() const override { return personalisedAds; }
    bool att, cmp, anyTracking, personalisedAds, restricted;
};

}  // namespace

std::string ToAgeGroupUIString(AgeGroup group) {
    switch (group) {
        case AgeGroup::AgeGroup0: return "0-12";
        case AgeGroup::AgeGroup1: return "13-15";
        case AgeGroup::AgeGroup2: return "16-17";
        case AgeGroup::AgeGroup3: return "18+";
        default: return "N/A";
    }
}

const char* AgeGroupName(AgeGroup group) {
    switch (group) {
        case AgeGroup::None: return "None";
        case AgeGroup::AgeGroup0: return "AgeGroup0";
        case AgeGroup::AgeGroup1: return "AgeGroup1";
        case AgeGroup::AgeGroup2: return "AgeGroup2";
        case AgeGroup::AgeGroup3: return "AgeGroup3";
    }
    return "Unknown";
}

// AgeGroup0 has no case of its own and shares the default with None and out-of-range values.
// AgeGroup1 may consent to nothing either, yet doesn't count as age restricted.
std::shared_ptr<IAgeRestrictions> AgeRestrictionsFor(AgeGroup group) {
    switch (group) {
        case AgeGroup::AgeGroup1: return std::make_shared<Restrictions>(false, false, false, false, false);
        case AgeGroup::AgeGroup2: return std::make_shared<Restrictions>(false, true, true, true, false);
        case AgeGroup::AgeGroup3: return std::make_shared<Restrictions>(true, true, true, true, false);
        default: return std::make_shared<Restrictions>(false, false, false, false, true);
    }
}

AgeGroup AgeLocalStorageStrategy::GetAgeGroup() const {
    // The stored number is cast without a range check, -1 standing in when nothing is stored; the
    // switches above catch odd values in their defaults or the final return.
    return static_cast<AgeGroup>(QuarnPlayerPrefs::GetInt(k_ageGroupKey, -1, false));
}

void AgeLocalStorageStrategy::SetAgeGroup(AgeGroup group) {
    QuarnPlayerPrefs::SetInt(k_ageGroupKey, static_cast<int32_t>(group), false);
}

void NoAgeGateStrategy::Show() { throw base::InvalidOperationException("NoAgeGateStrategy has no screen to show."); }
void NoAgeGateStrategy::Dismiss() { throw base::InvalidOperationException("NoAgeGateStrategy has no screen to dismiss."); }

const BasicAgeGateStrategy::Offset BasicAgeGateStrategy::Offset::Normal{0.0f, 0.0f, 0.0f, 8.0f};
// A negative inset carries the image past the button's edge: here 2 beyond the left, 6 beyond the
// right and 8 below.
const BasicAgeGateStrategy::Offset BasicAgeGateStrategy::Offset::Shadow{-2.0f, 0.0f, -6.0f, -8.0f};
const BasicAgeGateStrategy::Offset BasicAgeGateStrategy::Offset::Pressed{0.0f, 2.0f, 0.0f, 0.0f};

// Each showing asks afresh: an answer of an earlier flow (before a reset) does not answer it.
void BasicAgeGateStrategy::Show() {
    m_visible = true;
    // Cleared before onShown, which may answer at once through AgeGroupSelected. The group itself
    // is kept, so GetAgeGroup means an answer to this showing only once HasSelectedAge is true.
    m_hasSelectedAge = false;
    ++m_shownCount;
    if (onShown) onShown(*this);
    // Tested again because onShown may already have answered or dismissed the gate; the screen
    // then must not open.
    if (m_visible && !m_hasSelectedAge && present) present();
}

void BasicAgeGateStrategy::AgeGroupSelected(AgeGroup group) {
    m_visible = false;
    m_ageGroup = group;
    m_hasSelectedAge = true;
}

void QZAgeGateStrategy::Show() {
    m_visible = true;
    m_hasSelectedAge = false;
    m_confirming = false;
    ++m_shownCount;
    if (onShown) onShown(*this);
    // A pick without its confirmation leaves m_hasSelectedAge false, so the screen still opens
    // after onShown has merely chosen a group.
    if (m_visible && !m_hasSelectedAge && present) present();
}

void QZAgeGateStrategy::AgeGroupSelected(AgeGroup group) {
    // The answer stays open here: HasSelectedAge turns true only in ConfirmAgeSelection, and
    // another pick before that overwrites the group.
    m_ageGroup = group;
    m_confirming = true;
}

void QZAgeGateStrategy::ConfirmAgeSelection() {
    m_confirming = false;
    m_hasSelectedAge = true;
    m_visible = false;
}

void QZAgeGateStrategy::Pick(AgeGroup group) {
    AgeGroupSelected(group);
    ConfirmAgeSelection();
}

bool AppTrackingAuthorization::IsAppTrackingPermissionRequired() const {
    const kiln::RuntimePlatform platform = runningPlatform ? runningPlatform() : kiln::Engine::Current().GetApplication().GetPlatform();
    return platform == kiln::RuntimePlatform::IPhonePlayer && QuarnCore::g_fOSVersion >= 14.5f;
}

void AppTrackingAuthorization::RequestAuthorization(std::function<void(ATTrackingManagerAuthorizationStatus)> complete) {
    // Counted even where no permission is required, so the number is of calls, not of prompts.
    ++requests;
    if (!IsAppTrackingPermissionRequired()) return;
    // Queued before the scripted answer is given, since Answer only reaches callbacks already
    // waiting. With no script they wait for a later Answer.
    if (complete) m_waiting.push_back(std::move(complete));
    if (scriptedAnswer) Answer(*scriptedAnswer);
}

void AppTrackingAuthorization::Answer(ATTrackingManagerAuthorizationStatus answer) {
    // Set before the callbacks run, so one that queries the authorisation sees the new status.
    status = answer;
    // Every waiting request is answered once; the list is emptied first so a callback may ask again.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& callback : waiting) callback(answer);
}

bool ConsentManagementExtensions::CanAccessClubChat(const IAgeRestrictions* restrictions) {
    // The temporary from AgeRestrictionsFor lives until the end of this full expression; keeping
    // the reference in a local variable instead would leave it dangling.
    return (restrictions ? *restrictions : *AgeRestrictionsFor(AgeGroup::None)).CanConsentToPersonalizedAds();
}

bool ConsentManagementExtensions::CanShowATTPopup(const IAgeRestrictions* restrictions, const IAppTrackingAuthorization& tracking) {
    if (!tracking.IsAppTrackingPermissionRequired() || tracking.HasAppTrackingDecisionBeenMade()) return false;
    return (restrictions ? *restrictions : *AgeRestrictionsFor(AgeGroup::None)).CanConsentToAnyTracking();
}

bool ConsentManagementExtensions::ShouldShowPersonalisedAdsSettingsToggle(const ICmpProvider& cmpProvider,
                                                                          const IAppTrackingAuthorization& tracking) {
    // Shown only where neither a consent dialog nor the system prompt applies, such as
    // DefaultCmpProvider off the iPhone.
    return !cmpProvider.IsCmpRequired() && !tracking.IsAppTrackingPermissionRequired();
}

}  // namespace pitlune

// The sprint race rewards popup over the game's sprint races manager, and its template.

#include "features/race_events/module/SprintRewardsPopup.h"

#include "features/race_events/module/SprintRaceEventScreen.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_events/ui/SprintRewardsPopupFlow.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune {

namespace sprint_rewards_popup {

// Shows a pending sprint prize and carries its claim from the button press to the entry in the
// next event. Data must reach the popup before it transitions in: receiving it fills the labels
// and chooses the animator key, and the transition fires that key. A press puts a new claim in a
// single static slot, with a view model that reaches the game's managers through services and a
// flow that drives the steps through hooks. The hooks refer to the claim weakly, so it can outlive
// the popup and still be dropped by a newer one. The template builder makes the widgets that the
// popup points at.
constexpr const char* kSprintRewardsViewModelSection = "SprintRaceRewardsPopupViewModel";

// Null when the game holds no sprint manager or one of another type, so callers check the result.
// They look it up on every call instead of keeping the pointer.
SprintRacesManagerWrapper* SprintRewardsManager() { return dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager()); }

// A whole number grouped by thousands: 5,000.
std::string SprintRewardsGrouped(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Commas go in from the right, so the positions still to come don't shift: 1234567 becomes
    // 1234,567 at 4, then 1,234,567 at 1, and -2 ends the loop. The index is signed because a
    // number under three digits starts below zero; 500 starts at 0 and gets no comma.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

// The parameters are taken by value because the coroutine resumes after its caller has returned; a
// reference would dangle by then.
kiln::Task SprintRewardsDelayed(double seconds, std::function<void()> action) {
    co_await kiln::WaitForSeconds(static_cast<float>(seconds));
    if (action) action();
}

// A claim outlives its popup: the request's answer closes the popup, and the presentation and
// the entry in the next event follow. The latest claim is kept until the next one is pressed.
struct SprintRewardsClaim {
    SprintRewardsClaimSeen seen;
    // Only compared with the pressing popup's address and never dereferenced, so it may outlast
    // that popup.
    const void* owner = nullptr;  // the popup that pressed it
    // True from just before the claim request until its success or failure. The presentation and
    // the entry that follow are not covered by it.
    bool requestOnItsWay = false;
    std::unique_ptr<SprintRaceRewardsPopupViewModel> viewModel;
    std::unique_ptr<SprintRewardsPopupFlow> flow;
};

// Returns the slot by reference so that a press can put a new claim in it. Being static, the slot
// keeps the claim alive without any popup.
std::shared_ptr<SprintRewardsClaim>& LatestSprintRewardsClaim() {
    static std::shared_ptr<SprintRewardsClaim> claim;
    return claim;
}

SprintRaceRewardsPopupViewModel::Services SprintRewardsServices(const std::shared_ptr<SprintRewardsClaim>& claim) {
    // The claim owns the view model that receives these services, so a shared pointer captured
    // here could make the claim keep itself alive.
    const std::weak_ptr<SprintRewardsClaim> weak = claim;
    SprintRaceRewardsPopupViewModel::Services s;
    s.claimPrize = [](base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> context,
                      SprintRaceRewardsPopupViewModel::Claimed onSuccess, std::function<void()> onFailure) {
        SprintRacesManagerWrapper* sprint = SprintRewardsManager();
        if (sprint == nullptr) {
            // Without a manager the request is answered at once as a failure, so the caller is not
            // left waiting.
            if (onFailure) onFailure();
            return;
        }
        sprint->ClaimPrize(eventId, bucketId, std::move(context), std::move(onSuccess), std::move(onFailure));
    };
    s.openCrates = [weak](const std::vector<std::string>& crateIds, const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                            std::shared_ptr<const ChangeContext> context, std::function<void()> onClosed) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        if (crates == nullptr) return;
        // Recorded only while this claim is still the held one; the crates open either way.
        if (const std::shared_ptr<SprintRewardsClaim> held = weak.lock()) held->seen.cratesOpened = static_cast<int32_t>(crateIds.size());
        crates->OpenCrateRewardsFromServerResponse(crateIds, crateRewards, std::move(context), std::nullopt, true, std::move(onClosed));
    };
    s.runAfter = [](double seconds, std::function<void()> callback) {
        QZStaticCoroutine::Start(SprintRewardsDelayed(seconds, std::move(callback)));
    };
    s.canParticipate = [] {
        const SprintRacesManagerWrapper* sprint = SprintRewardsManager();
        // No manager counts as not being allowed to take part.
        return sprint != nullptr && sprint->CanParticipate();
    };
    s.registerForEvent = [](base::Guid eventId, std::function<void()> onSuccess, std::function<void()> onFailure) {
        SprintRacesManagerWrapper* sprint = SprintRewardsManager();
        if (sprint == nullptr) {
            if (onFailure) onFailure();
            return;
        }
        sprint->RegisterForEvent(eventId, std::move(onSuccess), std::move(onFailure));
    };
    s.clearPlayerData = [] {
        const SprintRacesManagerWrapper* sprint = SprintRewardsManager();
        // Clears the data on the manager the wrapper has active; without a wrapper or an active
        // manager there is nothing to clear.
        if (SprintRacesManagerImpl* working = sprint != nullptr ? sprint->Active() : nullptr) working->SetPlayerDataModel(nullptr);
    };
    s.logError = [](const std::string& line) { QZLogUtil::LogError(kSprintRewardsViewModelSection, line); };
    return s;
}

}  // namespace sprint_rewards_popup

// The pointer leads into the held claim and is good only until the next accepted press replaces
// it, so fetch it again instead of storing it.
const SprintRewardsClaimSeen* SprintRewardsLatestClaim() {
    const auto& claim = sprint_rewards_popup::LatestSprintRewardsClaim();
    return claim != nullptr ? &claim->seen : nullptr;
}

void UISprintRaceRewardsPopup::Awake() {
    if (m_claimButton != nullptr) m_claimButton->onClick.AddListener([this] { OnClaimRewardsPressed(); });
    QuarnPopupBase::Awake();
}

// The copy constructor copies the widget pointers as they are, so a copied popup first points at
// the original's widgets. Each pointer has to pass through the remap to reach the copy's own; a
// new widget field needs a line both here and in that constructor.
void UISprintRaceRewardsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_claimButton);
    remap(m_crateImage);
    remap(m_amountLabel);
    remap(m_messageLabel);
}

void UISprintRaceRewardsPopup::OnDataReceived(const std::shared_ptr<SprintRewardsPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // The trigger history spans all showings, so it is lifted out before the rest is reset to
    // defaults and then put back.
    std::vector<std::string> fired = std::move(m_shown.triggersFired);
    m_shown = SprintRewardsShown{};
    m_shown.triggersFired = std::move(fired);
    const std::shared_ptr<SprintRacePendingPrizeModel>& prize = data->prize;
    // A missing prize gets -1, which takes the same branch below as any position that is not above
    // zero.
    const int32_t position = prize != nullptr ? prize->LeaderboardPosition() : -1;
    m_shown.messageParameter = std::to_string(position);
    // The last key moves to previous before the new one is stored, so the coming transition can
    // compare the two. Position 3 followed by position 1 leaves Position3 as previous and
    // Position1 as current.
    m_previousKey = m_currentKey;
    m_currentKey = SprintRewardsPositionKey(position);
    m_shown.positionKey = m_currentKey;
    // Only the first prize is shown. A missing prize, a missing list and an empty list all give
    // null here, which leaves the amount text empty and the crate flag off.
    const std::shared_ptr<RewardData> reward =
        prize != nullptr && prize->Prizes() != nullptr && !prize->Prizes()->Empty() ? (*prize->Prizes())[0] : nullptr;
    if (reward != nullptr) {
        m_shown.amountText = sprint_rewards_popup::SprintRewardsGrouped(reward->Amount);
        if (reward->RewardType == RewardData::Type::Crate) {
            m_shown.crateImageShown = true;
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(reward->ItemGuid) : nullptr;
            m_shown.crateIcon = crate != nullptr ? crate->VisualInformation().ClosedIconName() : std::string();
            // The crate's closed picture, the standard crate's for one the content lacks.
            auto* image = m_crateImage != nullptr ? m_crateImage->GetComponent<QuarnImage>() : nullptr;
            const auto icon = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard));
            if (image != nullptr) image->SetSprite(icon != nullptr ? icon->GetSprite() : nullptr);
        }
    }
    // The editor's crate picture stays for other prizes.
    if (m_crateImage != nullptr && m_shown.crateImageShown) m_crateImage->SetActive(true);
    // The placeholder of an event that ended without a known position has its own text.
    if (m_messageLabel != nullptr && position > 0) {
        m_messageLabel->SetCustomKey(SprintRaceTexts::RewardsPosition);
        m_messageLabel->SetLocalisationParam(m_shown.messageParameter);
    } else if (m_messageLabel != nullptr) {
        m_messageLabel->SetCustomKey(SprintRaceTexts::RewardsNoPosition);
    }
    if (m_amountLabel != nullptr && reward != nullptr) m_amountLabel->SetLocalisationParam(m_shown.amountText);
}

// Equal keys mean there is nothing new to animate. On the first showing the previous key is empty,
// so the current one fires with nothing to reset; going from Position3 to Position1 resets the
// first trigger and sets the second.
void UISprintRaceRewardsPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (m_previousKey == m_currentKey) return;
    QuarnAnimatedUI* animator = AnimManager();
    if (animator != nullptr && !m_previousKey.empty()) animator->ResetTrigger(std::string_view(m_previousKey));
    if (animator != nullptr) animator->SetTrigger(std::string_view(m_currentKey));
    m_shown.triggersFired.push_back(m_currentKey);
    // Marks the key as fired, so another transition without new data returns early.
    m_previousKey = m_currentKey;
}

void UISprintRaceRewardsPopup::OnClaimRewardsPressed() {
    using namespace sprint_rewards_popup;
    std::shared_ptr<SprintRewardsClaim>& slot = LatestSprintRewardsClaim();
    // A second press while this popup's request is on its way sends nothing more.
    if (slot != nullptr && slot->owner == this && slot->requestOnItsWay) return;
    // Replacing the slot's claim releases the older one with its view model and flow. The services
    // and hooks below must be made after this, or their weak pointers would refer to the older
    // claim.
    slot = std::make_shared<SprintRewardsClaim>();
    slot->owner = this;
    slot->viewModel = std::make_unique<SprintRaceRewardsPopupViewModel>(SprintRewardsServices(slot));
    if (HasData()) {
        slot->viewModel->Prize = Data()->prize;
        // The entry after the claim is for the event in the popup's data, not the one the prize
        // came from.
        if (Data()->model != nullptr) slot->viewModel->NextEventId = Data()->model->EventId();
    }
    // Every answer goes through the claim it was asked for; a newer claim drops the older one's.
    const std::weak_ptr<SprintRewardsClaim> weak = slot;
    // Expires when the popup is destroyed. The close hook captures a raw this and has to test this
    // first.
    std::weak_ptr<bool> alive = m_alive;
    SprintRewardsPopupFlow::Hooks hooks;
    hooks.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    hooks.closePopup = [this, alive] {
        if (!alive.expired()) Close();
    };
    hooks.claimPrizes = [weak](std::function<void()> onSuccess, std::function<void()> onFailure, std::function<void()> onPresented) {
        // The local shared pointer keeps the claim and its view model alive for the whole call,
        // even if a callback replaces the slot.
        const std::shared_ptr<SprintRewardsClaim> claim = weak.lock();
        if (claim == nullptr) return;
        // Set before the call because the answer may come inside it, as it can when there is no
        // manager. Set afterwards, the flag would stay true and block every later press on this
        // popup.
        claim->requestOnItsWay = true;
        claim->viewModel->ClaimPrizes(
            [weak, onSuccess](const std::shared_ptr<SprintRacePendingPrizeModel>&, const std::shared_ptr<SprintRaceClaimPrizeResponse>&) {
                const std::shared_ptr<SprintRewardsClaim> held = weak.lock();
                if (held == nullptr) return;
                held->requestOnItsWay = false;
                held->seen.requestAnswered = true;
                if (onSuccess) onSuccess();
            },
            [weak, onFailure] {
                const std::shared_ptr<SprintRewardsClaim> held = weak.lock();
                if (held == nullptr) return;
                // Cleared before the flow hears of the failure, so the popup accepts another
                // press, which starts a new claim.
                held->requestOnItsWay = false;
                held->seen.requestFailed = true;
                if (onFailure) onFailure();
            },
            [weak, onPresented] {
                const std::shared_ptr<SprintRewardsClaim> held = weak.lock();
                if (held == nullptr) return;
                held->seen.presented = true;
                if (onPresented) onPresented();
            });
    };
    hooks.canParticipate = [weak] {
        const std::shared_ptr<SprintRewardsClaim> claim = weak.lock();
        // A claim that has been replaced never goes on to an entry.
        return claim != nullptr && claim->viewModel->CanRegisterForEvent();
    };
    hooks.registerForEvent = [weak](std::function<void()> onSuccess, std::function<void()> onFailure) {
        const std::shared_ptr<SprintRewardsClaim> claim = weak.lock();
        if (claim == nullptr) return;
        claim->seen.registerAsked = true;
        claim->viewModel->RegisterForEvent(
            [weak, onSuccess] {
                const std::shared_ptr<SprintRewardsClaim> held = weak.lock();
                if (held == nullptr) return;
                held->seen.registered = true;
                if (onSuccess) onSuccess();
            },
            [weak, onFailure] {
                // A failed entry leaves no mark of its own: registerAsked is true while registered
                // stays false, just as when the answer is still due.
                if (weak.lock() != nullptr && onFailure) onFailure();
            });
    };
    // The event screen shows the event the player was entered in.
    hooks.goToEventScreen = [weak, model = HasData() ? Data()->model : nullptr] {
        if (const std::shared_ptr<SprintRewardsClaim> claim = weak.lock()) claim->seen.wentToEventScreen = true;
        QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(model));
    };
    hooks.logError = [](const std::string& line) { QZLogUtil::LogError(k_logSectionName, line); };
    hooks.reportBucketEnd = [model = HasData() ? Data()->model : nullptr](const SprintRacePendingPrizeModel& prize) {
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        if (collector == nullptr) return;
        std::vector<Quarn::Analytics::SprintParticipantFacts> participants;
        // Keeps an absent participant list apart from an empty one: the collector gets null for
        // the first and an empty vector for the second.
        const bool listed = model != nullptr && model->ParticipantModels() != nullptr;
        if (listed) {
            for (const auto& participant : *model->ParticipantModels()) {
                if (participant != nullptr) participants.push_back({participant->QuarnId().ToString(), participant->Points()});
            }
        }
        const Quarn::Analytics::SprintPrizeFacts facts{prize.UserId().ToString(), prize.FinalScore(), prize.LeaderboardPosition()};
        // The list is a local, so the pointer passed is valid only during this call.
        collector->SprintEventBucketEnd(listed ? &participants : nullptr, facts);
    };
    // The claim owns the flow, not the popup, so the later steps can run after the popup has
    // closed.
    slot->flow = std::make_unique<SprintRewardsPopupFlow>(std::move(hooks));
    // Comes last because the hooks reach the view model through the claim, which must be complete
    // before the first one runs. Without data the flow gets a null prize.
    slot->flow->OnClaimRewardsPressed(HasData() ? Data()->prize : nullptr);
}

// --- the template -------------------------------------------------------------------------------

namespace sprint_rewards_popup {

kiln::GameObject& SprintRewardsChild(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

void BuildSprintRewardsPopup(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = SprintRewardsChild(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    SprintRewardsChild(canvas, "Backdrop").AddComponent<QuarnImage>().SetColor(SprintRewardsColours::Backdrop);
    auto& popup = root.AddComponent<UISprintRaceRewardsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    // The same name under which UseSprintRewardsPopup registers the builder; the two must match.
    popup.SetPopupName(PopupNames::WeeklyRacesRewardPopup);
    kiln::GameObject& crate = canvas.GetEngine().CreateGameObject("CrateImage", &canvas);
    kiln::EnsureRectTransform(crate).SetLayout({0.35f, 0.45f}, {0.65f, 0.75f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    crate.AddComponent<QuarnImage>().SetColor(SprintRewardsColours::Crate);
    // Stays off until data arrives whose first prize is a crate.
    crate.SetActive(false);
    popup.m_crateImage = &crate;
    popup.m_messageLabel = &template_boxes::WhiteLabel(canvas, "MessageLabel", {0.1f, 0.8f, 0.8f, 0.08f});
    popup.m_messageLabel->SetCustomKey(SprintRaceTexts::RewardsPosition);
    popup.m_amountLabel = &template_boxes::WhiteLabel(canvas, "AmountLabel", {0.1f, 0.32f, 0.8f, 0.08f});
    // The key is set only here; OnDataReceived supplies just the parameter, for example 5,000.
    popup.m_amountLabel->SetCustomKey(SprintRaceTexts::RewardsAmount);
    kiln::GameObject& claim = canvas.GetEngine().CreateGameObject("ClaimButton", &canvas);
    kiln::EnsureRectTransform(claim).SetLayout({0.3f, 0.1f}, {0.7f, 0.2f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    claim.AddComponent<QuarnImage>().SetColor(SprintRewardsColours::Claim);
    // Awake connects the press through this pointer, so it must be set by then; a null one is
    // skipped there and the button would do nothing.
    popup.m_claimButton = &claim.AddComponent<kiln::Button>();
}

}  // namespace sprint_rewards_popup

void UseSprintRewardsPopup() {
    ScreenTemplates::UsePopup(PopupNames::WeeklyRacesRewardPopup, sprint_rewards_popup::BuildSprintRewardsPopup);
}

}  // namespace pitlune

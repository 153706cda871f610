#include "features/platform_services/module/WatchToEarnScreens.h"

#include "app/QZEventCode.h"
#include "app/compose/BootSetup.h"
#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "app/compose/RowSupport.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/social/consent/ConsentManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <any>

namespace pitlune::rows {
namespace {

constexpr std::string_view kWatchToEarnLog = "WatchToEarn";
constexpr ads::RewardedAdType kLadderType = ads::RewardedAdType::WatchToEarnAd;

ads::RewardedAdsManager* WatchManager() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Manager() : nullptr;
}

ads::RewardedAdsHandler* LadderHandler() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(kLadderType) : nullptr;
}

void SetWatchLabel(QuarnText* label, const std::string& text) {
    if (label == nullptr) return;
    label->SetNoLocalisationNeeded(true);
    label->SetText(text);
}

kiln::GameObject& WteStretched(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// The popup's root as every popup template has it; returns its canvas.
kiln::GameObject& WtePopupRoot(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = WteStretched(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    return canvas;
}

WTELadderRowItem& MakeLadderRow(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& object = WteStretched(parent, name);
    auto& row = object.AddComponent<WTELadderRowItem>();
    row.m_label = &WteStretched(object, "Reward").AddComponent<QuarnText>();
    return row;
}

// The question before a fresh install's first advert: a backdrop, the question and its two
// answers as buttons the player taps.
void BuildOptInPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    // The screen behind is dimmed and takes no taps while the popup is up.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.25f, 0.8f, 0.5f}, kiln::Color{0.14f, 0.16f, 0.24f, 1.0f});
    auto& popup = root.AddComponent<UIRewardedAdsOptInPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RewardedAdsPopup);
    template_boxes::WhiteLabel(canvas, "Question", {0.15f, 0.5f, 0.7f, 0.15f}).SetCustomKey("REWARDED_ADS_CONSENT_QUESTION");
    popup.m_optInButton = &template_boxes::ButtonPanel(canvas, "OptIn", {0.15f, 0.3f, 0.32f, 0.1f}, kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    template_boxes::Caption(*popup.m_optInButton, "REWARDED_ADS_CONSENT_AGREE");
    popup.m_optOutButton = &template_boxes::ButtonPanel(canvas, "OptOut", {0.53f, 0.3f, 0.32f, 0.1f}, kiln::Color{0.45f, 0.45f, 0.50f, 1.0f});
    template_boxes::Caption(*popup.m_optOutButton, "REWARDED_ADS_CONSENT_DECLINE");
}

void BuildCcpaPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UICcpaRewardedAdsOptInPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::CCPARewardedAdsPopup);
    kiln::GameObject& row = WteStretched(canvas, "DoNotSell");
    popup.m_checkboxRoot = &row;
    popup.m_checkboxTick = &WteStretched(row, "Tick");
    WteStretched(canvas, "OptIn");
    WteStretched(canvas, "OptOut");
}

void BuildSettingsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UIRewardedAdsSettingsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RewardedAdsSettingsPopup);
    kiln::GameObject& one = WteStretched(canvas, "OneButton");
    popup.m_oneButtonContainer = &one;
    WteStretched(one, "Ok");
    kiln::GameObject& two = WteStretched(canvas, "TwoButtons");
    popup.m_twoButtonContainer = &two;
    WteStretched(two, "Agree");
    WteStretched(two, "Disagree");
}

void BuildLadderPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = WtePopupRoot(root);
    auto& popup = root.AddComponent<UIWTEPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::WTEPopup);
    popup.m_adsParent = &WteStretched(canvas, "Ads");
    popup.m_lastAd = &MakeLadderRow(canvas, "LastAd");
    kiln::GameObject& earned = WteStretched(canvas, "Earned");
    popup.m_earnedSection = &earned;
    popup.m_earnReward = &WteStretched(earned, "EarnReward").AddComponent<QuarnText>();
    popup.m_watchNext = &WteStretched(canvas, "WatchNext");
}

}  // namespace

ads::RewardedAdsOptInController GameOptInController() {
    ads::RewardedAdsOptInController::Services s;
    s.setGdprConsent = [](ads::GDPRConsent consent) {
        IPlatformSocialServices* social = BootSetup::Get().services.social;
        if (IQuarnAds* facade = social != nullptr ? social->Ads() : nullptr) facade->SetGDPRConsent(consent);
    };
    s.enableCcpa = [](bool enabled) {
        if (ConsentManager::Exists()) ConsentManager::Get()->EnableCCPA(enabled);
    };
    s.serverNowMs = [] { return Game::ServerTime().ToUnixTimeMilliseconds(); };
    s.ccpaEnabled = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_ccpaEnabled;
    };
    s.storeCcpaEnabled = [](bool enabled) {
        if (Save* save = CurrentSave()) save->m_ccpaEnabled = enabled;
    };
    s.storeOption = [](ads::GDPRConsent consent, int64_t answeredAtMs) {
        if (Save* save = CurrentSave()) {
            save->m_personalisedAdsOption = static_cast<int32_t>(consent);
            save->m_personalisedAdsPopupDateSeen = base::DateTime::FromUnixTimeMilliseconds(answeredAtMs);
        }
    };
    s.resetAdsWatched = [] {
        if (Save* save = CurrentSave()) save->m_adsWatchedCounter = 0;
    };
    s.writeSave = WriteSave;
    return ads::RewardedAdsOptInController(std::move(s));
}

// ---- the plain opt-in popup ----

void UIRewardedAdsOptInPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_optInButton);
    remap(m_optOutButton);
}

void UIRewardedAdsOptInPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_optInButton != nullptr) m_optInButton->onClick.AddListener([this] { OptIn(); });
    if (m_optOutButton != nullptr) m_optOutButton->onClick.AddListener([this] { OptOut(); });
}

void UIRewardedAdsOptInPopup::OnDataReceived(const std::shared_ptr<RewardedAdsOptInPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
}

void UIRewardedAdsOptInPopup::OptIn() { Answer(true); }
void UIRewardedAdsOptInPopup::OptOut() { Answer(false); }

void UIRewardedAdsOptInPopup::Answer(bool agreed) {
    const std::shared_ptr<RewardedAdsOptInPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;  // one answer per opening
    ads::RewardedAdsOptInController controller = GameOptInController();
    if (agreed) {
        controller.PersonalisedAdsOptIn();
    } else {
        controller.PersonalisedAdsOptOut();
    }
    Close();
    if (data->onAcceptOrReject) data->onAcceptOrReject();
}

// ---- the settings screen's popup ----

UIRewardedAdsSettingsPopup::UIRewardedAdsSettingsPopup(const UIRewardedAdsSettingsPopup& other)
    : QuarnPopupBase(other), m_oneButtonContainer(other.m_oneButtonContainer), m_twoButtonContainer(other.m_twoButtonContainer) {}

void UIRewardedAdsSettingsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_oneButtonContainer);
    remap(m_twoButtonContainer);
}

void UIRewardedAdsSettingsPopup::OnDataReceived(const std::shared_ptr<RewardedAdsSettingsPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    if (kiln::GameObject* one = m_oneButtonContainer.Get()) one->SetActive(false);
    if (kiln::GameObject* two = m_twoButtonContainer.Get()) two->SetActive(true);
}

void UIRewardedAdsSettingsPopup::Answer(bool agreed) {
    const std::shared_ptr<RewardedAdsSettingsPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;  // one answer per opening
    Close();
    if (data->callback) data->callback(agreed);
}

// ---- the CCPA opt-in popup ----

UICcpaRewardedAdsOptInPopup::UICcpaRewardedAdsOptInPopup(const UICcpaRewardedAdsOptInPopup& other)
    : QuarnPopupBase(other), m_checkboxRoot(other.m_checkboxRoot), m_checkboxTick(other.m_checkboxTick) {}

void UICcpaRewardedAdsOptInPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_checkboxRoot);
    remap(m_checkboxTick);
}

void UICcpaRewardedAdsOptInPopup::OnDataReceived(const std::shared_ptr<CcpaRewardedAdsOptInPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_open = data;
    if (kiln::GameObject* tick = m_checkboxTick.Get()) tick->SetActive(GameOptInController().IsCcpaEnabled());
}

bool UICcpaRewardedAdsOptInPopup::IsChecked() const {
    const kiln::GameObject* tick = m_checkboxTick.Get();
    return tick != nullptr && tick->IsActiveSelf();
}

bool UICcpaRewardedAdsOptInPopup::IsRowVisible() const {
    const kiln::GameObject* row = m_checkboxRoot.Get();
    return row != nullptr && row->IsActiveSelf();
}

void UICcpaRewardedAdsOptInPopup::ToggleCheckbox() {
    if (kiln::GameObject* tick = m_checkboxTick.Get()) tick->SetActive(!tick->IsActiveSelf());
}

void UICcpaRewardedAdsOptInPopup::OptIn() { Answer(true); }
void UICcpaRewardedAdsOptInPopup::OptOut() { Answer(false); }

void UICcpaRewardedAdsOptInPopup::Answer(bool agreed) {
    const std::shared_ptr<CcpaRewardedAdsOptInPopupData> data = std::exchange(m_open, nullptr);
    if (!data) return;
    ads::RewardedAdsOptInController controller = GameOptInController();
    if (agreed) {
        controller.PersonalisedAdsOptIn();
    } else {
        controller.PersonalisedAdsOptOut();
    }
    // A hidden row leaves the stored do-not-sell choice as it was.
    if (IsRowVisible()) controller.EnableCcpa(IsChecked());
    Close();
    const std::function<void()>& next = agreed ? data->onAccept : data->onReject;
    if (next) next();
}

// ---- the ladder ----

void WTELadderRowItem::Show(const ads::LadderStage& stage) {
    m_stage = stage;
    SetWatchLabel(m_label.Get(), Text());
}

std::string WTELadderRowItem::Text() const {
    const char* state = m_stage.state == ads::LadderStageState::Watched ? "watched"
                        : m_stage.state == ads::LadderStageState::Next  ? "next"
                                                                        : "locked";
    return std::to_string(m_stage.index + 1) + ": " + ads::FormatThousands(m_stage.reward.amount) + " (" + state + ")";
}

UIWTEPopup::UIWTEPopup(const UIWTEPopup& other)
    : QuarnScreenBase(other),
      m_watchNext(other.m_watchNext),
      m_adsParent(other.m_adsParent),
      m_lastAd(other.m_lastAd),
      m_earnReward(other.m_earnReward),
      m_earnedSection(other.m_earnedSection) {}

void UIWTEPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_watchNext);
    remap(m_adsParent);
    remap(m_lastAd);
    remap(m_earnReward);
    remap(m_earnedSection);
}

void UIWTEPopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const bool* flag = std::any_cast<bool>(&payload);
    Refresh(flag != nullptr && *flag);
}

void UIWTEPopup::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // Until the popup starts to close: each change of the adverts' state redraws it.
    SubscribeToEvent(EventRouter::Handler0([this] { Refresh(false); }), QZEventCode::AdvertStateChanged);
}

bool UIWTEPopup::WatchButtonShown() const {
    const kiln::GameObject* button = m_watchNext.Get();
    return button != nullptr && button->IsActiveSelf();
}

void UIWTEPopup::Refresh(bool watchAtOnce) {
    if (kiln::GameObject* section = m_earnedSection.Get()) section->SetActive(!watchAtOnce);
    if (QuarnText* earned = m_earnReward.Get()) earned->GetGameObject().SetActive(!watchAtOnce && !m_earnedText.empty());
    const ads::RewardedAdsHandler* handler = LadderHandler();
    const std::vector<ads::AdConfig> none;
    const std::vector<ads::AdConfig>& ladder = handler != nullptr ? handler->Ads : none;
    const double remaining = handler != nullptr ? handler->TimeRemaining() : 0.0;
    m_periodEndsAtMs = Game::ServerTime().ToUnixTimeMilliseconds() + static_cast<int64_t>(remaining * 1000.0);

    // The rows are made once, and again when the ladder's length changed.
    const std::size_t wanted = ladder.empty() ? 0 : ladder.size() - 1;
    if (m_rowsMade == 0 || m_rows.size() != wanted) {
        if (kiln::GameObject* parent = m_adsParent.Get()) {
            for (kiln::GameObject* child : std::vector<kiln::GameObject*>(parent->GetChildren())) kiln::DestroyImmediate(child);
            m_rows.clear();
            for (std::size_t i = 0; i < wanted; ++i) m_rows.push_back(&MakeLadderRow(*parent, "Ad"));
        }
        ++m_rowsMade;
    }
    const ads::LadderView view = ads::MakeLadderView(ladder, handler != nullptr ? handler->CurrentAdIndex : 0);
    for (std::size_t i = 0; i < m_rows.size() && i < view.rows.size(); ++i) m_rows[i]->Show(view.rows[i]);
    if (WTELadderRowItem* last = m_lastAd.Get()) {
        last->GetGameObject().SetActive(view.last.has_value());
        if (view.last) last->Show(*view.last);
    }

    const ads::RewardedAdsManager* manager = WatchManager();
    const bool remainingAds = manager != nullptr && manager->HasAdsRemaining(kLadderType);
    if (kiln::GameObject* button = m_watchNext.Get()) button->SetActive(remainingAds);
    if (remainingAds && watchAtOnce) WatchNextVideo();
}

void UIWTEPopup::WriteEarnedText() {
    const ads::RewardedAdsHandler* handler = LadderHandler();
    const ads::AdConfig* stage = handler != nullptr ? handler->GetCurrentAd() : nullptr;
    if (stage == nullptr || !stage->stageReward) return;
    ads::EarnedTextNames names;
    // Cards are named by the collection's screens, not reached from here yet: a card stage writes no line.
    names.crate = [](const std::string& crateId) -> std::optional<std::string> {
        const auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        const Crate* crate = crates != nullptr ? crates->FindCrate(crateId) : nullptr;
        if (crate == nullptr) return std::nullopt;
        return crate->GetDisplayName();
    };
    const std::string text = ads::EarnedRewardText(*stage->stageReward, names,
                                                   [](const std::string& line) { QZLogUtil::LogError(kWatchToEarnLog, line); });
    m_earnedText = text.empty() ? std::string() : Game::Localise(std::string_view("WTE_EARNINGS"), {text});
    SetWatchLabel(m_earnReward.Get(), m_earnedText);
}

void UIWTEPopup::WatchNextVideo() {
    ads::RewardedAdsManager* manager = WatchManager();
    if (manager == nullptr) {
        QZLogUtil::LogWarning(kWatchToEarnLog, "No ads available to watch!");
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsErrorPopup);
        return;
    }
    QZLogUtil::Log(kWatchToEarnLog, "Starting ad");
    const std::weak_ptr<bool> alive = m_alive;
    manager->WatchAd(
        kLadderType, "{}",
        [this, alive] {
            if (alive.expired()) return;
            QZLogUtil::Log(kWatchToEarnLog, "[WTE] OnAdClaimedOnServer");
            Refresh(false);
            const ads::RewardedAdsManager* now = WatchManager();
            if (now == nullptr || !now->HasAdsRemaining(kLadderType)) Close();  // the last stage was claimed
        },
        [this, alive] {
            if (!alive.expired()) WriteEarnedText();
        });
}

void UseWatchToEarnScreens() {
    ScreenTemplates::UsePopup(PopupNames::RewardedAdsPopup, BuildOptInPopup);
    ScreenTemplates::UsePopup(PopupNames::CCPARewardedAdsPopup, BuildCcpaPopup);
    ScreenTemplates::UsePopup(PopupNames::WTEPopup, BuildLadderPopup);
    ScreenTemplates::UsePopup(PopupNames::RewardedAdsSettingsPopup, BuildSettingsPopup);
}

void OpenRewardedAdsConsentPopup(const std::string& popupName, std::function<void()> onAnswer) {
    if (popupName == "RewardedAdsPopup") {
        QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsPopup, std::make_shared<RewardedAdsOptInPopupData>(std::move(onAnswer)));
    } else if (popupName == "CCPARewardedAdsPopup") {
        auto answer = std::make_shared<std::function<void()>>(std::move(onAnswer));
        const auto once = [answer] {
            if (*answer) std::exchange(*answer, nullptr)();
        };
        QuarnScreenManager::OpenPopup(PopupNames::CCPARewardedAdsPopup, std::make_shared<CcpaRewardedAdsOptInPopupData>(once, once));
    } else {
        QZLogUtil::LogError(kWatchToEarnLog, "No consent popup " + popupName + "; the video goes on without asking.");
        if (onAnswer) onAnswer();
    }
}

void OpenRewardedAdsSettingsPopup(std::function<void(bool agreed)> onAnswer) {
    QuarnScreenManager::OpenPopup(PopupNames::RewardedAdsSettingsPopup, std::make_shared<RewardedAdsSettingsPopupData>(std::move(onAnswer)));
}

}  // namespace pitlune::rows

#include "features/progression/module/PitPassPopupsWiring.h"

#include "features/progression/module/PitPassScreensWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "backend/sync/UserData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/clubs/IClubServices.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/platform/StoreProduct.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"
#include "ui/core/TemplateRoot.h"

#include <algorithm>
#include <cstdio>

namespace pitlune::client {

namespace {

QZ::PitPass::PitPassManager* PpwManager() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

std::shared_ptr<QZ::PitPass::PitPass> PpwCurrentPass() {
    QZ::PitPass::PitPassManager* manager = PpwManager();
    return manager != nullptr ? manager->Current() : nullptr;
}

// ---- the templates' boxes ----

// A flat button (no tint), so that a capture shows its own colour.
kiln::Button& PpwButton(kiln::GameObject& canvas) {
    constexpr float width = 0.4f, height = 0.08f;
    return template_boxes::ButtonPanel(canvas, "Button",
                                       {PitPassPopupLayout::ButtonX - width / 2, PitPassPopupLayout::ButtonY - height / 2, width, height},
                                       PitPassPopupColours::Button);
}

// The popup's root as the screen manager expects it, with the component; returns its canvas with
// a backdrop of the popup's colour.
template <typename Component>
kiln::GameObject& PpwPopupRoot(kiln::GameObject& root, PopupNames name, kiln::Color backdrop, Component*& component) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, backdrop);
    component = &root.AddComponent<Component>();
    component->SetAnimationType(ScreenAnimationNames::None);
    component->SetPopupName(name);
    return canvas;
}

template <typename Label>
void PpwSetText(Label* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

void PpwBind(kiln::Button* button, std::function<void()> handler) {
    if (button != nullptr) button->onClick.AddListener(std::move(handler));
}

std::string PpwRewardText(const RewardData& reward) {
    return std::to_string(static_cast<int32_t>(reward.RewardType)) + " x" + std::to_string(reward.Amount);
}

// "2d 03:04:05" to the time; zero once it has passed.
std::string PpwEndsInText(base::DateTime endsAt) {
    base::TimeSpan left = endsAt - Game::ServerTime();
    if (left.Ticks() < 0) left = base::TimeSpan(0);
    char text[48];
    std::snprintf(text, sizeof text, "%dd %02d:%02d:%02d", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
    return text;
}

QZ::PitPass::PitPassUnlockEndServices PpwUnlockEnd(PopupNames shown) {
    QZ::PitPass::PitPassUnlockEndServices services;
    services.closeScreen = [shown] { QuarnScreenManager::ClosePopup(shown); };
    services.inClub = [] {
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    };
    services.openClubGiftPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::PitPassClubGiftPopup); };
    services.raisePremiumUnlockFinished = [] { EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_PremiumUnlockFinished); };
    return services;
}

// ---- the templates ----

void BuildExhibitionWelcomeTemplate(kiln::GameObject& root) {
    UIGameExhibitionWelcomePopup* popup = nullptr;
    kiln::GameObject& canvas = PpwPopupRoot(root, PopupNames::ExhibitionWelcomePopup, PitPassPopupColours::Welcome, popup);
    popup->m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.1f, 0.76f, 0.8f, 0.06f});
    popup->m_featuredReward = &template_boxes::LiteralWhiteLabel(canvas, "FeaturedReward", {0.3f, 0.45f, 0.4f, 0.15f});
    popup->m_button = &PpwButton(canvas);
}

void BuildPurchaseTemplate(kiln::GameObject& root) {
    UIGamePitPassPurchasePopup* popup = nullptr;
    kiln::GameObject& canvas = PpwPopupRoot(root, PopupNames::PitPassPurchasePopup, PitPassPopupColours::Purchase, popup);
    popup->m_exhibition = &template_boxes::LiteralWhiteLabel(canvas, "Exhibition", {0.1f, 0.8f, 0.8f, 0.05f});
    popup->m_endsIn = &template_boxes::LiteralWhiteLabel(canvas, "EndsIn", {0.1f, 0.74f, 0.8f, 0.04f});
    popup->m_principalName = &template_boxes::RichWhiteLabel(canvas, "TeamPrincipalName", {0.1f, 0.66f, 0.5f, 0.05f});
    popup->m_percentage = &template_boxes::LiteralWhiteLabel(canvas, "TeamPrincipalPercentage", {0.62f, 0.66f, 0.28f, 0.05f});
    popup->m_featuredReward = &template_boxes::LiteralWhiteLabel(canvas, "FeaturedReward", {0.3f, 0.42f, 0.4f, 0.15f});
    popup->m_price = &template_boxes::LiteralWhiteLabel(canvas, "Price", {0.3f, 0.32f, 0.4f, 0.05f});
    popup->m_buyButton = &PpwButton(canvas);
}

void BuildSkipTemplate(kiln::GameObject& root) {
    UIGamePitPassSkipMilestonePopup* popup = nullptr;
    kiln::GameObject& canvas = PpwPopupRoot(root, PopupNames::PitPassSkipMilestonePopup, PitPassPopupColours::Skip, popup);
    kiln::GameObject& extra = template_boxes::Box(canvas, "ExtraTrophies", {0.3f, 0.6f, 0.4f, 0.08f});
    extra.AddComponent<kiln::CanvasGroup>();
    extra.AddComponent<QuarnText>().SetNoLocalisationNeeded(true);
    popup->m_extraTrophies = &extra;
    constexpr float barHeight = 0.04f;
    popup->m_bar = &template_boxes::Panel(canvas, "TrophyBar",
                             {PitPassPopupLayout::BarLeft, PitPassPopupLayout::BarY - barHeight / 2, PitPassPopupLayout::BarWidth, barHeight},
                             PitPassPopupColours::BarEmpty);
    popup->m_barFill = &template_boxes::Panel(*popup->m_bar, "Fill", {0.0f, 0.0f, 0.0f, 1.0f}, PitPassPopupColours::BarFill);
    popup->m_skipButton = &PpwButton(canvas);
    popup->m_buttonText = &template_boxes::LiteralWhiteLabel(popup->m_skipButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f});
}

template <PopupNames Name>
void BuildUnlockTemplate(kiln::GameObject& root) {
    constexpr kiln::Color backdrop = Name == PopupNames::PitPassClubGiftPopup        ? PitPassPopupColours::ClubGift
                                     : Name == PopupNames::PitPassBonusBankUnlockPopup ? PitPassPopupColours::BonusBankUnlock
                                                                                       : PitPassPopupColours::PremiumUnlocked;
    UIGamePitPassUnlockPopup* popup = nullptr;
    kiln::GameObject& canvas = PpwPopupRoot(root, Name, backdrop, popup);
    popup->m_button = &PpwButton(canvas);
}

}  // namespace

// ---- the featured rewards display ----

void PitPassFeaturedRewardsLabel::Initialise(const std::shared_ptr<QZ::PitPass::PitPass>& pass, QuarnText* reward) {
    QZ::PitPass::PitPassRewardCellWidgets widgets;
    widgets.showReward = [reward](const RewardData& shown, const std::shared_ptr<QZ::PitPass::PitPass>&, int32_t) {
        PpwSetText(reward, PpwRewardText(shown));
    };
    m_display.reset();
    m_cell = std::make_unique<QZ::PitPass::PitPassMilestoneRewardElement>(QZ::PitPass::PitPassRewardCellServices{}, std::move(widgets),
                                                                           EventRouter::Global());
    m_display = std::make_unique<QZ::PitPass::PitPassFeaturedRewardsDisplay>(*m_cell, [reward](bool shown) {
        if (reward != nullptr) reward->GetGameObject().SetActive(shown);
    });
    m_display->Initialise(pass);
}

// ---- the exhibition welcome ----

void UIGameExhibitionWelcomePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_title);
    remap(m_featuredReward);
    remap(m_button);
}

void UIGameExhibitionWelcomePopup::Awake() {
    QuarnScreenBase::Awake();
    PpwBind(m_button, [this] { OnPressed(); });
}

void UIGameExhibitionWelcomePopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The home arrival's payload: the welcome's own data as it stands (no screen record).
    const auto* data = std::any_cast<std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData>>(&payload);
    m_data = data != nullptr ? *data : nullptr;
    if (!m_data) return;
    m_featured.Initialise(m_data->Pass(), m_featuredReward);
    PpwSetText(m_title, QuarnText::Localise(std::string_view("PITPASS_NUMBER_LABEL"), std::to_string(m_data->ExhibitionNumber())));
}

void UIGameExhibitionWelcomePopup::OnPressed() {
    if (!m_data) return;
    QZ::PitPass::LeaveExhibitionWelcome(
        *m_data, [] { QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup); },
        [](const std::shared_ptr<QZ::PitPass::PitPass>& pass) {
            QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass));
        });
}

// ---- the purchase popup ----

void UIGamePitPassPurchasePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_price);
    remap(m_exhibition);
    remap(m_percentage);
    remap(m_principalName);
    remap(m_endsIn);
    remap(m_featuredReward);
    remap(m_buyButton);
}

void UIGamePitPassPurchasePopup::Awake() {
    QuarnPopupBase::Awake();
    QZ::PitPass::PitPassPurchasePopupServices services;
    services.purchasePremium = [](std::function<void()> onFailure) {
        if (QZ::PitPass::PitPassManager* manager = PpwManager()) manager->PurchasePremiumPitPass({}, std::move(onFailure));
    };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    services.closePopup = [] { QuarnScreenManager::ClosePopup(PopupNames::PitPassPurchasePopup); };
    services.sendEvent = [](const std::string& name, const std::map<std::string, std::string>& parameters) {
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        if (collector == nullptr) return;
        const auto source = parameters.find("source");
        const auto index = parameters.find("pitPassIndex");
        const std::string from = source != parameters.end() ? source->second : std::string();
        const int32_t passIndex = index != parameters.end() && !index->second.empty() ? std::stoi(index->second) : -1;
        if (name == "PitPass.Seen") collector->PitPassSeen(from, passIndex);
        if (name == "PitPass.Purchased") collector->PitPassPurchased(from, passIndex);
    };
    services.clubGiftSent = [](const std::string& id, const std::string& sender, const std::string& source, const std::string& exhibition) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->ClubGiftSent(id, sender, source, exhibition);
    };
    services.accountId = [] {
        return SaveManager::HasInstance() && SaveManager::Current() != nullptr ? SaveManager::Current()->GetQuarnId() : std::string();
    };
    services.userName = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr && session->PlayerUserData ? session->PlayerUserData->UserName() : std::string();
    };
    services.milestoneScreenShown = [] { return UIGamePitPassMilestoneScreen::Shown() != nullptr; };
    services.goToMilestoneScreen = [](const std::shared_ptr<QZ::PitPass::PitPass>& pass) {
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass));
    };
    services.openPremiumUnlockedPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::PitPassPremiumUnlockedPopup); };

    QZ::PitPass::PitPassPurchasePopupWidgets widgets;
    widgets.setPrice = [this](const std::string& price) { PpwSetText(m_price, price); };
    widgets.setExhibitionNumber = [this](int32_t number) {
        PpwSetText(m_exhibition, QuarnText::Localise(std::string_view("PITPASS_NUMBER_LABEL"), std::to_string(number)));
    };
    widgets.configureTeamPrincipal = [this](const QZ::PitPass::PitPassEvent& event) {
        QZ::PitPass::PitPassManager* manager = PpwManager();
        if (manager == nullptr) return;
        QZ::PitPass::TeamPrincipalWidgets principal;
        principal.setPercentageText = [this](const std::string& text) { PpwSetText(m_percentage, text); };
        principal.setName = [this](const std::string& text) { PpwSetText(m_principalName, text); };
        QZ::PitPass::TeamPrincipalSupportWidget(manager->Themes(), std::move(principal)).Configure(event);
    };
    widgets.countDownTo = [this](base::DateTime endsAt) {
        m_endsAt = endsAt;
        m_counting = true;
        ShowEndsIn();
    };
    widgets.initFeaturedRewards = [this](const std::shared_ptr<QZ::PitPass::PitPass>& pass) { m_featured.Initialise(pass, m_featuredReward); };
    m_logic = std::make_unique<QZ::PitPass::PitPassPurchasePopup>(std::move(services), std::move(widgets), EventRouter::Global());
    PpwBind(m_buyButton, [this] {
        if (m_logic) m_logic->OnBuyPressed();
    });
}

void UIGamePitPassPurchasePopup::OnDataReceived(const std::shared_ptr<PitPassPurchasePopupPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (m_logic) m_logic->SetData(data->Data);
}

void UIGamePitPassPurchasePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (m_logic) m_logic->OnTransitionIn();
}

void UIGamePitPassPurchasePopup::ShowEndsIn() { PpwSetText(m_endsIn, PpwEndsInText(m_endsAt)); }

void UIGamePitPassPurchasePopup::Update() {
    QuarnPopupBase::Update();
    if (m_counting) ShowEndsIn();
}

void UIGamePitPassPurchasePopup::OnWillTransitionOut() {
    if (m_logic) m_logic->OnTransitionOut();
    m_counting = false;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGamePitPassPurchasePopup::OnDestroy() {
    if (m_logic) m_logic->OnTransitionOut();
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// ---- the skip popup ----

void UIGamePitPassSkipMilestonePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_buttonText);
    remap(m_extraTrophies);
    remap(m_bar);
    remap(m_barFill);
    remap(m_skipButton);
}

void UIGamePitPassSkipMilestonePopup::Awake() {
    QuarnPopupBase::Awake();
    QZ::PitPass::PitPassSkipMilestonePopupServices services;
    services.currentPass = [] { return PpwCurrentPass(); };
    // The player pays from the session's hard-currency balance; short of it, the mini store for
    // hard currency opens instead.
    services.validateHardCurrency = [](const std::string& type, const std::string& name, int32_t amount, const std::string& itemId,
                                       int32_t price) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::HardCurrency, price)) return true;
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = type;
        trigger.itemName = name;
        trigger.itemAmount = amount;
        trigger.itemId = itemId;
        trigger.currencyAmount = price;
        trigger.currency = store::QZCurrencyType::HardCurrency;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        return false;
    };
    services.skipMilestone = [](int32_t index, int32_t cost, std::function<void()> onSuccess, std::function<void()> onFailure) {
        QZ::PitPass::PitPassManager* manager = PpwManager();
        if (manager == nullptr) {
            if (onFailure) onFailure();
            return;
        }
        manager->SkipMilestone(index, cost, std::move(onSuccess), std::move(onFailure));
    };
    services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    services.raiseSkipCompleted = [](int32_t index) {
        EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_MilestoneSkipCompleted, EventParameter(index));
    };
    services.closePopup = [] { QuarnScreenManager::ClosePopup(PopupNames::PitPassSkipMilestonePopup); };

    QZ::PitPass::PitPassSkipMilestonePopupWidgets widgets;
    widgets.setButtonParameter = [this](const std::string& cost) {
        PpwSetText(m_buttonText, QuarnText::Localise(std::string_view("PITPASS_SKIP_MILESTONE_BUTTON"), cost));
    };
    widgets.setExtraTrophiesAlpha = [this](float alpha) {
        if (auto* group = m_extraTrophies != nullptr ? m_extraTrophies->GetComponent<kiln::CanvasGroup>() : nullptr) group->SetAlpha(alpha);
    };
    widgets.setExtraTrophiesText = [this](const std::string& text) {
        PpwSetText(m_extraTrophies != nullptr ? m_extraTrophies->GetComponent<QuarnText>() : nullptr, text);
    };
    widgets.setBarVisible = [this](bool visible) {
        if (m_bar != nullptr) m_bar->SetActive(visible);
    };
    m_logic = std::make_unique<QZ::PitPass::PitPassSkipMilestonePopup>(std::move(services), std::move(widgets));
    PpwBind(m_skipButton, [this] {
        if (m_logic) m_logic->OnSkipPressed();
    });
}

void UIGamePitPassSkipMilestonePopup::OnDataReceived(const std::shared_ptr<PitPassSkipMilestonePayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (!m_logic) return;
    m_logic->SetData(data->Data);
    ShowBar();
}

// The fill stretches over the bar's width by the bar's share of its milestone.
void UIGamePitPassSkipMilestonePopup::ShowBar() {
    if (!m_logic || m_barFill == nullptr) return;
    const QZ::PitPass::TrophyBar& bar = m_logic->Bar();
    const float share = bar.Maximum() > 0.0f ? std::clamp(bar.Current() / bar.Maximum(), 0.0f, 1.0f) : 0.0f;
    kiln::EnsureRectTransform(*m_barFill).SetLayout({0, 0}, {share, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
}

void UIGamePitPassSkipMilestonePopup::Update() {
    QuarnPopupBase::Update();
    if (!m_logic) return;
    m_logic->Update(GetEngine().GetTime().GetUnscaledDeltaTime());
    ShowBar();
}

void UIGamePitPassSkipMilestonePopup::OnWillTransitionOut() {
    if (m_logic) m_logic->OnClose();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGamePitPassSkipMilestonePopup::OnDestroy() {
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// ---- the premium unlock and the club gift ----

void UIGamePitPassUnlockPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_button);
}

void UIGamePitPassUnlockPopup::Awake() {
    QuarnPopupBase::Awake();
    PpwBind(m_button, [this] { OnPressed(); });
}

void UIGamePitPassUnlockPopup::OnPressed() {
    // The bonus bank's unlock notice only tells the player: its button closes it.
    if (PopupName() == PopupNames::PitPassBonusBankUnlockPopup) {
        QuarnScreenManager::ClosePopup(PopupNames::PitPassBonusBankUnlockPopup);
    } else if (PopupName() == PopupNames::PitPassClubGiftPopup) {
        QZ::PitPass::PitPassClubGiftDismissed(PpwUnlockEnd(PopupNames::PitPassClubGiftPopup));
    } else {
        QZ::PitPass::PitPassUnlockFinished(PpwUnlockEnd(PopupNames::PitPassPremiumUnlockedPopup));
    }
}

void OpenPitPassPurchasePopup(const std::shared_ptr<QZ::PitPass::PitPass>& pass, const std::string& source) {
    auto data = std::make_shared<QZ::PitPass::PitPassPurchasePopupData>(pass, source, [](const std::string& iapCode) {
        store::QuarnStore* facade = store::QuarnStore::Get();
        const std::shared_ptr<store::Product> product = facade != nullptr ? facade->GetProduct(iapCode) : nullptr;
        return product ? product->m_sFormattedPrice : std::string();
    });
    QuarnScreenManager::OpenPopup(PopupNames::PitPassPurchasePopup, std::make_shared<PitPassPurchasePopupPayload>(std::move(data)));
}

void UsePitPassPopups() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::ExhibitionWelcomePopup, BuildExhibitionWelcomeTemplate);
    ScreenTemplates::UsePopup(PopupNames::PitPassPurchasePopup, BuildPurchaseTemplate);
    ScreenTemplates::UsePopup(PopupNames::PitPassSkipMilestonePopup, BuildSkipTemplate);
    ScreenTemplates::UsePopup(PopupNames::PitPassPremiumUnlockedPopup, BuildUnlockTemplate<PopupNames::PitPassPremiumUnlockedPopup>);
    ScreenTemplates::UsePopup(PopupNames::PitPassClubGiftPopup, BuildUnlockTemplate<PopupNames::PitPassClubGiftPopup>);
    ScreenTemplates::UsePopup(PopupNames::PitPassBonusBankUnlockPopup, BuildUnlockTemplate<PopupNames::PitPassBonusBankUnlockPopup>);
}

}  // namespace pitlune::client

#include "features/home/screen/UIHomeScreen.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Slider.h"
#include "features/home/bars/CurrencyCounters.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <string>

namespace pitlune {

UIHomeScreen::UIHomeScreen(const UIHomeScreen& other)
    : QuarnScreenBase(other),
      m_makeServices(other.m_makeServices),
      m_raceCrateProgress(other.m_raceCrateProgress),
      m_raceCrateProgressLabel(other.m_raceCrateProgressLabel),
      m_offerPanel(other.m_offerPanel),
      m_offerTitle(other.m_offerTitle),
      m_specialCrateButtonsParent(other.m_specialCrateButtonsParent),
      m_wtePopupButton(other.m_wtePopupButton),
      m_crateFtueTag(other.m_crateFtueTag),
      m_versionText(other.m_versionText),
      m_softCurrencyText(other.m_softCurrencyText),
      m_premiumCurrencyText(other.m_premiumCurrencyText),
      m_offerPanelAnimator(other.m_offerPanelAnimator),
      m_raceCrateAnimator(other.m_raceCrateAnimator),
      m_freeCrateAnimator(other.m_freeCrateAnimator),
      m_wteButtonAnimator(other.m_wteButtonAnimator),
      m_bottomBarItems(other.m_bottomBarItems) {}

void UIHomeScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_raceCrateProgress);
    remap(m_raceCrateProgressLabel);
    remap(m_offerPanel);
    remap(m_offerTitle);
    remap(m_specialCrateButtonsParent);
    remap(m_wtePopupButton);
    remap(m_crateFtueTag);
    remap(m_versionText);
    remap(m_softCurrencyText);
    remap(m_premiumCurrencyText);
    remap(m_offerPanelAnimator);
    remap(m_raceCrateAnimator);
    remap(m_freeCrateAnimator);
    remap(m_wteButtonAnimator);
}

HomeScreenModel& UIHomeScreen::Model() {
    if (!m_model) {
        // A screen used before it woke (a test driving the template directly) builds it here.
        m_services = m_makeServices ? m_makeServices() : HomeScreenShellServices{};
        m_model = std::make_unique<HomeScreenModel>(m_services.model);
        m_model->animate = [this](const HomeAnimatorWrite& write) { Animate(write); };
    }
    return *m_model;
}

void UIHomeScreen::Awake() {
    Model();
    m_bottomBar = std::make_unique<BottomBarNavigator>(m_bottomBarItems, ScreenNames::HomeScreen);
    if (m_crateFtueTag != nullptr) m_crateFtueTag->SetActive(true);
    QuarnScreenBase::Awake();
}

void UIHomeScreen::OnDestroy() {
    StopTasks();
    QuarnScreenBase::OnDestroy();
}

void UIHomeScreen::Animate(const HomeAnimatorWrite& write) {
    using T = HomeAnimatorWrite::Target;
    QuarnAnimatedUI* target = nullptr;
    switch (write.target) {
        case T::OfferPanel: target = m_offerPanelAnimator; break;
        case T::RaceCrate: target = m_raceCrateAnimator; break;
        case T::FreeCrate: target = m_freeCrateAnimator; break;
        case T::WteButton: target = m_wteButtonAnimator; break;
        case T::OfferIcon: target = m_offerPanelAnimator; break;
    }
    if (target == nullptr) return;
    using K = HomeAnimatorWrite::Kind;
    switch (write.kind) {
        case K::SetTrigger: target->SetTrigger(write.name); break;
        case K::ResetTrigger: target->ResetTrigger(write.name); break;
        // Unchanged bools leave a sleeping animator asleep (the per-second refresh writes them).
        case K::SetBool: target->SmartSetBool(write.name, write.value != 0); break;
        case K::SetInt: target->SetInt(write.name, write.value); break;
    }
}

void UIHomeScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    m_data = PayloadRecord<UIHomeScreenData>(payload);
    if (m_versionText != nullptr) m_versionText->GetGameObject().SetActive(false);
}

void UIHomeScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    HomeScreenModel& model = Model();
    if (m_services.markOpened) m_services.markOpened();
    SubscribeToEvent(EventRouter::Handler0(this, &UIHomeScreen::RefreshOfferDisplay), QZEventCode::OffersChanged);
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (IsOpen() && m_services.model.updateCrateSlots) m_services.model.updateCrateSlots();
                     }),
                     QZEventCode::CrateSlotsChanged);
    SubscribeToEvent(EventRouter::Handler0(this, &UIHomeScreen::RefreshTopBar), QZEventCode::CurrencyChanged);
    model.RefreshSpecialCrates();
    model.RefreshWTEPromotion();
    TryTransitionInCrates(true);
    if (m_specialCrateButtonsParent != nullptr) {
        const auto& show = m_services.model.showSpecialCrates;
        m_specialCrateButtonsParent->SetActive(show && show());
    }
    if (m_offerPanel != nullptr) m_offerPanel->SetActive(model.RefreshOffersPanelVisibility());
    model.TrySyncInbox();
    RefreshTopBar();
    PushLooks();
}

void UIHomeScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    m_shown = true;
    if (m_data && m_data->HasRaceWeekendCrate()) {
        // Back to the race weekend screen once the crate has landed in its slot; no chain, no
        // carousel and no per-second task for this arrival.
        m_data->AwardedRaceWeekendCrateType = UIHomeScreenData::k_noCrate;
        m_awaitingRaceWeekendReturn = true;
        TryTransitionInCrates(false);
        return;
    }
    if (m_services.raceWeekendResultsWaiting && m_services.raceWeekendResultsWaiting()) return;
    TryTransitionInCrates(false);
    Model().StartCarousel();
    m_tasks.push_back(StartCoroutine(EverySecond(*this)));
}

void UIHomeScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    StopTasks();
}

void UIHomeScreen::StopTasks() {
    m_shown = false;
    m_awaitingRaceWeekendReturn = false;
    for (const kiln::Coroutine& task : m_tasks) StopCoroutine(task);
    m_tasks.clear();
}

void UIHomeScreen::OnBackButton() {
    QuarnScreenBase::OnBackButton();
    GetEngine().GetApplication().Quit();
}

void UIHomeScreen::TryTransitionInCrates(bool onWillTransition) {
    if (m_services.transitionInCrates) m_services.transitionInCrates(onWillTransition);
    // The code-built slots have no entrance animation: playing it is its end.
    if (!onWillTransition) OnCrateSlotTransitionedIn();
}

void UIHomeScreen::OnCrateSlotTransitionedIn() {
    if (!m_awaitingRaceWeekendReturn) return;
    m_awaitingRaceWeekendReturn = false;
    RunAfter(k_delaySeconds, [this] {
        if (m_services.model.goToScreen) m_services.model.goToScreen(ScreenNames::RaceWeekendScreen);
    });
}

void UIHomeScreen::RunAfter(double seconds, std::function<void()> action) {
    if (!m_shown || !IsActiveAndEnabled()) return;
    m_tasks.push_back(StartCoroutine(Delayed(*this, seconds, std::move(action))));
}

// Each tick is due a whole second after the previous one was due (not after it ran), so the
// frame steps do not add up: the carousel's tenth tick comes ten seconds after the first.
kiln::Task UIHomeScreen::EverySecond(UIHomeScreen& self) {
    double due = self.GetEngine().GetTime().GetTimeAsDouble();
    while (true) {
        ++self.m_ticks;
        self.Model().EverySecond();
        due += 1.0;
        co_await kiln::WaitUntil([&self, due] { return self.GetEngine().GetTime().GetTimeAsDouble() + 1e-6 >= due; });
    }
}

kiln::Task UIHomeScreen::Delayed(UIHomeScreen& self, double seconds, std::function<void()> action) {
    co_await kiln::WaitForSeconds(static_cast<float>(seconds));
    if (self.m_shown && action) action();
}

void UIHomeScreen::Update() {
    if (!IsOpen()) return;
    HomeScreenModel& model = Model();
    if (model.BarState() == HomeScreenModel::CrateBarState::Animating) {
        model.UpdateCrateBar(GetEngine().GetTime().GetDeltaTime());
    }
    if (model.Version() != m_shownVersion) PushLooks();
    UpdateBottomBar();
}

void UIHomeScreen::PushLooks() {
    const HomeScreenModel& model = Model();
    m_shownVersion = model.Version();
    if (m_raceCrateProgress != nullptr) {
        m_raceCrateProgress->SetMaxValue(HomeScreenModel::k_barMaximum);
        m_raceCrateProgress->SetValueWithoutNotify(model.CurrentBarValue());
    }
    if (m_raceCrateProgressLabel != nullptr) m_raceCrateProgressLabel->SetText(model.BarLabel());
    if (m_offerTitle != nullptr) m_offerTitle->SetText(model.OfferTitle());
    if (m_wtePopupButton != nullptr) m_wtePopupButton->SetActive(model.WteButtonShown());
}

void UIHomeScreen::RefreshTopBar() {
    if (!m_services.currencies || !m_services.topBarState) return;
    TopBarState* state = m_services.topBarState();
    if (state == nullptr) return;
    const auto [soft, premium] = m_services.currencies();
    RefreshTopBarCurrency(*state, soft, premium, IsOpen(), false);
    // The code-built counters show the balance they count to.
    if (m_softCurrencyText != nullptr) m_softCurrencyText->SetText(std::to_string(state->CurrentSoftCurrency));
    if (m_premiumCurrencyText != nullptr) m_premiumCurrencyText->SetText(std::to_string(state->CurrentPremiumCurrency));
}

void UIHomeScreen::UpdateBottomBar() {
    if (!m_bottomBar) return;
    m_bottomBar->OnScreen(ScreenNames::HomeScreen);
    if (!m_services.touch || !m_services.swipeContext) return;
    const std::optional<int32_t> tab = m_bottomBar->UpdateSwipe(m_services.touch(), m_services.swipeContext());
    if (tab && m_services.clickTab) m_services.clickTab(*tab);
}

}  // namespace pitlune

/*
 * Runs the home screen's life around its model: it binds taps, listens to events, owns the timed
 * tasks and copies the model's state into the widgets. Waking creates the services and the model;
 * the entrance refreshes the model and pushes its looks; the end of the transition either gives
 * way to the race weekend or starts the carousel and the per-second task. From then on Update
 * pushes the looks again when the model's version has moved, while animator writes come straight
 * back through Animate. The flag `m_shown` and the task list guard delayed work, and both are
 * cleared when the screen leaves or is destroyed.
 */
#include "features/home/screen/UIHomeScreen.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

// Copies the service factory and the widget pointers, but not the model, the services, the pit
// pass driver or the running tasks. Those belong to one instance: the model's animate callback,
// for one, captures its own screen. The copied pointers still name the source's widgets until
// RemapReferences has run.
UIHomeScreen::UIHomeScreen(const UIHomeScreen& other)
    : QuarnScreenBase(other),
      m_makeServices(other.m_makeServices),
      m_raceCrateProgress(other.m_raceCrateProgress),
      m_raceCrateProgressLabel(other.m_raceCrateProgressLabel),
      m_offerPanel(other.m_offerPanel),
      m_offerTitle(other.m_offerTitle),
      m_specialCrateButtonsParent(other.m_specialCrateButtonsParent),
      m_wtePopupButton(other.m_wtePopupButton),
      m_countRoot(other.m_countRoot),
      m_adLeftCount(other.m_adLeftCount),
      m_crateFtueTag(other.m_crateFtueTag),
      m_versionText(other.m_versionText),
      m_offerPanelAnimator(other.m_offerPanelAnimator),
      m_raceCrateAnimator(other.m_raceCrateAnimator),
      m_freeCrateAnimator(other.m_freeCrateAnimator),
      m_wteButtonAnimator(other.m_wteButtonAnimator),
      m_spinnersPanel(other.m_spinnersPanel),
      m_pitPassButtonRoot(other.m_pitPassButtonRoot),
      m_sprintRacesButtonRoot(other.m_sprintRacesButtonRoot),
      m_clubTournamentButtonRoot(other.m_clubTournamentButtonRoot),
      m_ccStoreButtonRoot(other.m_ccStoreButtonRoot),
      m_crateSlotLabels(other.m_crateSlotLabels),
      m_raceButton(other.m_raceButton),
      m_freeCrateButton(other.m_freeCrateButton),
      m_raceCrateButton(other.m_raceCrateButton),
      m_wteButton(other.m_wteButton),
      m_spinnersButton(other.m_spinnersButton),
      m_pitPassButton(other.m_pitPassButton),
      m_sprintRacesButton(other.m_sprintRacesButton),
      m_clubTournamentButton(other.m_clubTournamentButton),
      m_ccStoreButton(other.m_ccStoreButton),
      m_crateSlotButtons(other.m_crateSlotButtons) {}

// Goes through the same widget pointers as the copy constructor, by reference, so that the remap
// can rewrite them. A pointer missing here would leave the copy driving the source's widget.
void UIHomeScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_raceCrateProgress);
    remap(m_raceCrateProgressLabel);
    remap(m_offerPanel);
    remap(m_offerTitle);
    remap(m_specialCrateButtonsParent);
    remap(m_wtePopupButton);
    remap(m_countRoot);
    remap(m_adLeftCount);
    remap(m_crateFtueTag);
    remap(m_versionText);
    remap(m_offerPanelAnimator);
    remap(m_raceCrateAnimator);
    remap(m_freeCrateAnimator);
    remap(m_wteButtonAnimator);
    remap(m_spinnersPanel);
    remap(m_pitPassButtonRoot);
    remap(m_sprintRacesButtonRoot);
    remap(m_clubTournamentButtonRoot);
    remap(m_ccStoreButtonRoot);
    for (QuarnText*& label : m_crateSlotLabels) remap(label);
    // The list holds the addresses of the fields, not their values, so the remap changes the
    // fields themselves.
    for (kiln::Button** button : {&m_raceButton, &m_freeCrateButton, &m_raceCrateButton, &m_wteButton, &m_spinnersButton,
                                  &m_pitPassButton, &m_sprintRacesButton, &m_clubTournamentButton, &m_ccStoreButton}) {
        remap(*button);
    }
    for (kiln::Button*& button : m_crateSlotButtons) remap(button);
}

// Builds the services and the model on first use and returns the same model afterwards. Code that
// reads `m_services` relies on this having run.
HomeScreenModel& UIHomeScreen::Model() {
    if (!m_model) {
        // A screen used before it woke (a test driving the template directly) builds it here.
        m_services = m_makeServices ? m_makeServices() : HomeScreenShellServices{};
        // The model takes its services by value, so it works on its own copy; a later change to
        // `m_services.model` would not reach it.
        m_model = std::make_unique<HomeScreenModel>(m_services.model);
        // The callback is set after construction, so it sees no write made in the model's
        // constructor. Capturing `this` holds because the screen owns the model.
        m_model->animate = [this](const HomeAnimatorWrite& write) { Animate(write); };
    }
    return *m_model;
}

void UIHomeScreen::Awake() {
    // Comes first because it fills `m_services`, which the pit pass line below reads.
    Model();
    if (m_crateFtueTag != nullptr) m_crateFtueTag->SetActive(true);
    // The widgets are looked up under this instance's own button root. Without the service there
    // is no driver, and the tap falls back to opening the screen directly.
    if (m_services.makePitPassButton) m_pitPassDriver = m_services.makePitPassButton(FindPitPassButtonWidgets(m_pitPassButtonRoot));
    BindButtons();
    QuarnScreenBase::Awake();
}

// The taps reach the handlers the designers bind in a layout; this screen's own layout binds
// them here, once per instance.
void UIHomeScreen::BindButtons() {
    const auto bind = [](kiln::Button* button, std::function<void()> handler) {
        if (button == nullptr) return;
        auto* designed = dynamic_cast<QuarnButton*>(button);
        if (designed != nullptr && designed->ActionType() == ButtonActionType::Custom) {
            // A designed button's click list becomes its custom events when it wakes, which can
            // be after this screen: the handler joins both, so the tap still reaches it.
            kiln::UIEvent<> events = designed->onClick;
            events.AddListener(std::move(handler));
            designed->SetCustomAction(events);
            return;
        }
        button->onClick.AddListener(std::move(handler));
    };
    // The handlers below keep this reference. It stays valid because Model() builds the model once
    // and the screen holds on to it.
    HomeScreenModel& model = Model();
    bind(m_raceButton, [this] { ClickRaceButton(); });
    bind(m_freeCrateButton, [this] { OpenFreeCrate(); });
    bind(m_raceCrateButton, [this] { OpenRaceCrate(); });
    bind(m_wteButton, [this] { OpenWTEPopup(); });
    bind(m_spinnersButton, [this] { SelectGameMode_Spinners(); });
    // With a driver the tap is the driver's to decide; otherwise the button is a plain entry to
    // the milestone screen.
    bind(m_pitPassButton, [this, &model] {
        if (m_pitPassDriver) {
            m_pitPassDriver->Tap();
        } else {
            model.OpenEntry(ScreenNames::PitPassMilestoneScreen);
        }
    });
    bind(m_sprintRacesButton, [&model] { model.OpenEntry(ScreenNames::WeeklyRacesScreen); });
    bind(m_clubTournamentButton, [&model] { model.OpenEntry(ScreenNames::ClubTournamentLeaderboardScreen); });
    bind(m_ccStoreButton, [&model] { model.OpenEntry(ScreenNames::CCStoreHubScreen); });
    for (int32_t slot = 0; slot < static_cast<int32_t>(m_crateSlotButtons.size()); ++slot) {
        // The slot number is captured by value, so each button keeps its own index after the loop
        // has moved on.
        bind(m_crateSlotButtons[static_cast<std::size_t>(slot)], [this, slot] {
            if (m_services.clickCrateSlot) m_services.clickCrateSlot(slot);
        });
    }
}

// Goes to the popup service directly, not through the model; without that service the tap does
// nothing.
void UIHomeScreen::OpenWTEPopup() {
    // The payload true: the popup starts the next video at once when one remains.
    if (m_services.model.openPopupWith) m_services.model.openPopupWith(PopupNames::WTEPopup, true);
}

void UIHomeScreen::OnDestroy() {
    // The tasks hold a reference to this screen, so they stop before the base takes it down.
    StopTasks();
    QuarnScreenBase::OnDestroy();
}

// Carries a model write to the matching animator. A write for an animator the layout lacks is
// dropped, so the model need not know which widgets exist. For a bool, a value other than 0 means
// true.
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

// Keeps the arrival's data for OnHasTransitionedIn, replacing what an earlier arrival left. It may
// be unset, so it is tested before use.
void UIHomeScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    m_data = PayloadRecord<UIHomeScreenData>(payload);
    if (m_versionText != nullptr) m_versionText->GetGameObject().SetActive(false);
}

// Prepares the screen before it is seen. The model is refreshed first and PushLooks comes after,
// so the widgets start with the state of this entrance and not of the last one.
void UIHomeScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    HomeScreenModel& model = Model();
    if (m_services.markOpened) m_services.markOpened();
    SubscribeToEvent(EventRouter::Handler0(this, &UIHomeScreen::RefreshOfferDisplay), QZEventCode::OffersChanged);
    // The event can arrive while the screen is not open and is then ignored; the next entrance
    // brings the slot looks up to date through PushLooks.
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (!IsOpen()) return;
                         if (m_services.model.updateCrateSlots) m_services.model.updateCrateSlots();
                         RefreshCrateSlotLooks();
                     }),
                     QZEventCode::CrateSlotsChanged);
    // This handler touches no widget: if the button's state changes, the model's version moves and
    // the next Update shows it.
    SubscribeToEvent(EventRouter::Handler0([this] { Model().RefreshCCStoreButton(); }), QZEventCode::CurrencyChanged);
    SubscribeToEvent(EventRouter::Handler0(this, &UIHomeScreen::UpdateAdsCount), QZEventCode::AdvertStateChanged);
    model.RefreshEntries();
    model.RefreshSpecialCrates();
    model.RefreshWTEPromotion();
    TryTransitionInCrates(true);
    UpdateAdsCount();
    // The inbox views (the top bar's icon, the clubs' inbox) refresh their campaign news.
    EventRouter::Global().RouteEvent(QZEventCode::RefreshCampaignInbox);
    // The special crates' parent and the offer panel are switched here because PushLooks does not
    // cover them. A missing permission service counts as no.
    if (m_specialCrateButtonsParent != nullptr) {
        const auto& show = m_services.model.showSpecialCrates;
        m_specialCrateButtonsParent->SetActive(show && show());
    }
    if (m_offerPanel != nullptr) m_offerPanel->SetActive(model.RefreshOffersPanelVisibility());
    model.TrySyncInbox();
    // Pushed at once, since Update returns early until the screen is open.
    PushLooks();
    if (m_services.routeHomeScreenShow) m_services.routeHomeScreenShow();
}

// Shows the number of ads left on the badge. With 3 left it reads "3"; at 0, or without the
// service, the badge is hidden and its old text stays unseen.
void UIHomeScreen::UpdateAdsCount() {
    const auto& adsLeft = m_services.model.wteAdsRemaining;
    const int32_t remaining = adsLeft ? adsLeft() : 0;
    if (m_countRoot != nullptr) m_countRoot->SetActive(remaining > 0);
    if (remaining > 0 && m_adLeftCount != nullptr) m_adLeftCount->SetText(std::to_string(remaining));
}

// Picks one of three courses, in this order: a race weekend crate to land, race weekend results to
// show, or a normal arrival. `m_shown` is set before any of them because RunAfter refuses work
// without it.
void UIHomeScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    m_shown = true;
    if (m_pitPassDriver) m_pitPassDriver->OnHomeShown();
    if (m_data && m_data->HasRaceWeekendCrate()) {
        // Back to the race weekend screen once the crate has landed in its slot; no chain, no
        // carousel and no per-second task for this arrival.
        m_data->AwardedRaceWeekendCrateType = UIHomeScreenData::k_noCrate;
        // Has to be set before the call below, which goes straight on to
        // OnCrateSlotTransitionedIn, where the flag is read.
        m_awaitingRaceWeekendReturn = true;
        TryTransitionInCrates(false);
        return;
    }
    if (TakeRaceWeekendArrival()) return;
    TryTransitionInCrates(false);
    // The countdown is set before the per-second task starts, because that task's first tick runs
    // at once.
    Model().StartCarousel();
    ArrivalChainStarts.Invoke();
    // The chain may have sent the player elsewhere at once. (A screen the manager opens again
    // reads as not yet enabled here; its task starts all the same.)
    if (m_shown) m_tasks.push_back(StartCoroutine(EverySecond(*this)));
}

// Race weekend results to show take the arrival: home closes at once and their flow runs.
bool UIHomeScreen::TakeRaceWeekendArrival() {
    // A missing service counts as no results waiting, and the arrival goes on as normal.
    if (!m_services.raceWeekendResultsWaiting || !m_services.raceWeekendResultsWaiting()) return false;
    // Cleared before the flow runs, so the flow starts with home already counted as left and
    // RunAfter takes no new work.
    m_shown = false;
    if (m_services.doRaceWeekendFlow) m_services.doRaceWeekendFlow();
    return true;
}

void UIHomeScreen::OnWillTransitionOut() {
    QuarnScreenBase::OnWillTransitionOut();
    if (m_pitPassDriver) m_pitPassDriver->OnHomeLeft();
    StopTasks();
}

// Stops the tasks and withdraws a pending return to the race weekend. It can run twice, on leaving
// and again on destruction: the second time the list is empty.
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

// Called with true before the transition and with false after it. When race weekend results take
// the arrival, the second call is not made.
void UIHomeScreen::TryTransitionInCrates(bool onWillTransition) {
    if (m_services.transitionInCrates) m_services.transitionInCrates(onWillTransition);
    // The code-built slots have no entrance animation: playing it is its end.
    if (!onWillTransition) OnCrateSlotTransitionedIn();
}

// Does nothing on a normal arrival. Otherwise the flag is cleared first, so one landed crate
// schedules one return.
void UIHomeScreen::OnCrateSlotTransitionedIn() {
    if (!m_awaitingRaceWeekendReturn) return;
    m_awaitingRaceWeekendReturn = false;
    RunAfter(k_delaySeconds, [this] {
        if (m_services.model.goToScreen) m_services.model.goToScreen(ScreenNames::RaceWeekendScreen);
    });
}

// Drops the action without running it when the screen is not shown or not enabled. The task goes
// on the list so that leaving the screen stops it; finished tasks stay there until StopTasks
// clears them.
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
        // Started at 100.0, a tick that runs late at 101.02 is followed by one due at 102.0, not
        // 102.02. After a frame of three seconds `due` lies behind the clock, and the next waits
        // are met without delay until it has caught up.
        due += 1.0;
        // The small tolerance lets a frame whose time falls a rounding error short of `due` still
        // count, so the tick does not slip by a frame.
        co_await kiln::WaitUntil([&self, due] { return self.GetEngine().GetTime().GetTimeAsDouble() + 1e-6 >= due; });
    }
}

// The action is taken by value so that it lives through the wait. `m_shown` is read again
// afterwards because it can be cleared in the meantime without the task being stopped, as
// TakeRaceWeekendArrival does.
kiln::Task UIHomeScreen::Delayed(UIHomeScreen& self, double seconds, std::function<void()> action) {
    co_await kiln::WaitForSeconds(static_cast<float>(seconds));
    if (self.m_shown && action) action();
}

void UIHomeScreen::Update() {
    if (!IsOpen()) return;
    HomeScreenModel& model = Model();
    // The bar moves before the version check, so a step made in this frame is also shown in this
    // frame.
    if (model.BarState() == HomeScreenModel::CrateBarState::Animating) {
        model.UpdateCrateBar(GetEngine().GetTime().GetDeltaTime());
    }
    // Comparing versions saves writing the texts and active states again on frames where nothing
    // changed.
    if (model.Version() != m_shownVersion) PushLooks();
    if (m_pitPassDriver) m_pitPassDriver->Update(GetEngine().GetTime().GetDeltaTime());
}

// Writes the model's whole state, not just what changed, and notes the version it showed. Widgets
// that a layout lacks are skipped.
void UIHomeScreen::PushLooks() {
    const HomeScreenModel& model = Model();
    m_shownVersion = model.Version();
    if (m_raceCrateProgress != nullptr) {
        m_raceCrateProgress->SetMaxValue(HomeScreenModel::k_barMaximum);
        // Set without notifying, since this is a display update and not a change made by the
        // player.
        m_raceCrateProgress->SetValueWithoutNotify(model.CurrentBarValue());
    }
    if (m_raceCrateProgressLabel != nullptr) m_raceCrateProgressLabel->SetText(model.BarLabel());
    if (m_offerTitle != nullptr) m_offerTitle->SetText(model.OfferTitle());
    if (m_wtePopupButton != nullptr) m_wtePopupButton->SetActive(model.WteButtonShown());
    if (m_spinnersPanel != nullptr) m_spinnersPanel->SetActive(model.SpinnersShown());
    if (m_pitPassButtonRoot != nullptr) m_pitPassButtonRoot->SetActive(model.PitPassShown());
    if (m_ccStoreButtonRoot != nullptr) m_ccStoreButtonRoot->SetActive(model.CCStoreShown());
    if (m_sprintRacesButtonRoot != nullptr) m_sprintRacesButtonRoot->SetActive(model.LeftSideButton() == HomeEventButton::SprintRaces);
    if (m_clubTournamentButtonRoot != nullptr) {
        m_clubTournamentButtonRoot->SetActive(model.LeftSideButton() == HomeEventButton::ClubTournament);
    }
    // The slot looks come from the services and not from the model, so its version does not tell
    // of their changes; the crate slots event refreshes them as well.
    RefreshCrateSlotLooks();
}

// Walks the labels and uses the same index for the buttons, so both arrays must have the same
// length. Without a look service the label is emptied; without a colour service the button keeps
// the colour it has.
void UIHomeScreen::RefreshCrateSlotLooks() {
    for (int32_t slot = 0; slot < static_cast<int32_t>(m_crateSlotLabels.size()); ++slot) {
        QuarnText* label = m_crateSlotLabels[static_cast<std::size_t>(slot)];
        if (label != nullptr) label->SetText(m_services.crateSlotLook ? m_services.crateSlotLook(slot) : std::string());
        kiln::Button* button = m_crateSlotButtons[static_cast<std::size_t>(slot)];
        if (button == nullptr || !m_services.crateSlotColour) continue;
        const kiln::Color colour = m_services.crateSlotColour(slot);
        // An unchanged colour is not written again. When it does change, the button's tint
        // follows, because the tint is derived from the panel's colour.
        if (auto* image = button->GetGameObject().GetComponent<QuarnImage>(); image != nullptr && !(image->GetColor() == colour)) {
            image->SetColor(colour);
            template_boxes::TintFromColour(*button, colour);
        }
    }
}

// Puts a `QuarnButton` in place of a plain race button. Only the colours carry over, so handlers
// already on the old button go with it: the swap has to come before BindButtons, which then finds
// a Custom button and joins its handler to the custom action.
void GiveRaceButtonItsClickSound(UIHomeScreen& screen) {
    kiln::Button* plain = screen.m_raceButton;
    if (plain == nullptr) return;
    auto* button = dynamic_cast<QuarnButton*>(plain);
    if (button == nullptr) {
        kiln::GameObject& object = plain->GetGameObject();
        // The object and the colours are read before the destroy, as `plain` must not be used
        // after it.
        const kiln::ColorBlock colours = plain->GetColors();
        // Removed at once, so that the object does not carry two buttons when the new one is
        // added.
        kiln::DestroyImmediate(plain);
        button = &object.AddComponent<QuarnButton>();
        button->SetColors(colours);
        // The screen's own handler is on the click list, which a custom action runs.
        button->SetActionType(ButtonActionType::Custom);
        // The field must follow the swap, or it would still point at the destroyed button.
        screen.m_raceButton = button;
    }
    // A sound already chosen is kept, so calling this again changes nothing.
    if (button->OnClickSound() == SoundClipNames::None) button->SetOnClickSound(SoundClipNames::DefaultButtonPress);
}

}  // namespace pitlune

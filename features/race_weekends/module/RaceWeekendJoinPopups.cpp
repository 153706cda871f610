// The race weekend's join popup and join confirmation over the game's race weekend manager, and
// their templates.

#include "features/race_weekends/module/RaceWeekendJoinPopups.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace race_weekend_join_popups {

// Lets the player join a race weekend: one popup shows a difficulty tier's fee and entry state and
// registers the player, a second confirms it and leads to the race weekend screen. OnDataReceived
// works out a RaceWeekendJoinShown and DrawShown stores it and puts it on the widgets. ConfirmJoin
// then goes by that stored snapshot, not by a fresh reading of the event. The registration's
// answer closes the first popup, and only a true answer opens the second. While open, both listen
// for RaceWeekendStateChanged: the first leaves if the event has moved on, the second redraws. The
// builders at the end create the widgets both rely on.
constexpr std::string_view kJoinSection = "RaceWeekendJoinPopup";

// Null when the game has no race weekend manager or one of another type, so each caller checks
// before use.
RaceWeekendManager* JoinWeekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// One list for the whole program, made on first use and shared by every join popup. Answers are
// added in the order they arrive.
std::vector<bool>& JoinAnswers() {
    static std::vector<bool> answers;
    return answers;
}

// The share of a round's bucket that goes through to the next round, in percent.
constexpr int32_t kJoinPassingSharePercent = 50;

}  // namespace race_weekend_join_popups

// Returns the live list and not a copy, so a caller that keeps the reference also sees later
// answers.
const std::vector<bool>& RaceWeekendJoinAnswersSoFar() { return race_weekend_join_popups::JoinAnswers(); }

// --- the join popup -----------------------------------------------------------------------------

void UIGameRaceWeekendJoinPopup::Awake() {
    // Only buttons already set get a listener, so the builder's references have to be in place by
    // the time Awake runs.
    if (m_enterButton != nullptr) m_enterButton->onClick.AddListener([this] { ConfirmJoin(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { GoBackToGameModeScreen(); });
    QuarnPopupBase::Awake();
}

void UIGameRaceWeekendJoinPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_enterButton);
    remap(m_backButton);
    remap(m_enterButtonDisabledImage);
    remap(m_registrationClosed);
    // The list holds the addresses of the members, so remap reaches the fields themselves and not
    // copies in the list. The images below work the same way.
    for (QuarnText** text : {&m_title, &m_subtitle, &m_infoText, &m_entryFee}) remap(*text);
    remap(m_roundEndTimer);
    remap(m_qualifyingRounds);
    for (QuarnImage** image : {&m_difficultyIcon, &m_enterButtonImage, &m_enterButtonImageShadow}) remap(*image);
    remap(m_costText);
    remap(m_buttonSubText);
}

// Expects non-null data whenever an event is current, since the tier is read from it without a
// check.
void UIGameRaceWeekendJoinPopup::OnDataReceived(const std::shared_ptr<RaceWeekendJoinPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Each showing starts afresh: a snapshot, a pending registration or a departure left from an
    // earlier one would otherwise block or mislead this one.
    m_shown = RaceWeekendJoinShown{};
    m_registering = false;
    m_leftOnStateChange = false;
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    if (event == nullptr || data->tier == nullptr) {
        // With no event or no tier the popup gives way to the finished notice. It returns before
        // subscribing and drawing, so no state change can send the player to another screen from
        // here.
        Close();
        const Game* game = Game::Instance();
        if (GameNoticePopups* notices = game != nullptr ? game->Notices() : nullptr) notices->ShowRaceWeekendFinishedPopup();
        return;
    }
    // On every showing, until the popup starts to close: the event moving on under it.
    SubscribeToEvent(EventRouter::Handler0([this] { OnRaceWeekendChanged(); }), QZEventCode::RaceWeekendStateChanged);
    DrawShown(RaceWeekendJoinShownFor(*event, *data->tier, Game::ServerTime()));
}

// Works from its arguments and the localised texts without touching a popup. The state and the
// registration check share the one time passed in, so they cannot disagree over a moment passing
// between them.
RaceWeekendJoinShown RaceWeekendJoinShownFor(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier, base::DateTime now) {
    RaceWeekendJoinShown shown;
    shown.eventPresent = true;
    shown.entryFee = tier.EntryFee;
    // The subtitle speaks for the whole event, so it takes the longest round: rounds of 3, 5 and 4
    // races give 5.
    for (const RaceWeekendRound& round : event.Rounds()) shown.mostRacesInARound = std::max(shown.mostRacesInARound, round.NumberOfRaces);
    const ERaceWeekendState state = event.GetState(now);
    shown.state = state;
    shown.entry = JoinPopupEntryFor(state, event.IsRegistrationOpen(now));
    // Three looks come from the entry. Open enables the button and shows the cost. BetweenRounds
    // shows the cost with the button disabled. RegistrationClosed hides the cost and shows the
    // closed notice instead.
    shown.enterEnabled = shown.entry == JoinPopupEntry::Open;
    shown.costShown = shown.entry != JoinPopupEntry::RegistrationClosed;
    shown.registrationClosedShown = shown.entry == JoinPopupEntry::RegistrationClosed;
    shown.iconDivision = tier.Division;
    shown.title = Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(tier.Division));
    shown.entryFeeText = Game::Localise("SERIES_ENTRY", {WidgetText::Amount(tier.EntryFee)});
    shown.subtitle = Game::Localise("RACE_WEEKEND_QUALIFY_INFO", {std::to_string(shown.mostRacesInARound),
                                                                  std::to_string(race_weekend_join_popups::kJoinPassingSharePercent)});
    // With registration closed the info line keeps its default, as the closed notice carries the
    // message.
    switch (shown.entry) {
        case JoinPopupEntry::BetweenRounds: shown.infoText = Game::Localise("GP_EVENTS_BETWEEN_ROUNDS"); break;
        case JoinPopupEntry::Open: shown.infoText = Game::Localise("RACE_WEEKEND_ENTER_PROMPT"); break;
        case JoinPopupEntry::RegistrationClosed: break;
    }
    // Kept in whole Unix seconds. DrawShown turns it back into a date and CountdownSecondsLeft
    // subtracts from it directly.
    shown.countdownEnd = event.GetNextTimerDate().ToUnixTimeSeconds();
    shown.roundMarkers = QualifyingMarkersForState(state);
    return shown;
}

void UIGameRaceWeekendJoinPopup::DrawShown(const RaceWeekendJoinShown& shown) {
    // Stored as well as drawn, because ConfirmJoin and CountdownSecondsLeft read it later.
    m_shown = shown;
    const auto text = [](QuarnText* label, const std::string& value) {
        if (label != nullptr) label->SetText(value);
    };
    const auto show = [](kiln::GameObject* part, bool shownNow) {
        if (part != nullptr) part->SetActive(shownNow);
    };
    text(m_title, shown.title);
    text(m_subtitle, shown.subtitle);
    text(m_infoText, shown.infoText);
    text(m_entryFee, shown.entryFeeText);
    if (m_difficultyIcon != nullptr) {
        // Without a palette the icon keeps the sprite it had.
        if (const Palette* palette = WidgetServices::GamePalette()) m_difficultyIcon->SetSprite(palette->GetDivisionIcon(shown.iconDivision));
    }
    // The round-end countdown has nothing to do at zero.
    if (m_roundEndTimer != nullptr) m_roundEndTimer->SetTargetDate(base::DateTime::FromUnixTimeSeconds(shown.countdownEnd), nullptr);
    // Without an event the round markers are left as they were.
    if (m_qualifyingRounds != nullptr && shown.eventPresent) m_qualifyingRounds->Show(shown.state);
    if (m_enterButton != nullptr) m_enterButton->SetInteractable(shown.enterEnabled);
    for (QuarnImage* image : {m_enterButtonImage, m_enterButtonImageShadow}) {
        if (image != nullptr) image->SetEnabled(shown.enterEnabled);
    }
    // The opposite of the enter images above, so the button shows either its normal look or its
    // disabled one, never both.
    show(m_enterButtonDisabledImage, !shown.enterEnabled);
    show(m_costText, shown.costShown);
    show(m_buttonSubText, shown.costShown);
    show(m_registrationClosed, shown.registrationClosedShown);
}

int64_t UIGameRaceWeekendJoinPopup::CountdownSecondsLeft() const {
    // Never negative: with the end at 1000 and the server at 940 it gives 60, and at 1005 it gives
    // 0, not -5. The explicit int64_t is needed because std::max takes both arguments as one type.
    return std::max<int64_t>(0, m_shown.countdownEnd - Game::ServerTime().ToUnixTimeSeconds());
}

void UIGameRaceWeekendJoinPopup::OnRaceWeekendChanged() {
    if (m_leftOnStateChange) return;
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // The popup stays only with an event, a round in progress, player data that has not expired
    // and a tier for the player. The event is tested first, so weekends is never used when null. A
    // popup that stays is not redrawn.
    const bool stays = event != nullptr && event->GetCurrentRound(Game::ServerTime()) != nullptr &&
                       !weekends->IsCurrentPlayerDataExpired() && weekends->GetCurrentPlayerDifficultyTier(*event) != nullptr;
    if (stays) return;
    // Set before leaving, so a further change that arrives while the popup closes does not send
    // the player to the game-mode screen a second time.
    m_leftOnStateChange = true;
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

void UIGameRaceWeekendJoinPopup::ConfirmJoin() {
    RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    // m_registering turns away further presses while an answer is pending, so one showing cannot
    // send two registrations at once.
    if (!HasData() || !m_shown.enterEnabled || m_registering || weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = Data()->tier;
    // Short of coins for the registration: the coin mini store offers the missing coins for it.
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    // Returns before m_registering is set, so the player can press enter again after buying coins.
    if (!store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::SoftCurrency, tier->EntryFee)) {
        const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "GPRegistration";
        // If the event has gone in the meantime, the name is just the suffix and the id is empty;
        // the store is still offered.
        trigger.itemName = (event != nullptr ? event->Name : std::string()) + "_Registration";
        trigger.itemAmount = 1;
        trigger.itemId = event != nullptr ? event->RaceWeekendID : std::string();
        // The whole fee and not the shortfall: with 300 coins and a fee of 500 this is 500, not
        // 200.
        trigger.currencyAmount = tier->EntryFee;
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        // Counts each time the player falls short, even if no openMiniStore is set to act on it.
        ++m_miniStoreOpenings;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        return;
    }
    // Set before the request goes out. If the answer came back within the call itself, setting it
    // afterwards would leave it true and block every later press of this showing.
    m_registering = true;
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    // The server takes the fee. A refused registration (registration closed at the server while
    // this popup was open, a failed request) answers false: the popup closes, nothing is charged.
    weekends->RegisterForEvent(tier->DifficultyIndex, [this](bool registered) {
        // Recorded for a refusal as well as a success, before any popup is closed.
        race_weekend_join_popups::JoinAnswers().push_back(registered);
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        m_registering = false;
        // Nothing of this popup is read after its close.
        Close();
        // Routed after either answer, so listeners can bring the coin balance up to date whether
        // or not the fee was taken.
        EventRouter::Global().RouteEvent(QZEventCode::CurrencyChanged);
        if (registered) {
            // Opened only once the loading and join popups have been told to close, so the
            // confirmation is not opened beneath them.
            QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinConfirmPopup);
        } else {
            QZLogUtil::LogError(race_weekend_join_popups::kJoinSection, "Unexpected error - failed to register for race weekend!");
        }
    });
}

void UIGameRaceWeekendJoinPopup::GoBackToGameModeScreen() {
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

// --- the join confirmation ----------------------------------------------------------------------

void UIGameRaceWeekendJoinConfirmPopup::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { Continue(); });
    QuarnPopupBase::Awake();
}

void UIGameRaceWeekendJoinConfirmPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_joinParticlesRoot);
    // Taken by reference to the pointer, so the vector's own entries are remapped.
    for (kiln::ParticleSystem*& particles : m_joinParticles) remap(particles);
    remap(m_raceWeekendInfo);
    remap(m_bannerImage);
    remap(m_titleGenerator);
    remap(m_camera);
}

void UIGameRaceWeekendJoinConfirmPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The builder leaves the camera object inactive. It is on from here until
    // OnHasTransitionedOut.
    if (m_camera != nullptr) m_camera->SetActive(true);
    Refresh();
    // Until the popup starts to close: the event moving on redraws it.
    SubscribeToEvent(EventRouter::Handler0([this] { Refresh(); }), QZEventCode::RaceWeekendStateChanged);
}

// The gradient is set before the particles play, so the first ones already have it. It goes to the
// systems in m_joinParticles, which the builder fills with the three bursts; the root keeps its
// own colour. Without a palette or an event they still play, in the colours they had.
void UIGameRaceWeekendJoinConfirmPopup::OnHasTransitionedIn() {
    QuarnPopupBase::OnHasTransitionedIn();
    // The particles start in the event's theme gradient (while the game has a grand prix palette).
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    if (const GrandPrixPalette* palette = RaceWeekendWidgetsPalette(); palette != nullptr && event != nullptr) {
        const kiln::Gradient gradient = palette->GetGPGradient(event->ThemeName);
        for (kiln::ParticleSystem* particles : m_joinParticles)
            if (particles != nullptr) particles->SetStartColor(gradient);
    }
    PlayParticles(true);
}

void UIGameRaceWeekendJoinConfirmPopup::OnHasTransitionedOut() {
    QuarnPopupBase::OnHasTransitionedOut();
    // Switched off only once the popup is fully out, so the camera lasts through the closing
    // transition.
    if (m_camera != nullptr) m_camera->SetActive(false);
}

void UIGameRaceWeekendJoinConfirmPopup::Refresh() {
    ++m_refreshes;
    if (m_titleGenerator != nullptr) m_titleGenerator->SetupTitle(nullptr);
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // Passes null when the event has gone, so the info is set up again in that case too.
    if (m_raceWeekendInfo != nullptr) m_raceWeekendInfo->SetupText(event.get());
}

void UIGameRaceWeekendJoinConfirmPopup::PlayParticles(bool play) {
    // Without a root nothing plays, even if m_joinParticles has entries: that list is used only
    // for the colours.
    if (m_joinParticlesRoot == nullptr) return;
    // The root with every particle system under it (itself included).
    for (kiln::ParticleSystem* particles : m_joinParticlesRoot->GetGameObject().GetComponentsInChildren<kiln::ParticleSystem>(true)) {
        if (play) {
            particles->Play();
        } else {
            particles->Stop();
        }
    }
}

// True only while every system under the root plays. If one of the builder's four has stopped, the
// answer is already false.
bool UIGameRaceWeekendJoinConfirmPopup::ParticlesPlaying() const {
    if (m_joinParticlesRoot == nullptr) return false;
    for (const kiln::ParticleSystem* particles : m_joinParticlesRoot->GetGameObject().GetComponentsInChildren<kiln::ParticleSystem>(true)) {
        if (!particles->IsPlaying()) return false;
    }
    return true;
}

void UIGameRaceWeekendJoinConfirmPopup::Continue() {
    // Stopped before the close, so the celebration does not run on into the transition to the next
    // screen.
    PlayParticles(false);
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
}

// --- the templates ------------------------------------------------------------------------------

namespace race_weekend_join_popups {

// A child stretched over its whole parent, used for the canvas, the backdrop and the disabled look
// of the enter button.
kiln::GameObject& JoinChild(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// The button spans 0.3 to 0.7 across and is 0.1 high: a bottom of 0.2 puts it between 0.2 and 0.3.
// It carries its own QuarnImage, which BuildJoinPopup fetches again for the enter button.
kiln::Button& JoinButtonIn(kiln::GameObject& parent, const char* name, float bottom) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object).SetLayout({0.3f, bottom}, {0.7f, bottom + 0.1f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    object.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    return object.AddComponent<kiln::Button>();
}

// Sets up what both popups share and returns the canvas. The widgets go under the canvas, while
// the popup component itself goes on the root.
kiln::GameObject& JoinPopupRoot(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = JoinChild(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    return canvas;
}

void BuildJoinPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = JoinPopupRoot(root);
    JoinChild(canvas, "Backdrop").AddComponent<QuarnImage>().SetColor(RaceWeekendJoinColours::Backdrop);
    // The references below are null until each is filled in, so a part left out here is simply
    // skipped when the popup draws.
    auto& popup = root.AddComponent<UIGameRaceWeekendJoinPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceWeekendJoinPopup);
    popup.m_title = &template_boxes::LiteralWhiteLabel(canvas, "Title", {0.2f, 0.88f, 0.6f, 0.06f});
    popup.m_difficultyIcon = &template_boxes::Box(canvas, "DifficultyIcon", {0.08f, 0.88f, 0.1f, 0.06f}).AddComponent<QuarnImage>();
    popup.m_subtitle = &template_boxes::LiteralWhiteLabel(canvas, "Subtitle", {0.1f, 0.8f, 0.8f, 0.06f});
    popup.m_qualifyingRounds = &BuildRaceWeekendQualifyingRounds(canvas, {0.1f, 0.72f, 0.8f, 0.06f});
    popup.m_roundEndTimer = &template_boxes::CountdownLabel(canvas, "RoundEndTimer", {0.1f, 0.64f, 0.8f, 0.06f});
    popup.m_infoText = &template_boxes::LiteralWhiteLabel(canvas, "InfoText", {0.1f, 0.56f, 0.8f, 0.06f});
    popup.m_backButton = &JoinButtonIn(canvas, "BackButton", 0.05f);
    kiln::Button& enter = JoinButtonIn(canvas, "EnterButton", 0.2f);
    popup.m_enterButton = &enter;
    popup.m_enterButtonImage = enter.GetGameObject().GetComponent<QuarnImage>();
    kiln::GameObject& shadow = enter.GetEngine().CreateGameObject("EnterButtonShadow", &enter.GetGameObject());
    // In shares of the enter button, not of the canvas: a strip right below it, shifted 0.02 to
    // the right. With the button 0.1 high, the strip is 0.01 of the canvas.
    kiln::EnsureRectTransform(shadow).SetLayout({0.02f, -0.1f}, {1.02f, 0.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    popup.m_enterButtonImageShadow = &shadow.AddComponent<QuarnImage>();
    popup.m_enterButtonImageShadow->SetColor(RaceWeekendJoinColours::EnterShadow);
    // Starts at 0.31, just above the enter button's top at 0.3. The fee label is its child, so
    // hiding this box hides the fee as well.
    popup.m_costText = &template_boxes::Box(canvas, "CostText", {0.3f, 0.31f, 0.4f, 0.05f});
    popup.m_entryFee = &template_boxes::LiteralWhiteLabel(*popup.m_costText, "EntryFee", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_buttonSubText = &template_boxes::Box(canvas, "ButtonSubText", {0.3f, 0.15f, 0.4f, 0.04f});
    template_boxes::WhiteLabel(*popup.m_buttonSubText, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("RACE_WEEKEND_ENTER");
    kiln::GameObject& disabled = JoinChild(enter.GetGameObject(), "EnterButtonDisabledImage");
    disabled.AddComponent<QuarnImage>().SetColor(RaceWeekendJoinColours::EnterDisabled);
    // Inactive until DrawShown decides, like the closed notice below.
    disabled.SetActive(false);
    popup.m_enterButtonDisabledImage = &disabled;
    kiln::GameObject& closed = canvas.GetEngine().CreateGameObject("RegistrationClosed", &canvas);
    // Reaches from 0.35 to 0.45 and so overlaps the cost box, which ends at 0.36. That works
    // because DrawShown gets opposite values for the two and never shows both.
    kiln::EnsureRectTransform(closed).SetLayout({0.3f, 0.35f}, {0.7f, 0.45f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    closed.AddComponent<QuarnImage>().SetColor(RaceWeekendJoinColours::EnterDisabled);
    closed.SetActive(false);
    popup.m_registrationClosed = &closed;
}

void BuildJoinConfirmPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = JoinPopupRoot(root);
    auto& popup = root.AddComponent<UIGameRaceWeekendJoinConfirmPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceWeekendJoinConfirmPopup);
    popup.m_bannerImage = &template_boxes::Box(canvas, "BannerImage", {0.05f, 0.6f, 0.9f, 0.3f}).AddComponent<QuarnImage>();
    popup.m_bannerImage->SetColor(RaceWeekendJoinColours::Banner);
    popup.m_titleGenerator = &BuildRaceWeekendTitleGenerator(canvas, {0.1f, 0.8f, 0.8f, 0.08f});
    popup.m_raceWeekendInfo = &BuildRaceWeekendRaceInfo(canvas, {0.1f, 0.45f, 0.8f, 0.12f});
    // The celebration: a root and three bursts under it.
    kiln::GameObject& particles = template_boxes::Box(canvas, "JoinParticles", {0.0f, 0.0f, 1.0f, 1.0f});
    // PlayParticles and ParticlesPlaying start their search from this system, so the bursts have
    // to be created beneath it.
    popup.m_joinParticlesRoot = &particles.AddComponent<kiln::ParticleSystem>();
    for (int32_t i = 0; i < 3; ++i) {
        // The bursts start at 0.2, 0.45 and 0.7 and are 0.1 wide, so their centres lie at 0.25,
        // 0.5 and 0.75, evenly spread across the canvas.
        kiln::GameObject& burst = template_boxes::Box(particles, "Burst" + std::to_string(i + 1), {0.25f * static_cast<float>(i + 1) - 0.05f, 0.7f, 0.1f, 0.1f});
        popup.m_joinParticles.push_back(&burst.AddComponent<kiln::ParticleSystem>());
    }
    // A child of the root and not of the canvas, so it is not laid out among the widgets.
    kiln::GameObject& camera = canvas.GetEngine().CreateGameObject("JoinCamera", &root);
    camera.SetActive(false);
    popup.m_camera = &camera;
    popup.m_continueButton = &JoinButtonIn(canvas, "ContinueButton", 0.1f);
}

}  // namespace race_weekend_join_popups

void BuildRaceWeekendJoinPopup(kiln::GameObject& root) { race_weekend_join_popups::BuildJoinPopup(root); }
void BuildRaceWeekendJoinConfirmPopup(kiln::GameObject& root) { race_weekend_join_popups::BuildJoinConfirmPopup(root); }

// Ties both popup names to their builders. ConfirmJoin opens the confirmation by its name alone,
// so it relies on this registration.
void UseRaceWeekendJoinPopups() {
    ScreenTemplates::UsePopup(PopupNames::RaceWeekendJoinPopup, race_weekend_join_popups::BuildJoinPopup);
    ScreenTemplates::UsePopup(PopupNames::RaceWeekendJoinConfirmPopup, race_weekend_join_popups::BuildJoinConfirmPopup);
}

}  // namespace pitlune

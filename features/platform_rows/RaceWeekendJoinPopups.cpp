// The race weekend's join popup and join confirmation over the game's race weekend manager, and
// their templates.

#include "features/platform_rows/RaceWeekendJoinPopups.h"

#include "app/QZEventCode.h"
#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/game_rows/StorePurchasesOfGame.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace race_weekend_join_popups {

// Takes the player from a chosen difficulty tier to a registered entry. OnDataReceived turns the
// tier and the current event into the shown state, and the enter button runs ConfirmJoin, which
// either opens the coin mini store or asks the manager to register. The answer closes the popup
// and, on success, opens the confirmation, whose button leads to the race weekend screen. State
// changes of the event can close the join popup earlier. The builders at the end make both popups'
// objects and wire their buttons, and must be installed before the scene asks for them.
constexpr std::string_view kJoinSection = "RaceWeekendJoinPopup";

// Null when the game has no race weekend manager or one of another type; the callers check for it.
RaceWeekendManager* JoinWeekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// One list for the whole program, made on the first call, so an answer outlives the popup that
// asked for it.
std::vector<bool>& JoinAnswers() {
    static std::vector<bool> answers;
    return answers;
}

// A whole number grouped by thousands ("N0" in the invariant culture): 1,000.
std::string JoinFeeGrouped(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    // Built forwards rather than by inserting commas, which gcc 12 warns about in some units.
    std::string grouped = value < 0 ? "-" : "";
    // A comma goes in wherever the digits still to come are a multiple of three. For 1234567 that
    // is before the 2 (six left) and before the 5 (three left), giving 1,234,567. The test for i >
    // 0 keeps 100000 from starting with a comma.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The share of a round's bucket that goes through to the next round, in percent.
constexpr int32_t kJoinPassingSharePercent = 50;

}  // namespace race_weekend_join_popups

// Refers to the live list, so answers that come later show up in it too; copy it to compare before
// and after.
const std::vector<bool>& RaceWeekendJoinAnswersSoFar() { return race_weekend_join_popups::JoinAnswers(); }

// --- the join popup -----------------------------------------------------------------------------

void UIGameRaceWeekendJoinPopup::Awake() {
    if (m_enterButton != nullptr) m_enterButton->onClick.AddListener([this] { ConfirmJoin(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { GoBackToGameModeScreen(); });
    QuarnPopupBase::Awake();
}

// The copy constructor copies these four pointers as they are, and each goes through remap here. A
// new widget pointer needs adding in both places.
void UIGameRaceWeekendJoinPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_enterButton);
    remap(m_backButton);
    remap(m_enterButtonDisabledImage);
    remap(m_registrationClosed);
}

void UIGameRaceWeekendJoinPopup::OnDataReceived(const std::shared_ptr<RaceWeekendJoinPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Clears what an earlier showing left. A leftover m_registering would block the enter button,
    // and a leftover m_leftOnStateChange would make the popup ignore the event moving on.
    m_shown = RaceWeekendJoinShown{};
    m_registering = false;
    m_leftOnStateChange = false;
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // Returns before subscribing and with m_shown at its defaults, so enterEnabled is false and
    // ConfirmJoin does nothing while the popup closes.
    if (event == nullptr || data->tier == nullptr) {
        Close();
        const Game* game = Game::Instance();
        if (GameNoticePopups* notices = game != nullptr ? game->Notices() : nullptr) notices->ShowRaceWeekendFinishedPopup();
        return;
    }
    // On every showing, until the popup starts to close: the event moving on under it.
    SubscribeToEvent(EventRouter::Handler0([this] { OnRaceWeekendChanged(); }), QZEventCode::RaceWeekendStateChanged);
    m_shown.eventPresent = true;
    m_shown.entryFee = data->tier->EntryFee;
    // The longest round counts: rounds of 3, 5 and 4 races give 5, and an event without rounds
    // leaves 0.
    for (const RaceWeekendRound& round : event->Rounds()) {
        m_shown.mostRacesInARound = std::max(m_shown.mostRacesInARound, round.NumberOfRaces);
    }
    const ERaceWeekendState state = event->GetState(Game::ServerTime());
    m_shown.entry = JoinPopupEntryFor(state, event->IsRegistrationOpen(Game::ServerTime()));
    // The three entry states differ in these flags. Open enables the button and shows the cost,
    // BetweenRounds shows the cost with the button disabled, and RegistrationClosed hides the cost
    // and shows the notice instead.
    m_shown.enterEnabled = m_shown.entry == JoinPopupEntry::Open;
    m_shown.costShown = m_shown.entry != JoinPopupEntry::RegistrationClosed;
    m_shown.registrationClosedShown = m_shown.entry == JoinPopupEntry::RegistrationClosed;
    m_shown.iconDivision = data->tier->Division;
    m_shown.title = Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(data->tier->Division));
    m_shown.entryFeeText = Game::Localise("SERIES_ENTRY", {race_weekend_join_popups::JoinFeeGrouped(data->tier->EntryFee)});
    m_shown.subtitle = Game::Localise("RACE_WEEKEND_QUALIFY_INFO", {std::to_string(m_shown.mostRacesInARound),
                                                                    std::to_string(race_weekend_join_popups::kJoinPassingSharePercent)});
    switch (m_shown.entry) {
        case JoinPopupEntry::BetweenRounds: m_shown.infoText = Game::Localise("GP_EVENTS_BETWEEN_ROUNDS"); break;
        case JoinPopupEntry::Open: m_shown.infoText = Game::Localise("RACE_WEEKEND_ENTER_PROMPT"); break;
        case JoinPopupEntry::RegistrationClosed: break;
    }
    // Kept as a point in time rather than a duration, so CountdownSecondsLeft can work out the
    // rest at any moment without a tick.
    m_shown.countdownEnd = event->GetNextTimerDate().ToUnixTimeSeconds();
    m_shown.roundMarkers = QualifyingMarkersForState(state);
    if (m_enterButton != nullptr) m_enterButton->SetInteractable(m_shown.enterEnabled);
    if (m_enterButtonDisabledImage != nullptr) m_enterButtonDisabledImage->SetActive(!m_shown.enterEnabled);
    if (m_registrationClosed != nullptr) m_registrationClosed->SetActive(m_shown.registrationClosedShown);
}

int64_t UIGameRaceWeekendJoinPopup::CountdownSecondsLeft() const {
    // With an end of 1000, a server time of 940 gives 60 and one of 1010 gives 0 instead of -10.
    return std::max<int64_t>(0, m_shown.countdownEnd - Game::ServerTime().ToUnixTimeSeconds());
}

void UIGameRaceWeekendJoinPopup::OnRaceWeekendChanged() {
    if (m_leftOnStateChange) return;
    const RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // The popup stays while a round is current and the player's entry is neither expired nor
    // without a tier. The event test comes first because the later calls use both the event and
    // the manager, and an event implies a manager.
    const bool stays = event != nullptr && event->GetCurrentRound(Game::ServerTime()) != nullptr &&
                       !weekends->IsCurrentPlayerDataExpired() && weekends->GetCurrentPlayerDifficultyTier(*event) != nullptr;
    if (stays) return;
    // Set before closing, so a further state change during the close does not send the player to
    // the game-mode screen a second time.
    m_leftOnStateChange = true;
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

void UIGameRaceWeekendJoinPopup::ConfirmJoin() {
    RaceWeekendManager* weekends = race_weekend_join_popups::JoinWeekends();
    // The button's look is not relied on: the same conditions are tested here, and m_registering
    // turns away a second tap while a request is still out.
    if (!HasData() || !m_shown.enterEnabled || m_registering || weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = Data()->tier;
    // Short of coins for the registration: the coin mini store offers the missing coins for it.
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    // A check on the client's own balance that spares a request bound to fail; it takes no coins.
    if (!store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::SoftCurrency, tier->EntryFee)) {
        const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "GPRegistration";
        // An event named Spring gives Spring_Registration; if the event has gone meanwhile, the
        // name is just _Registration and the id is empty.
        trigger.itemName = (event != nullptr ? event->Name : std::string()) + "_Registration";
        trigger.itemAmount = 1;
        trigger.itemId = event != nullptr ? event->RaceWeekendID : std::string();
        // The full fee, not the shortfall: with 300 coins and a fee of 1000 this is 1000.
        trigger.currencyAmount = tier->EntryFee;
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        // Counts the attempt even when the game has no mini store callback to open.
        ++m_miniStoreOpenings;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        // Leaves m_registering unset and the popup open, so the player can press enter again after
        // buying coins.
        return;
    }
    // Set before the request goes out, and cleared by the answer whichever way it went.
    m_registering = true;
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    // The server takes the fee. A refused registration (registration closed at the server while
    // this popup was open, a failed request) answers false: the popup closes, nothing is charged.
    weekends->RegisterForEvent(tier->DifficultyIndex, [this](bool registered) {
        race_weekend_join_popups::JoinAnswers().push_back(registered);
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        m_registering = false;
        // Nothing of this popup is read after its close.
        Close();
        // Sent after a refusal as well, so listeners to the balance hear of every answer.
        EventRouter::Global().RouteEvent(QZEventCode::CurrencyChanged);
        if (registered) {
            QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinConfirmPopup);
        } else {
            QZLogUtil::LogError(race_weekend_join_popups::kJoinSection, "Unexpected error - failed to register for race weekend!");
        }
    });
}

// The same way out as when the event moves on, but without setting m_leftOnStateChange, which
// belongs to that path.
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
}

// The registration is already done by now, so this just moves on; it sends nothing to the server.
void UIGameRaceWeekendJoinConfirmPopup::Continue() {
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
}

// --- the templates ------------------------------------------------------------------------------

namespace race_weekend_join_popups {

// Makes a child stretched over its whole parent, for layers and overlays that must cover it.
kiln::GameObject& JoinChild(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// Places a button in the middle 40 percent of the parent's width and a tenth of its height,
// starting at bottom. A bottom of 0.2 spans 0.2 to 0.3.
kiln::Button& JoinButtonIn(kiln::GameObject& parent, const char* name, float bottom) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object).SetLayout({0.3f, bottom}, {0.7f, bottom + 0.1f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    object.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    return object.AddComponent<kiln::Button>();
}

// Gives back the canvas, not the root: visible children go under the canvas, while the popup
// component belongs on the root beside the animation parts added here.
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
    auto& popup = root.AddComponent<UIGameRaceWeekendJoinPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceWeekendJoinPopup);
    // The bands must not overlap: back takes 0.05 to 0.15 of the height, enter 0.2 to 0.3, and the
    // closed notice 0.35 to 0.45.
    popup.m_backButton = &JoinButtonIn(canvas, "BackButton", 0.05f);
    kiln::Button& enter = JoinButtonIn(canvas, "EnterButton", 0.2f);
    popup.m_enterButton = &enter;
    // A child of the enter button, so it covers exactly the button's area and moves with it. It
    // starts inactive until OnDataReceived decides whether the button is enabled.
    kiln::GameObject& disabled = JoinChild(enter.GetGameObject(), "EnterButtonDisabledImage");
    disabled.AddComponent<QuarnImage>().SetColor(RaceWeekendJoinColours::EnterDisabled);
    disabled.SetActive(false);
    popup.m_enterButtonDisabledImage = &disabled;
    // Made directly rather than with JoinChild, since it needs a band of its own above the enter
    // button instead of the whole canvas.
    kiln::GameObject& closed = canvas.GetEngine().CreateGameObject("RegistrationClosed", &canvas);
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
    // The only button of this popup, and so the one way the template offers to leave it.
    popup.m_continueButton = &JoinButtonIn(canvas, "ContinueButton", 0.1f);
}

}  // namespace race_weekend_join_popups

// Each name must match the one its builder gives to SetPopupName and the one passed to OpenPopup,
// or the request and the template do not meet.
void UseRaceWeekendJoinPopups() {
    HeadlessClientScene::UsePopupTemplate(PopupNames::RaceWeekendJoinPopup, race_weekend_join_popups::BuildJoinPopup);
    HeadlessClientScene::UsePopupTemplate(PopupNames::RaceWeekendJoinConfirmPopup, race_weekend_join_popups::BuildJoinConfirmPopup);
}

}  // namespace pitlune

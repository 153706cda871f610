// The race-lock and limitations popups over the game's loadouts, cards and analytics, and their
// templates.

#include "features/race_weekends/module/RaceWeekendLockPopups.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/ui/MiniLoadoutCard.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace {

// The cast yields null when the game has no card manager or has one of another type, so callers
// test the result before using it.
CardManager* LockPopupsCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// The selected loadout comes from the saved-loadouts implementation. A null result covers both a
// manager of another type and no selected loadout, and callers treat the two cases alike.
TeamLoadout* LockPopupsActiveLoadout() {
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    return loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
}

// Template references may be unset, so the null test lives here and callers can switch an optional
// part without checking it first.
void LockPopupsActive(kiln::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// This switches the button's whole object, so an inactive button disappears with its children
// instead of staying visible but disabled.
void LockPopupsActive(kiln::Button* button, bool active) {
    if (button != nullptr) button->GetGameObject().SetActive(active);
}

}  // namespace

// A maximum series of -1 stands for no limit. A tier with index 2 and a limit of 5 gives {2, 5};
// the same tier without a series limitation gives {2, -1}, whatever its MaxSeries field holds.
LoadoutTierLimits RaceWeekendTierLimits(const RaceWeekendDifficultyTier& tier) {
    return LoadoutTierLimits{tier.DifficultyIndex, tier.HasMaxSeriesLimitation() ? tier.MaxSeries : -1};
}

// Without a card manager or a selected loadout nothing can be tested, and the answer is false, the
// same as for a loadout that meets the limits. A caller that must tell these cases apart has to
// check for a loadout itself.
bool IsActiveLoadoutGPRestricted(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier) {
    const CardManager* cards = LockPopupsCards();
    const TeamLoadout* loadout = LockPopupsActiveLoadout();
    if (cards == nullptr || loadout == nullptr) return false;
    const LoadoutTierLimits limits = RaceWeekendTierLimits(tier);
    return LoadoutManager::IsLoadoutGPRestricted(*loadout, *cards, &limits, event.AllowLegendaryDrivers);
}

// --- the race-lock popup ------------------------------------------------------------------------

void UIGameRaceLockErrorPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Each reference the popup holds to its template parts is passed through the remap, after the
    // base has handled its own. A new pointer member needs a line here too, or it keeps the value
    // it was copied with.
    QuarnPopupBase<RaceLockErrorPopupData>::RemapReferences(remap);
    remap(m_timer);
    remap(m_homeButton);
    remap(m_message);
}

void UIGameRaceLockErrorPopup::Awake() {
    QuarnPopupBase<RaceLockErrorPopupData>::Awake();
    // The listener is added only if the button is already set at this point; a button assigned
    // later would do nothing when pressed.
    if (m_homeButton != nullptr) m_homeButton->onClick.AddListener([this] { GoToHomeScreen(); });
}

// The data is dereferenced without a test when there is a timer, so callers must pass a non-null
// pointer. The message key belongs to the popup and not to the data, so the text is the same for
// each lock; only the countdown's target varies.
void UIGameRaceLockErrorPopup::OnDataReceived(const std::shared_ptr<RaceLockErrorPopupData>& data) {
    QuarnPopupBase<RaceLockErrorPopupData>::OnDataReceived(data);
    if (m_message != nullptr) m_message->SetText(Game::Localise(m_messageLocKey));
    // The countdown runs on the server clock; at zero the player goes home.
    if (m_timer != nullptr) m_timer->SetTargetDate(data->m_lockedUntil, [this] { GoToHomeScreen(); });
}

void UIGameRaceLockErrorPopup::OnHasTransitionedIn() {
    QuarnPopupBase<RaceLockErrorPopupData>::OnHasTransitionedIn();
    if (!HasData()) return;
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) {
        // Analytics receives the time left and not the end time: a lock until 1000 shown at server
        // time 940 reports 60. It is computed once the popup has finished coming in, so it is
        // slightly less than when the data arrived.
        collector->RaceLockingPopupShown(Data()->m_lockedUntil - Game::ServerTime());
    }
}

// Both the home button and the countdown end here. The timer's callback is dropped first, so that
// a countdown reaching zero after a button press does not close the popup and navigate a second
// time.
void UIGameRaceLockErrorPopup::GoToHomeScreen() {
    if (m_timer != nullptr) m_timer->UnregisterTimerHitZeroCallback();
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
}

// --- the limitations popup ----------------------------------------------------------------------

UIGameRaceWeekendLimitationsPopup::UIGameRaceWeekendLimitationsPopup(const UIGameRaceWeekendLimitationsPopup& other)
    : QuarnPopupBase(other),
      m_loadoutCardElements(other.m_loadoutCardElements),
      m_restrictionsIntroText(other.m_restrictionsIntroText),
      m_difficultyTierRestrictionText(other.m_difficultyTierRestrictionText),
      m_legendaryDriversNotAllowedTextParent(other.m_legendaryDriversNotAllowedTextParent),
      m_difficultyTierRestrictionTextParent(other.m_difficultyTierRestrictionTextParent),
      m_editLoadoutDescriptionTextParent(other.m_editLoadoutDescriptionTextParent),
      m_editLoadoutButton(other.m_editLoadoutButton),
      m_continueButton(other.m_continueButton),
      m_closeButton(other.m_closeButton) {}

void UIGameRaceWeekendLimitationsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<RaceWeekendLimitationsPopupData>::RemapReferences(remap);
    // The loop takes the elements by reference because the remap rewrites the stored pointers;
    // iterating over copies would leave the members unchanged.
    for (LoadoutCardElement& element : m_loadoutCardElements) {
        remap(element.m_root);
        remap(element.m_restrictedIcon);
        remap(element.m_allowedIcon);
        remap(element.m_miniCard);
        remap(element.m_card);
    }
    remap(m_restrictionsIntroText);
    remap(m_difficultyTierRestrictionText);
    remap(m_legendaryDriversNotAllowedTextParent);
    remap(m_difficultyTierRestrictionTextParent);
    remap(m_editLoadoutDescriptionTextParent);
    remap(m_editLoadoutButton);
    remap(m_continueButton);
    remap(m_closeButton);
}

// Each of the three buttons has its own handler because each reports a different action, even
// where the visible effect is just closing.
void UIGameRaceWeekendLimitationsPopup::Awake() {
    QuarnPopupBase<RaceWeekendLimitationsPopupData>::Awake();
    if (m_editLoadoutButton != nullptr) m_editLoadoutButton->onClick.AddListener([this] { OnChangeLoadoutPressed(); });
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { OnContinueButtonPressed(); });
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { OnCloseButtonPressed(); });
}

// The base runs first because RefreshCards reads the popup's stored data through HasData and Data,
// not through the argument.
void UIGameRaceWeekendLimitationsPopup::OnDataReceived(const std::shared_ptr<RaceWeekendLimitationsPopupData>& data) {
    QuarnPopupBase<RaceWeekendLimitationsPopupData>::OnDataReceived(data);
    // Until the popup starts to close: a loadout change redraws the cards.
    SubscribeToEvent(EventRouter::Handler0([this] { RefreshCards(); }), QZEventCode::LoadoutChanged);
    RefreshCards();
    // The edit and continue buttons occupy the same rectangle in the template, so the two calls
    // use opposite conditions and leave just one of them showing: edit for a restricted loadout,
    // continue otherwise.
    LockPopupsActive(m_editLoadoutButton, data->m_isLoadoutRestricted);
    LockPopupsActive(m_continueButton, !data->m_isLoadoutRestricted);
}

// Redraws everything that depends on the loadout or the event. It runs when data arrives and again
// on each loadout change, so it must be repeatable: it sets both the shown and the hidden state of
// each part and does not rely on what an earlier run left behind. Missing cards or a missing
// loadout skip only the card grid; the texts below are still updated.
void UIGameRaceWeekendLimitationsPopup::RefreshCards() {
    if (!HasData()) return;
    const RaceWeekendLimitationsPopupData& data = *Data();
    CardManager* cards = LockPopupsCards();
    const TeamLoadout* loadout = LockPopupsActiveLoadout();
    if (cards != nullptr && loadout != nullptr && data.m_difficultyTier != nullptr && data.m_raceWeekendData != nullptr) {
        const LoadoutTierLimits limits = RaceWeekendTierLimits(*data.m_difficultyTier);
        const std::vector<std::shared_ptr<Card>> inLoadout = LoadoutManager::GetCardsInLoadout(*loadout, *cards);
        // The limits are passed by address and live on this stack frame, which is enough for the
        // length of the call. The restricted cards come from the same tier limits as
        // IsActiveLoadoutGPRestricted uses, so the icons and that test follow the same rules.
        const std::vector<std::shared_ptr<Card>> restricted =
            LoadoutManager::GetAllRestrictedCardsInLoadout(*loadout, *cards, &limits, data.m_raceWeekendData->AllowLegendaryDrivers);
        // Elements and cards are paired by index and the shorter list ends the loop. With eight
        // elements and six cards, the last two elements are not touched.
        for (size_t i = 0; i < m_loadoutCardElements.size() && i < inLoadout.size(); ++i) {
            // A missing card leaves its element as it was.
            if (inLoadout[i] == nullptr) continue;
            LoadoutCardElement& element = m_loadoutCardElements[i];
            if (element.m_miniCard != nullptr) element.m_miniCard->SetCard(*inLoadout[i]);
            if (element.m_card != nullptr) element.m_card->SetText(inLoadout[i]->Name);
            // Cards are matched by GUID, so the two lists need not share the same objects. Null
            // entries in the restricted list are passed over before their GUID is read.
            const bool isRestricted = std::any_of(restricted.begin(), restricted.end(), [&](const std::shared_ptr<Card>& card) {
                return card != nullptr && card->GUID == inLoadout[i]->GUID;
            });
            // The two icons overlap in the template, so they are switched as a pair with opposite
            // values.
            LockPopupsActive(element.m_restrictedIcon, isRestricted);
            LockPopupsActive(element.m_allowedIcon, !isRestricted);
        }
    }
    if (m_restrictionsIntroText != nullptr) {
        m_restrictionsIntroText->SetText(Game::Localise(data.m_limitationType == RaceWeekendLimitationType::None ? "ASSET_LIMITATION_NO_RESTRICTIONS"
                                                                                                               : "ASSET_LIMITATION_TIER_RESTRICTIONS"));
    }
    // The notice about legendary drivers appears only when the current season has such drivers; in
    // a season without them the ban would mean nothing to the player. Without a card manager that
    // can't be known, and the notice stays hidden.
    const bool legendaryBanned = cards != nullptr && cards->LegendaryDriversExistForCurrentSeason() && data.m_raceWeekendData != nullptr &&
                                 !data.m_raceWeekendData->AllowLegendaryDrivers;
    LockPopupsActive(m_legendaryDriversNotAllowedTextParent, legendaryBanned);
    const bool seriesLimit = data.m_difficultyTier != nullptr && data.m_difficultyTier->HasMaxSeriesLimitation();
    LockPopupsActive(m_difficultyTierRestrictionTextParent, seriesLimit);
    if (seriesLimit && m_difficultyTierRestrictionText != nullptr) {
        // The inner call turns the division into a localised difficulty name, and the outer one
        // inserts that name into the sentence. seriesLimit already implies a non-null tier, so the
        // division can be read here without another test.
        m_difficultyTierRestrictionText->SetText(Game::Localise(
            "ASSET_LIMITATION_TIER_SERIES", {Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(data.m_difficultyTier->Division))}));
    }
    LockPopupsActive(m_editLoadoutDescriptionTextParent, data.m_isLoadoutRestricted);
}

namespace {

// Indexed by the numeric value of Action, so the order must follow the enum. An action added there
// needs its name added here, or the lookup in SendAction reads past the end.
constexpr const char* kLimitationsPopupActionNames[] = {"Closed", "EditLoadout", "Confirm"};

// One function serves both events so that they carry the same facts: a null action reports the
// opening, and a name reports what the player chose.
void LimitationsPopupAnalytics(const RaceWeekendLimitationsPopupData& data, const char* action) {
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    const auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    if (collector == nullptr) return;
    // The facts are optional. Without a race weekend manager the event is still sent with empty
    // facts, and without a save manager they are built from a null save.
    const std::optional<Quarn::Analytics::RaceWeekendFacts> facts =
        weekends != nullptr ? RaceWeekendFactsOf(*weekends, SaveManager::HasInstance() ? SaveManager::Current() : nullptr) : std::nullopt;
    // The reported series limit is the tier's raw value, with 0 when there is no tier; it does not
    // use the -1 of RaceWeekendTierLimits.
    const int32_t maxSeries = data.m_difficultyTier != nullptr ? data.m_difficultyTier->MaxSeries : 0;
    const bool legendaryBanned = data.m_raceWeekendData != nullptr && !data.m_raceWeekendData->AllowLegendaryDrivers;
    if (action == nullptr) {
        // The flag is inverted on the way out: analytics is told whether the loadout is allowed,
        // while the data says whether it is restricted.
        collector->GPLimitationsPopupOpened(facts, data.m_source, maxSeries, legendaryBanned, !data.m_isLoadoutRestricted);
    } else {
        collector->GPLimitationsPopupAction(facts, data.m_source, maxSeries, legendaryBanned, !data.m_isLoadoutRestricted, action);
    }
}

}  // namespace

void UIGameRaceWeekendLimitationsPopup::OnHasTransitionedIn() {
    QuarnPopupBase<RaceWeekendLimitationsPopupData>::OnHasTransitionedIn();
    if (HasData()) LimitationsPopupAnalytics(*Data(), nullptr);
}

// The action is recorded in m_actions even when there is no data to report with. The copy
// constructor does not carry this list over, so a copied popup does not inherit the choices made
// on its source.
void UIGameRaceWeekendLimitationsPopup::SendAction(Action action) {
    m_actions.push_back(action);
    if (HasData()) LimitationsPopupAnalytics(*Data(), kLimitationsPopupActionNames[static_cast<int32_t>(action)]);
}

// The cards screen shows the tier's limits against the cards and returns to the data's previous
// screen; no close action.
void UIGameRaceWeekendLimitationsPopup::OnChangeLoadoutPressed() {
    Close();
    SendAction(Action::EditLoadout);
    // The cards screen data is built entirely from the popup's data, so without it the press ends
    // after closing and recording, with no change of screen.
    if (!HasData()) return;
    const RaceWeekendLimitationsPopupData& shown = *Data();
    auto data = std::make_shared<UICardScreenData>(shown.m_raceWeekendData, shown.m_playerData, shown.m_previousScreenName, shown.m_difficultyTier,
                                                   shown.m_limitationType, shown.m_cardRestrictionDelegate, shown.m_hasAlreadyEnteredIntoEvent,
                                                   nullptr);
    QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen, std::move(data));
}

void UIGameRaceWeekendLimitationsPopup::OnCloseButtonPressed() {
    SendAction(Action::Closed);
    Close();
}

// Continuing only closes the popup and records Confirm; it does not navigate or enter the race
// from here.
void UIGameRaceWeekendLimitationsPopup::OnContinueButtonPressed() {
    Close();
    SendAction(Action::Confirm);
}

std::function<RaceWeekendLimitationType(const Card&)> CardRestrictionOf(RaceWeekendLimitationType limitationType,
                                                                       std::shared_ptr<const RaceWeekendDifficultyTier> difficultyTier) {
    // Without a tier the result is an empty function, not one that allows every card. Calling an
    // empty std::function throws, so whoever receives it must test it first.
    if (difficultyTier == nullptr) return nullptr;
    // The lambda shares ownership of the tier, so the tier stays alive as long as the function
    // does, even after the popup or event that supplied it is gone.
    return [limitationType, tier = std::move(difficultyTier)](const Card& card) { return GetCardRestrictionDelegate(card, limitationType, *tier); };
}

// Returns the subset of the requested limits that the card breaks, as combined flags, and zero
// when it breaks none. Take a tier with MaxSeries 3 and DifficultyIndex 1, with all three limits
// requested: a non-legendary card of series 4 returns Series, while a legendary driver of series 4
// with MinGPTier 2 returns NoLegendaryDrivers and MinGPTier together, but not Series.
RaceWeekendLimitationType GetCardRestrictionDelegate(const Card& card, RaceWeekendLimitationType limitationType,
                                                     const RaceWeekendDifficultyTier& difficultyTier) {
    const auto has = [limitationType](RaceWeekendLimitationType flag) {
        return (static_cast<int32_t>(limitationType) & static_cast<int32_t>(flag)) != 0;
    };
    const bool legendary = card.CardRarity == Rarity::Legendary;
    int32_t broken = 0;
    // The maximum itself is allowed: with MaxSeries 3, series 3 passes and series 4 does not.
    // Legendary cards are exempt from the series limit and are judged by the two tests below.
    if (has(RaceWeekendLimitationType::Series) && card.Series > difficultyTier.MaxSeries && !legendary) {
        broken |= static_cast<int32_t>(RaceWeekendLimitationType::Series);
    }
    if (has(RaceWeekendLimitationType::NoLegendaryDrivers) && legendary) broken |= static_cast<int32_t>(RaceWeekendLimitationType::NoLegendaryDrivers);
    // The cast is null for cards that are not drivers, which takes them out of the tier test below
    // before MinGPTier is read.
    const auto* driver = dynamic_cast<const DriverCard*>(&card);
    // A driver whose minimum tier equals the event's index is allowed; only a higher minimum
    // breaks the limit.
    if (has(RaceWeekendLimitationType::MinGPTier) && driver != nullptr && driver->IsLegendary() && driver->MinGPTier() > difficultyTier.DifficultyIndex) {
        broken |= static_cast<int32_t>(RaceWeekendLimitationType::MinGPTier);
    }
    return static_cast<RaceWeekendLimitationType>(broken);
}

// --- the templates ------------------------------------------------------------------------------

// --- the loadout challenge redirect popup ---------------------------------------------------------

void UIGameLoadoutChallengeRedirectPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    // The popup only informs, so acknowledging it closes it and nothing else is triggered or
    // reported.
    if (m_okButton != nullptr) m_okButton->onClick.AddListener([this] { Close(); });
}

void UIGameLoadoutChallengeRedirectPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_okButton);
}

void UIGPFeaturedAssetsInfoPopup::Awake() {
    QuarnPopupBase<GPFeaturedAssetsInfoPopupData>::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGPFeaturedAssetsInfoPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<GPFeaturedAssetsInfoPopupData>::RemapReferences(remap);
    // Only the container and the button belong to the template; the rows inside the container are
    // created when data arrives.
    remap(m_rowsParent);
    remap(m_closeButton);
}

void UIGPFeaturedAssetsInfoPopup::OnDataReceived(const std::shared_ptr<GPFeaturedAssetsInfoPopupData>& data) {
    QuarnPopupBase<GPFeaturedAssetsInfoPopupData>::OnDataReceived(data);
    // The rows of an earlier showing go; one row per card, top down.
    for (const Row& row : m_rows) {
        // Destroying a row's root takes its tile and labels with it, so these are not destroyed
        // one by one.
        if (row.root != nullptr) GetEngine().Destroy(row.root);
    }
    // Clearing removes the pointers to the destroyed objects and also resets the count that places
    // the new rows, so the first of them starts at the top again.
    m_rows.clear();
    if (m_rowsParent == nullptr) return;
    // Row height as a fraction of the container. Eight rows fit, the eighth ending at 0.04 above
    // the bottom edge.
    const float height = 0.12f;
    for (std::size_t j = 0; j < data->FeaturedAssets.size(); ++j) {
        const FeaturedAsset& asset = data->FeaturedAssets[j];
        // A skipped asset leaves no gap because the position comes from the number of rows built,
        // not from the index j. The object's name does use j, so names may skip a number.
        if (asset.card == nullptr) continue;
        // Anchors count from the bottom, so rows step downwards from 1. With two rows already
        // built, the third has its top at 0.76 and its bottom at 0.64; using 95% of the height
        // leaves a thin strip between neighbours.
        const float top = 1.0f - height * static_cast<float>(m_rows.size());
        Row row;
        row.root = &template_boxes::Box(*m_rowsParent, "FeaturedAsset" + std::to_string(j), {0.0f, top - height, 1.0f, height * 0.95f});
        kiln::GameObject& tile = template_boxes::Box(*row.root, "Tile", {0.0f, 0.0f, 0.2f, 1.0f});
        row.tile = &tile.AddComponent<FeaturedAssetCard>();
        row.tile->m_rarityBg = &template_boxes::Box(tile, "RarityBg", {0.0f, 0.0f, 1.0f, 1.0f}).AddComponent<QuarnImage>();
        row.tile->m_legendaryRarityBg = &template_boxes::Box(tile, "LegendaryRarityBg", {0.0f, 0.0f, 1.0f, 1.0f});
        row.tile->m_icon = &template_boxes::Box(tile, "Icon", {0.1f, 0.1f, 0.8f, 0.8f}).AddComponent<QuarnImage>();
        row.tile->m_percentage = &template_boxes::LiteralWhiteLabel(tile, "Percentage", {0.0f, 0.0f, 1.0f, 0.25f});
        // The tile's parts are created and assigned before this call so that SetCard has them
        // available to fill.
        row.tile->SetCard(asset);
        row.name = &template_boxes::LiteralWhiteLabel(*row.root, "Name", {0.22f, 0.5f, 0.78f, 0.5f});
        row.name->SetText(asset.card->Name);
        row.description = &template_boxes::LiteralWhiteLabel(*row.root, "Description", {0.22f, 0.0f, 0.78f, 0.5f});
        // The boost is formatted by the asset and inserted into a localised sentence, so word
        // order stays with the translation.
        row.description->SetText(Game::Localise("STAT_BOOST_PERCENTAGE", {asset.GetPercentageAsString()}));
        m_rows.push_back(row);
    }
}

namespace {

constexpr kiln::Color kLockPopupsBackdrop{0.14f, 0.06f, 0.08f, 0.95f};
constexpr kiln::Color kLockPopupsCard{0.25f, 0.30f, 0.40f, 1.0f};
constexpr kiln::Color kLockPopupsRestricted{0.85f, 0.15f, 0.15f, 1.0f};
constexpr kiln::Color kLockPopupsAllowed{0.15f, 0.75f, 0.25f, 1.0f};
constexpr kiln::Color kLockPopupsButton{0.90f, 0.90f, 0.90f, 1.0f};

// Gives each of the popups the same base: a stretched root carrying the group and animation
// components, and a child canvas with a full-size backdrop. Builders call it first, add their
// popup component to the root, and place their widgets under the returned canvas, not under the
// root.
kiln::GameObject& LockPopupsCanvas(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(50);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kLockPopupsBackdrop);
    return canvas;
}

// The message label is left without text here because OnDataReceived fills it, just as it starts
// the countdown.
void BuildRaceLockErrorPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = LockPopupsCanvas(root);
    auto& popup = root.AddComponent<UIGameRaceLockErrorPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceLockErrorPopup);
    popup.m_message = &template_boxes::LiteralWhiteLabel(canvas, "Message", {0.1f, 0.6f, 0.8f, 0.1f});
    popup.m_timer = &template_boxes::CountdownLabel(canvas, "Timer", {0.1f, 0.45f, 0.8f, 0.08f});
    popup.m_homeButton = &template_boxes::ButtonPanel(canvas, "HomeButton", {0.3f, 0.1f, 0.4f, 0.1f}, kLockPopupsButton);
}

void BuildLimitationsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = LockPopupsCanvas(root);
    auto& popup = root.AddComponent<UIGameRaceWeekendLimitationsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::GPLimitationsPopup);
    popup.m_restrictionsIntroText = &template_boxes::LiteralWhiteLabel(canvas, "RestrictionsIntro", {0.05f, 0.9f, 0.9f, 0.06f});
    kiln::GameObject& cards = template_boxes::Box(canvas, "LoadoutCards", {0.05f, 0.45f, 0.9f, 0.42f});
    for (size_t i = 0; i < popup.m_loadoutCardElements.size(); ++i) {
        LoadoutCardElement& element = popup.m_loadoutCardElements[i];
        // Lays the elements out as four columns by two rows, with the first four on top. Element 5
        // falls in column 1 of the lower row: left 0.25, bottom 0.02, so its panel spans 0.26 to
        // 0.49. The scheme holds for eight elements; a ninth would land on element 4.
        const float left = 0.25f * static_cast<float>(i % 4);
        const float bottom = i < 4 ? 0.52f : 0.02f;
        element.m_root = &template_boxes::Panel(cards, "LoadoutCard" + std::to_string(i + 1), {left + 0.01f, bottom, 0.23f, 0.46f}, kLockPopupsCard);
        element.m_miniCard = &BuildMiniLoadoutCard(*element.m_root, {0.1f, 0.4f, 0.8f, 0.58f});
        element.m_card = &template_boxes::LiteralWhiteLabel(*element.m_root, "Card", {0.0f, 0.27f, 1.0f, 0.12f});
        // Shares its rectangle with the allowed icon below, so both would overlap until
        // RefreshCards has switched one of them off.
        element.m_restrictedIcon = &template_boxes::Panel(*element.m_root, "RestrictedIcon", {0.35f, 0.02f, 0.3f, 0.25f}, kLockPopupsRestricted);
        element.m_allowedIcon = &template_boxes::Panel(*element.m_root, "AllowedIcon", {0.35f, 0.02f, 0.3f, 0.25f}, kLockPopupsAllowed);
    }
    // The text never changes, so its label holds a localisation key and only the surrounding box
    // is kept as a reference, for showing and hiding.
    popup.m_legendaryDriversNotAllowedTextParent = &template_boxes::Box(canvas, "LegendaryDriversNotAllowed", {0.05f, 0.38f, 0.9f, 0.05f});
    template_boxes::WhiteLabel(*popup.m_legendaryDriversNotAllowedTextParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("ASSET_LIMITATION_NO_LEGENDARY_DRIVERS");
    popup.m_difficultyTierRestrictionTextParent = &template_boxes::Box(canvas, "DifficultyTierRestriction", {0.05f, 0.32f, 0.9f, 0.05f});
    // Unlike its neighbours, this sentence contains the difficulty's name, so the label itself is
    // kept and receives finished text from RefreshCards.
    popup.m_difficultyTierRestrictionText =
        &template_boxes::LiteralWhiteLabel(*popup.m_difficultyTierRestrictionTextParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_editLoadoutDescriptionTextParent = &template_boxes::Box(canvas, "EditLoadoutDescription", {0.05f, 0.26f, 0.9f, 0.05f});
    template_boxes::WhiteLabel(*popup.m_editLoadoutDescriptionTextParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("ASSET_LIMITATION_EDIT_LOADOUT");
    // Edit and continue take the same place on purpose of the switch in OnDataReceived; moving one
    // means moving the other. The close button is not part of that switch and stays available in
    // both cases.
    popup.m_editLoadoutButton = &template_boxes::ButtonPanel(canvas, "EditLoadoutButton", {0.3f, 0.12f, 0.4f, 0.08f}, kLockPopupsButton);
    popup.m_continueButton = &template_boxes::ButtonPanel(canvas, "ContinueButton", {0.3f, 0.12f, 0.4f, 0.08f}, kLockPopupsButton);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.85f, 0.93f, 0.1f, 0.05f}, kLockPopupsButton);
}

// Both texts are fixed keys and the popup needs no data of its own, so only the button is kept as
// a reference.
void BuildLoadoutChallengeRedirectPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = LockPopupsCanvas(root);
    auto& popup = root.AddComponent<UIGameLoadoutChallengeRedirectPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::LoadoutChallengeRedirectPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.65f, 0.8f, 0.08f}).SetCustomKey("GP_LOADOUT_CHALLENGE_REDIRECT_TITLE");
    template_boxes::WhiteLabel(canvas, "Body", {0.1f, 0.4f, 0.8f, 0.22f}).SetCustomKey("GP_LOADOUT_CHALLENGE_REDIRECT_BODY");
    popup.m_okButton = &template_boxes::ButtonPanel(canvas, "OkButton", {0.3f, 0.2f, 0.4f, 0.1f}, kLockPopupsButton);
    template_boxes::Label(popup.m_okButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("GENERAL_OK");
}

void BuildFeaturedAssetsInfoPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = LockPopupsCanvas(root);
    auto& popup = root.AddComponent<UIGPFeaturedAssetsInfoPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::GPFeaturedAssetsPopup);
    // The container starts empty; its rows are laid out in fractions of this box, so resizing it
    // scales them all.
    popup.m_rowsParent = &template_boxes::Box(canvas, "Rows", {0.05f, 0.15f, 0.9f, 0.75f});
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.85f, 0.93f, 0.1f, 0.05f}, kLockPopupsButton);
}

}  // namespace

// Ties each popup name to the function that builds its template. The builder sets the same name on
// its popup component, so a renamed or added popup must be changed in both places.
void UseRaceWeekendLockPopups() {
    ScreenTemplates::UsePopup(PopupNames::GPFeaturedAssetsPopup, BuildFeaturedAssetsInfoPopup);
    ScreenTemplates::UsePopup(PopupNames::RaceLockErrorPopup, BuildRaceLockErrorPopup);
    ScreenTemplates::UsePopup(PopupNames::GPLimitationsPopup, BuildLimitationsPopup);
    ScreenTemplates::UsePopup(PopupNames::LoadoutChallengeRedirectPopup, BuildLoadoutChallengeRedirectPopup);
}

}  // namespace pitlune

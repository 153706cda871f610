/*
 * Keeps a mini ranking and a challenges panel on screen while the game's race is an active feature
 * race, and takes them down when the race changes. UseFeatureRaceRacePanels registers a per-frame
 * step, in which FollowGameRace either rebuilds the widgets for a new race or advances the panels
 * of the present one. Ranking data is polled from the client race through ClientRaceRankingSource,
 * while challenge progress arrives as routed events. Ranking rows count their redraws and
 * triggers, and the widgets compare those counts with the last they saw, so a row is redrawn only
 * after a change. One static ShownRacePanels holds what is shown.
 */
#include "features/race_events/module/FeatureRaceRacePanels.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "features/race_events/module/FeatureRaceInRace.h"
#include "app/compose/RowsFrame.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "race/live/SimDataManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"

#include <any>
#include <memory>
#include <utility>

namespace pitlune::rows {
namespace {

constexpr std::string_view kRacePanelsSection = "FeatureRaceRacePanels";

// Null when the race has no feature race, when it is of another type, or when its controller is
// not the enabled one. The pointer is borrowed from the race's feature race and must not be kept
// beyond it.
const ClientFeatureRaceEnabled* EnabledControllerOf(const QZSimulation::ClientRace& race) {
    const auto* inRace = dynamic_cast<const FeatureRaceInRace*>(race.FeatureRace());
    return inRace != nullptr ? dynamic_cast<const ClientFeatureRaceEnabled*>(&inRace->Controller()) : nullptr;
}

// The panels of the current feature race and the race they were made for.
struct ShownRacePanels {
    // Used only as an identity to compare with Game::Race(); it is never dereferenced.
    const IClientRace* race = nullptr;
    // Null for a race that is not an active feature race, which makes FollowGameRace idle until
    // the race changes.
    std::unique_ptr<FeatureRaceRacePanels> panels;
    kiln::Ref<kiln::GameObject> rankingRoot;  // the ranking's rows on screen
    kiln::Ref<kiln::GameObject> challengesRoot;  // the challenges panel on screen
    base::ScopedEventHandle finished;  // the race's finish, while it is the game's race
};

// A feature race's finish as the race screen routes it: popups closed, then the race-finished
// transition, which goes on to the winnings. On the race screen the screen routes it itself;
// this is for a race found and raced without it.
void FeatureRaceFinishedRoute() {
    QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    // Leaving here keeps the finish from being routed a second time on top of the race screen's
    // own routing.
    if (current != nullptr && current->ScreenName() == ScreenNames::RaceScreen) return;
    if (screens != nullptr) screens->CloseAllPopups();
    QuarnScreenManager::GoToScreen(ScreenNames::RaceFinishedTransitionScreen);
}
// Holds an empty function until SetChallengeText is called; InitChallenges tests for that and
// falls back to plain counts.
FeatureRaceRacePanels::ChallengeText& ChallengeTextHeld() {
    static FeatureRaceRacePanels::ChallengeText text;
    return text;
}

ShownRacePanels& ShownRacePanelsHeld() {
    static ShownRacePanels shown;
    return shown;
}

// Runs once a frame. A frame that finds a different race only tears down and builds; the first
// Update of the new panels comes on the following frame. Going from a race to none takes the same
// path and leaves nothing shown.
void FollowGameRace(kiln::Engine& engine, float deltaTime) {
    ShownRacePanels& shown = ShownRacePanelsHeld();
    IClientRace* current = Game::Race();
    if (current != shown.race) {
        // The finish handler is dropped first, so the old race can no longer send the player to
        // the finished screen while its panels are being removed.
        shown.finished = base::ScopedEventHandle();
        shown.panels.reset();
        if (kiln::GameObject* root = shown.rankingRoot.Get()) engine.Destroy(root);
        shown.rankingRoot = nullptr;
        if (kiln::GameObject* root = shown.challengesRoot.Get()) engine.Destroy(root);
        shown.challengesRoot = nullptr;
        // Recorded for ordinary races too. Without it, the comparison above would fail on each
        // frame and the teardown would run again and again.
        shown.race = current;
        auto* race = dynamic_cast<QZSimulation::ClientRace*>(current);
        if (race != nullptr && FeatureRaceRacePanels::IsFeatureRace(*race)) {
            // The panels come before the widgets because their constructor initialises the
            // ranking, whose row count decides how many row widgets are built below.
            shown.panels = std::make_unique<FeatureRaceRacePanels>(*race);
            shown.finished = race->OnRaceFinished.Subscribe([] { FeatureRaceFinishedRoute(); });
            kiln::GameObject& root = engine.CreateGameObject("MiniRaceRanking");
            shown.rankingRoot = &root;
            std::vector<UIMiniRaceRankingItem*> items;
            UIMiniRaceRanking& ranking = BuildMiniRaceRanking(root, shown.panels->Ranking().Rows().size(), items);
            // Attaching draws the rows at once, so the ranking has its contents before the first
            // Update.
            shown.panels->AttachRankingItems(items);
            shown.panels->AttachRanking(&ranking);
            kiln::GameObject& challengesRoot = engine.CreateGameObject("RaceChallenges");
            shown.challengesRoot = &challengesRoot;
            shown.panels->AttachChallengesPanel(&BuildRaceChallengesGameplayPanel(challengesRoot, {0.0f, 0.0f, 1.0f, 1.0f}));
        }
        return;
    }
    // Null panels mean there is no race or the race is an ordinary one.
    if (shown.panels) shown.panels->Update(deltaTime);
}

}  // namespace

// ---- the ranking's view of the client race ----

bool ClientRaceRankingSource::IsRacing() const {
    return QZSimulation::Helpers::ETyreTypeExtensions::IsInRaceOrStartingRace(m_race.GetRaceMode());
}

int32_t ClientRaceRankingSource::ActiveCars() const { return m_race.Cars.NumCarsExceptSafety(); }

// Copies one car's live state into the plain record that the ranking model works with.
void ClientRaceRankingSource::Describe(const QZSimulation::ClientCar& car, MiniRankingCar& out) const {
    const auto index = static_cast<size_t>(car.CarIndex());
    // The name list is indexed by car index and grows on demand: car 5 arriving at an empty list
    // makes it 6 long, with the other five names still empty.
    if (index >= m_names.size()) m_names.resize(index + 1);
    // The name is asked for once per car and then reused; a name that came back empty is asked for
    // again next time.
    if (m_names[index].empty()) m_names[index] = car.DriverName3Letter();
    out.carIndex = car.CarIndex();
    out.raceRank = car.RaceRankFast();
    out.name = m_names[index].c_str();
    out.isLocalPlayer = car.IsLocalPlayer();
    // Both of the player's cars count as local, so the driver index tells the selected one from
    // the other.
    out.isSelectedDriver = car.IsLocalPlayer() && car.DriverIndex() == m_selectedDriver;
    out.retired = car.Retired();
    // Once the race is finished, no car is marked as being in the pit lane, whatever its own flag
    // says.
    out.inPitLane = car.InPitLane() && m_race.GetRaceMode() != RaceMode::Finished;
    out.fastestLap = m_race.Cars.GetCarIndexWithBestRaceLap() == car.CarIndex();
    out.gapToLeader = car.GapTime;
    out.tyre = car.CurrentTyres;
    out.tyreCondition = car.TyreCondition;
    out.team = car.Team();
}

// Returns false and leaves out untouched when the player has no car for the selected driver.
bool ClientRaceRankingSource::SelectedCar(MiniRankingCar& out) const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetLocalPlayerCar(m_selectedDriver);
    if (car == nullptr) return false;
    Describe(*car, out);
    return true;
}

// Always about driver 0, whichever driver is selected; -1 means that the car is missing.
int32_t ClientRaceRankingSource::FirstDriverRank() const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetLocalPlayerCar(0);
    return car != nullptr ? car->RaceRankFast() : -1;
}

int32_t ClientRaceRankingSource::NextDriverRankTarget() const { return m_race.GetNextDriverRankTarget(m_selectedDriver); }

bool ClientRaceRankingSource::CarAtRank(int32_t rank, MiniRankingCar& out) const {
    const QZSimulation::ClientCar* car = m_race.Cars.GetCarAtRaceRankNonAlloc(rank);
    // The safety car can hold a rank in the car list but is no competitor, so its rank is reported
    // as having no car.
    if (car == nullptr || car->IsSafetyCar()) return false;
    Describe(*car, out);
    return true;
}

// ---- the ranking's rows on screen ----

void UIMiniRaceRankingItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_separator);
    remap(m_playerHighlightElement);
    remap(m_rivalHighlightElement);
    remap(m_positionLabel);
    remap(m_nameLabel);
    remap(m_tyreIcon);
    remap(m_tyreLetter);
    remap(m_timeLabel);
    remap(m_teamImage);
    remap(m_teamPicture);
    remap(m_fastestLapIcon);
    remap(m_animator);
    remap(m_targetPin);
}

// A row without an animator skips the trigger, while the play counts kept by Show still go up.
void UIMiniRaceRankingItem::Play(std::string_view trigger) {
    if (m_animator != nullptr) m_animator->SetTrigger(trigger);
}

// Brings the widget up to date with its model row by comparing counters, so calling it each frame
// with an unchanged row costs almost nothing. Animations are handled before the redraw check,
// because a row can change position or state without asking for a redraw.
void UIMiniRaceRankingItem::Show(const MiniRankingRow& row) {
    // Tested for difference only: if the count went from 4 to 6 between two calls, the animation
    // plays once.
    if (row.PositionChangedTriggers() != m_seenPositionChanged) {
        m_seenPositionChanged = row.PositionChangedTriggers();
        Play("PositionChanged");
        ++m_positionChangedPlays;
    }
    // Reset plays on entering ChangingDriver, not while the row stays there, which is why
    // m_seenState is updated after this test.
    if (row.GetState() != m_seenState && row.GetState() == MiniRankingRow::State::ChangingDriver) {
        Play("Reset");
        ++m_resetPlays;
    }
    m_seenState = row.GetState();
    // A row waiting on its fade-out holds its new car undrawn: the screen keeps the previous one.
    if (row.Redraws() == m_seenRedraws) return;
    m_seenRedraws = row.Redraws();
    UpdateVisual(row);
}

// Sets every part of the row on each call, so nothing of the previous car is left over. A row
// without a car hides all its pictures and highlights, clears the position and shows a dash for
// both name and time.
void UIMiniRaceRankingItem::UpdateVisual(const MiniRankingRow& row) {
    auto setActive = [](kiln::GameObject* object, bool active) {
        if (object != nullptr) object->SetActive(active);
    };
    auto setText = [](QuarnText* label, std::string_view text) {
        if (label != nullptr) label->SetText(std::string(text));
    };
    const bool hasCar = row.HasCar();
    // A set of bit flags, each tested with a mask below; 0 switches the separator, the target
    // highlight and the pin off together.
    const int32_t visual = hasCar ? row.Visual() : 0;
    const MiniRankingCar& car = row.Car();
    setActive(m_separator, (visual & static_cast<int32_t>(MiniRankingVisual::Separator)) != 0);
    setActive(m_rivalHighlightElement, (visual & static_cast<int32_t>(MiniRankingVisual::TargetHighlight)) != 0);
    setActive(m_targetPin, (visual & static_cast<int32_t>(MiniRankingVisual::TargetPin)) != 0);
    setActive(m_playerHighlightElement, hasCar && row.PlayerHighlight());
    setActive(m_tyreIcon, hasCar && row.ShowsTyres());
    setActive(m_fastestLapIcon, hasCar && car.fastestLap);
    setActive(m_teamImage, hasCar);
    if (hasCar && row.ShowsTyres()) DrawTyres(car);
    if (hasCar) DrawTeamPicture(car);
    setText(m_positionLabel, hasCar ? row.PositionText() : std::string());
    setText(m_nameLabel, hasCar ? row.NameText() : std::string("-"));
    const std::string& time = row.TimeText();
    // A time text starting with '+' is a gap and is shown as it stands, for example +1.2; any
    // other non-empty text is taken as a localisation key. The empty check must come first, since
    // front() on an empty string is undefined.
    const bool isKey = hasCar && !time.empty() && time.front() != '+';
    setText(m_timeLabel, !hasCar ? std::string("-") : isKey ? QuarnText::Localise(time) : time);
}

void UIMiniRaceRankingItem::DrawTyres(const MiniRankingCar& car) {
    // The race HUD's tyre icon over the game's palette (without one the template's look stays).
    const Palette* palette = WidgetServices::GamePalette();
    if (palette == nullptr) return;
    // The tyre helper is built over one particular palette, so it is made on first use and again
    // whenever the game's palette object is a different one.
    if (!m_tyre || m_tyrePalette != palette) {
        m_tyre.emplace(*palette, [](std::string_view key) { return QuarnText::Localise(key); });
        m_tyrePalette = palette;
    }
    // Type and wear are both set before the colour, fill and letter are read back, so that those
    // belong to this car.
    m_tyre->SetTyreType(car.tyre);
    m_tyre->SetTyreWear(car.tyreCondition);
    if (QuarnImage* image = m_tyreIcon != nullptr ? m_tyreIcon->GetComponent<QuarnImage>() : nullptr) {
        image->SetColor(m_tyre->Colour());
        image->SetFillAmount(m_tyre->Fill());
    }
    if (m_tyreLetter != nullptr) m_tyreLetter->SetText(m_tyre->Letter());
}

void UIMiniRaceRankingItem::DrawTeamPicture(const MiniRankingCar& car) {
    if (m_teamPicture == nullptr) return;
    // The player's cars follow his profile picture (bound once; the widget redraws on the
    // profile's changes); the others show their team's palette icon.
    if (car.isLocalPlayer) {
        // Show may redraw the row many times, so the profile is bound only if it is not bound
        // already. This branch returns without setting a sprite, leaving the picture to the
        // widget.
        if (m_teamPicture->ProfileType() != PlayerProfileType::Player) m_teamPicture->SetToPlayerProfile();
        return;
    }
    const Palette* palette = WidgetServices::GamePalette();
    m_teamPicture->SetSprite(palette != nullptr ? palette->TeamIcon(car.team) : nullptr);
}

// Builds one row with its columns placed as fractions of the row: left, bottom, width, height. The
// name, for instance, starts at 0.2 and is 0.3 wide, so it ends at 0.5, just short of the tyre
// icon at 0.52. The two highlights span the whole row and are created first, ahead of the texts
// and icons.
UIMiniRaceRankingItem& BuildMiniRaceRankingItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "Row" + std::to_string(row), anchors);
    auto& item = root.AddComponent<UIMiniRaceRankingItem>();
    item.m_playerHighlightElement = &template_boxes::Panel(root, "PlayerHighlight", {0.0f, 0.0f, 1.0f, 1.0f}, {0.25f, 0.35f, 0.6f, 1.0f});
    item.m_rivalHighlightElement = &template_boxes::Panel(root, "RivalHighlight", {0.0f, 0.0f, 1.0f, 1.0f}, {0.6f, 0.3f, 0.2f, 1.0f});
    item.m_separator = &template_boxes::Panel(root, "Separator", {0.0f, 0.0f, 1.0f, 0.05f}, {1.0f, 1.0f, 1.0f, 1.0f});
    item.m_positionLabel = &template_boxes::LiteralWhiteLabel(root, "Position", {0.0f, 0.0f, 0.1f, 1.0f});
    item.m_teamImage = &template_boxes::Panel(root, "TeamImage", {0.11f, 0.1f, 0.08f, 0.8f}, {1.0f, 1.0f, 1.0f, 1.0f});
    item.m_teamPicture = &item.m_teamImage->AddComponent<UIShowPlayerProfilePicture>();
    item.m_teamPicture->m_image = kiln::Ref<kiln::Image>(item.m_teamImage->GetComponent<QuarnImage>());
    item.m_nameLabel = &template_boxes::LiteralWhiteLabel(root, "Name", {0.2f, 0.0f, 0.3f, 1.0f});
    item.m_tyreIcon = &template_boxes::Panel(root, "TyreIcon", {0.52f, 0.1f, 0.08f, 0.8f}, {0.9f, 0.9f, 0.9f, 1.0f});
    // The Filled type is what gives SetFillAmount in DrawTyres a visible effect: the icon is cut
    // vertically by the tyre's fill.
    if (auto* tyre = item.m_tyreIcon->GetComponent<QuarnImage>()) {
        tyre->SetType(kiln::Image::Type::Filled);
        tyre->SetFillMethod(kiln::Image::FillMethod::Vertical);
    }
    item.m_tyreLetter = &template_boxes::LiteralWhiteLabel(*item.m_tyreIcon, "Letter", {0.0f, 0.0f, 1.0f, 1.0f});
    item.m_fastestLapIcon = &template_boxes::Panel(root, "FastestLapIcon", {0.62f, 0.1f, 0.06f, 0.8f}, {0.6f, 0.2f, 0.8f, 1.0f});
    item.m_timeLabel = &template_boxes::LiteralWhiteLabel(root, "Time", {0.7f, 0.0f, 0.3f, 1.0f});
    item.m_targetPin = &template_boxes::Panel(root, "TargetPin", {0.95f, 0.3f, 0.04f, 0.4f}, {1.0f, 0.8f, 0.2f, 1.0f});
    // These are the parts that UpdateVisual switches on and off. They start hidden so that a row
    // which has not been drawn yet shows no stray highlight or icon.
    for (kiln::GameObject* hidden : {item.m_playerHighlightElement, item.m_rivalHighlightElement, item.m_separator, item.m_teamImage,
                                     item.m_tyreIcon, item.m_fastestLapIcon, item.m_targetPin}) {
        hidden->SetActive(false);
    }
    return item;
}

// ---- the ranking's header and holder on screen ----

std::shared_ptr<const QZSimulation::TrackDataPalette> FeatureRaceTrackPalette(const QZSimulation::ClientRace& race) {
    const auto* inRace = dynamic_cast<const FeatureRaceInRace*>(race.FeatureRace());
    const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    const std::shared_ptr<FeatureRace> featureRace =
        inRace != nullptr && races != nullptr ? races->TryGetFeatureRace(inRace->Controller().FeatureRaceId()) : nullptr;
    const auto* simData = dynamic_cast<const QZSimulation::SimDataManager*>(Game::SimDataManager());
    const auto& tracks = simData != nullptr ? simData->GetFullTrackList() : nullptr;
    return featureRace != nullptr && tracks != nullptr ? tracks->GetTrackByLayoutGUIDString(featureRace->TrackId) : nullptr;
}

void UIMiniRaceRanking::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_trackNameText);
    remap(m_trackImage);
    remap(m_raceRankingsScrollRect);
    remap(m_transtionFX);
}

// Fills the header with the track's name and picture. Without a palette both the key and the
// sprite name become empty, so a reused header is cleared rather than left showing an earlier
// track.
void UIMiniRaceRanking::Init(const QZSimulation::ClientRace& race) {
    const std::shared_ptr<const QZSimulation::TrackDataPalette> palette = FeatureRaceTrackPalette(race);
    if (palette == nullptr) QZLogUtil::LogError(k_logSectionName, "No track palette for the feature race; the ranking shows no track");
    m_trackNameKey = palette != nullptr ? palette->m_nameLocalisationKey : std::string();
    m_trackSprite = palette != nullptr ? palette->m_trackSprite : std::string();
    if (m_trackNameText != nullptr) m_trackNameText->SetText(m_trackNameKey.empty() ? std::string() : Game::Localise(m_trackNameKey));
    if (m_trackImage != nullptr) {
        // An empty sprite name skips the load, and a failed load ends in a null sprite as well.
        const auto asset = m_trackSprite.empty() ? nullptr : GetEngine().GetResources().Load<SpriteAsset>(m_trackSprite);
        m_trackImage->SetSprite(asset != nullptr ? asset->GetSprite() : nullptr);
    }
    // Moved behind all its siblings in the order, so that the effect stays on top of the rows.
    if (m_transtionFX != nullptr) m_transtionFX->SetAsLastSibling();
}

// Replaces the contents of items with the new rows, first place first, so that items[i] belongs to
// the ranking's row i. The pointers are borrowed; the widgets belong to the objects under parent.
UIMiniRaceRanking& BuildMiniRaceRanking(kiln::GameObject& parent, size_t rows, std::vector<UIMiniRaceRankingItem*>& items) {
    auto& ranking = parent.AddComponent<UIMiniRaceRanking>();
    // The header over the top fifth: the track's picture, then its name.
    kiln::GameObject& header = template_boxes::Box(parent, "TrackHeader", {0.0f, 0.8f, 1.0f, 0.2f});
    ranking.m_trackImage = template_boxes::Panel(header, "TrackImage", {0.0f, 0.0f, 0.2f, 1.0f}, kiln::Color::White()).GetComponent<QuarnImage>();
    ranking.m_trackNameText = &template_boxes::LiteralWhiteLabel(header, "TrackName", {0.22f, 0.0f, 0.78f, 1.0f});
    kiln::GameObject& holder = template_boxes::Box(parent, "RaceRankings", {0.0f, 0.0f, 1.0f, 0.8f});
    ranking.m_raceRankingsScrollRect = &holder;
    items.clear();
    // The rows share the holder's height equally, and the test keeps an empty ranking from
    // dividing by zero.
    const float height = rows > 0 ? 1.0f / static_cast<float>(rows) : 1.0f;
    for (size_t i = 0; i < rows; ++i) {
        // Heights are measured from the bottom, so row 0 gets the highest offset. With 5 rows each
        // is 0.2 high: row 0 starts at 0.8 and row 4 at 0.
        const float top = 1.0f - height * static_cast<float>(i + 1);
        items.push_back(&BuildMiniRaceRankingItem(holder, static_cast<int32_t>(i), {0.0f, top, 1.0f, height}));
    }
    // The transition effect covers the rows; transparent until an animation shows it.
    ranking.m_transtionFX = &template_boxes::Panel(parent, "TransitionFX", {0.0f, 0.0f, 1.0f, 0.8f}, {1.0f, 1.0f, 1.0f, 0.0f});
    return ranking;
}

// ---- the challenges panel on screen ----

void UIRaceChallengesGameplayPanelItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_completionTick);
    remap(m_descriptionText);
    remap(m_progressBar);
    remap(m_progressBarFill);
    remap(m_progressBarCanvasGroup);
    remap(m_animator);
}

// Copies the model row into the widgets, skipping any part that is not set. The text is written
// only when it differs, while the other values are simply set each time.
void UIRaceChallengesGameplayPanelItem::Show(const RaceChallengesGameplayPanel::Row& row) {
    if (m_descriptionText != nullptr && m_descriptionText->GetText() != row.description) m_descriptionText->SetText(row.description);
    if (m_progressBarFill != nullptr) m_progressBarFill->SetFillAmount(row.fill);
    if (m_completionTick != nullptr) m_completionTick->SetActive(row.tick);
    if (m_progressBarCanvasGroup != nullptr) m_progressBarCanvasGroup->SetAlpha(row.progressBarAlpha);
    if (m_animator != nullptr) {
        m_animator->SmartSetBool(std::string_view("IsAvailable"), row.available);
        m_animator->SmartSetBool(std::string_view("IsComplete"), row.complete);
    }
}

namespace {

// The parameter names must match the ones UIRaceChallengesGameplayPanelItem::Show sets. There is a
// single Idle state and no transition is added, so the two flags are stored without moving the
// animator to another state.
std::shared_ptr<kiln::AnimatorController> ChallengesGameplayItemController() {
    auto controller = std::make_shared<kiln::AnimatorController>("UIRaceChallengesGameplayPanelItem");
    controller->AddParameter("IsAvailable", kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter("IsComplete", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

UIRaceChallengesGameplayPanelItem& BuildChallengesGameplayItem(kiln::GameObject& parent, size_t row) {
    kiln::GameObject& root = template_boxes::Panel(parent, "Challenge" + std::to_string(row), {0.0f, 0.0f, 1.0f, 0.2f}, {0.1f, 0.12f, 0.25f, 0.9f});
    // The panel's vertical layout group places the items, so the row asks for its height here.
    root.AddComponent<kiln::LayoutElement>().SetPreferredHeight(40.0f);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(ChallengesGameplayItemController());
    auto& item = root.AddComponent<UIRaceChallengesGameplayPanelItem>();
    item.m_animator = &root.AddComponent<QuarnAnimatedUI>();
    item.m_descriptionText = &template_boxes::LiteralWhiteLabel(root, "Description", {0.02f, 0.4f, 0.84f, 0.6f});
    item.m_completionTick = &template_boxes::Panel(root, "CompletionTick", {0.88f, 0.3f, 0.1f, 0.6f}, {0.3f, 0.85f, 0.4f, 1.0f});
    item.m_completionTick->SetActive(false);
    kiln::GameObject& bar = template_boxes::Panel(root, "ProgressBar", {0.02f, 0.08f, 0.84f, 0.22f}, {0.2f, 0.2f, 0.3f, 1.0f});
    item.m_progressBar = &bar;
    item.m_progressBarCanvasGroup = &bar.AddComponent<kiln::CanvasGroup>();
    auto* fill = template_boxes::Panel(bar, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, {0.95f, 0.75f, 0.2f, 1.0f}).GetComponent<QuarnImage>();
    // With a horizontal fill, a fill amount of 0.3 draws the left or right 30 percent of the bar;
    // it starts at 0 until the first Show.
    fill->SetType(kiln::Image::Type::Filled);
    fill->SetFillMethod(kiln::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    item.m_progressBarFill = fill;
    return item;
}

}  // namespace

void UIRaceChallengesGameplayPanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_layoutGroup);
}

// Keeps a pool of item widgets that grows to the largest number of rows seen and does not shrink.
// After showing 3 rows and then 1, all three items still exist, but the last two are inactive and
// Items() returns just the first.
void UIRaceChallengesGameplayPanel::Show(const RaceChallengesGameplayPanel& panel) {
    const auto& rows = panel.Rows();
    // Without a layout group, the items are built directly under the panel's own object.
    kiln::GameObject& parent = m_layoutGroup != nullptr ? *m_layoutGroup : GetGameObject();
    while (m_items.size() < rows.size()) m_items.emplace_back(&BuildChallengesGameplayItem(parent, m_items.size()));
    m_inUse = rows.size();
    for (size_t i = 0; i < m_items.size(); ++i) {
        UIRaceChallengesGameplayPanelItem* item = m_items[i].Get();
        // A lost item keeps its slot in the pool, so the items after it still match their rows by
        // index.
        if (item == nullptr) continue;
        item->GetGameObject().SetActive(i < rows.size());
        if (i < rows.size()) item->Show(rows[i]);
    }
}

// Lists the items in use by the last Show, leaving out pooled spares and items that are gone.
std::vector<UIRaceChallengesGameplayPanelItem*> UIRaceChallengesGameplayPanel::Items() const {
    std::vector<UIRaceChallengesGameplayPanelItem*> items;
    for (size_t i = 0; i < m_inUse && i < m_items.size(); ++i) {
        if (UIRaceChallengesGameplayPanelItem* item = m_items[i].Get()) items.push_back(item);
    }
    return items;
}

UIRaceChallengesGameplayPanel& BuildRaceChallengesGameplayPanel(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "RaceChallengesGameplayPanel", anchors);
    auto& panel = root.AddComponent<UIRaceChallengesGameplayPanel>();
    kiln::GameObject& group = template_boxes::Box(root, "Rows", {0.0f, 0.0f, 1.0f, 1.0f});
    group.AddComponent<kiln::VerticalLayoutGroup>();
    panel.m_layoutGroup = &group;
    return panel;
}

// ---- the panels ----

FeatureRaceRacePanels::FeatureRaceRacePanels(QZSimulation::ClientRace& race, std::function<void(const std::string&)> logError)
    : m_race(race),
      m_challenges(logError ? std::move(logError) : [](const std::string& line) { QZLogUtil::LogError(kRacePanelsSection, line); }),
      m_source(race),
      m_ranking(m_source) {
    // The challenges are read straight away, because the controller may have received its init
    // message, and routed the event for it, before these panels existed.
    InitChallenges();
    m_ranking.Init();
    // Needs the ranking's rows, so it follows m_ranking.Init(). StepRowTransitions indexes both
    // vectors by row and relies on their having the ranking's size.
    m_rowTimers.assign(m_ranking.Rows().size(), 0.0f);
    m_rowStates.assign(m_ranking.Rows().size(), MiniRankingRow::State::None);
    // The handler captures this, so the subscription is held as a member and has to end together
    // with the panels.
    m_subscription = RouterSubscription(
        EventRouter::Global(),
        EventRouter::Handler2([this](EventValue code, const EventParameter& payload) {
            if (code == EventValue(MultiplayerEventCode::FeatureRacesInit)) {
                InitChallenges();
                // InitChallenges has just replaced the panel's challenges, so the focus on the
                // selected driver has to be applied again.
                m_challenges.UpdateFocusedDriver(m_source.SelectedDriver());
            } else {
                OnChallengesUpdated(payload);
            }
            if (UIRaceChallengesGameplayPanel* shown = m_challengesPanel.Get()) shown->Show(m_challenges);
        }),
        std::vector<EventValue>{MultiplayerEventCode::FeatureRacesInit, MultiplayerEventCode::FeatureRacesChallengesUpdate});
}

// Takes effect at the next InitChallenges: rows already made hold their own copy of the earlier
// function.
void FeatureRaceRacePanels::SetChallengeText(ChallengeText text) { ChallengeTextHeld() = std::move(text); }

// A race whose lookup failed also carries a FeatureRaceInRace, so the type alone is not enough and
// the controller is asked whether it is active.
bool FeatureRaceRacePanels::IsFeatureRace(const QZSimulation::ClientRace& race) {
    const auto* inRace = dynamic_cast<const FeatureRaceInRace*>(race.FeatureRace());
    return inRace != nullptr && inRace->Controller().IsActive();
}

// Rebuilds the panel's list from the enabled controller. With any other controller both lists stay
// empty, and Init leaves the panel without challenges.
void FeatureRaceRacePanels::InitChallenges() {
    // The open challenges only, each the panel's own copy of the race's simulation challenge.
    std::vector<std::shared_ptr<RaceChallengesGameplayPanel::Challenge>> open;
    std::vector<RaceChallengesGameplayPanel::TextGetter> texts;
    if (const ClientFeatureRaceEnabled* controller = EnabledControllerOf(m_race)) {
        const auto& listed = controller->RaceChallenges();
        const auto& sims = controller->SimRaceChallenges();
        // The two lists describe the same challenge at the same index, and the loop stops at the
        // shorter one. Skipped entries add to neither open nor texts, which keeps those two in
        // step as well.
        for (size_t i = 0; i < listed.size() && i < sims.size(); ++i) {
            if (listed[i].IsCompleted() || !sims[i]) continue;
            open.push_back(sims[i]->GetClone());
            if (const ChallengeText& text = ChallengeTextHeld()) {
                // The text function and the challenge are captured by value, because the getter is
                // called long after this loop has ended.
                texts.push_back([text, challenge = listed[i]](int32_t progress) { return text(challenge, progress); });
            } else {
                // The fallback text is a plain count: progress 3 of an amount of 10 reads 3/10.
                texts.push_back([amount = sims[i]->Amount()](int32_t progress) {
                    return std::to_string(progress) + "/" + std::to_string(amount);
                });
            }
        }
    }
    m_challenges.Init(std::move(open), std::move(texts));
}

// Turns the payload into a list of progress by challenge index. A payload of another type, or an
// empty one, is ignored and leaves the panel as it was. The flags in the second element are not
// read, since all the progress is passed on each time.
void FeatureRaceRacePanels::OnChallengesUpdated(const EventParameter& payload) {
    // The payload: the race's simulation challenges by index, and which of them changed.
    const auto* values = std::any_cast<std::vector<std::any>>(&payload);
    if (values == nullptr || values->empty()) return;
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, and the
    // stored type must match exactly.
    const auto* challenges = std::any_cast<std::vector<std::shared_ptr<SimRaceChallenge>>>(&values->front());
    if (challenges == nullptr) return;
    m_progressByIndex.resize(challenges->size());
    for (size_t i = 0; i < challenges->size(); ++i) {
        const auto& challenge = (*challenges)[i];
        // The panel's rows look their progress up by the challenge's own index.
        const size_t index = challenge && challenge->Index() >= 0 ? static_cast<size_t>(challenge->Index()) : i;
        // An index can lie beyond the number of challenges: two challenges with indexes 0 and 2
        // need a list of 3.
        if (index >= m_progressByIndex.size()) m_progressByIndex.resize(index + 1);
        // A null challenge is filed under its position in the list with progress 0.
        m_progressByIndex[index] = challenge ? challenge->Progress() : 0;
    }
    m_challenges.UpdateChallengeProgress(m_progressByIndex);
    ++m_challengeUpdates;
}

// The source is given the new driver before the ranking is refreshed, so the selected car and its
// target are looked up for that driver. Both panels are then redrawn at once rather than on the
// next frame.
void FeatureRaceRacePanels::SelectDriver(int32_t driverIndex) {
    m_source.SetSelectedDriver(driverIndex);
    m_challenges.UpdateFocusedDriver(driverIndex);
    if (UIRaceChallengesGameplayPanel* shown = m_challengesPanel.Get()) shown->Show(m_challenges);
    m_ranking.Refresh(true);
    ShowRankingItems();
}

// Shows the current challenges immediately, since the next event that would draw them may be a
// long way off. Null detaches the panel.
void FeatureRaceRacePanels::AttachChallengesPanel(UIRaceChallengesGameplayPanel* panel) {
    m_challengesPanel = panel;
    if (panel != nullptr) panel->Show(m_challenges);
}

void FeatureRaceRacePanels::AttachRanking(UIMiniRaceRanking* ranking) {
    m_rankingShown = ranking;
    if (ranking != nullptr) ranking->Init(m_race);
}

void FeatureRaceRacePanels::AttachRankingItems(const std::vector<UIMiniRaceRankingItem*>& items) {
    m_rankingItems.assign(items.begin(), items.end());
    ShowRankingItems();
}

// Pairs widgets and rows by position; if one list is longer, its extra entries are left alone.
void FeatureRaceRacePanels::ShowRankingItems() {
    const auto& rows = m_ranking.Rows();
    for (size_t i = 0; i < m_rankingItems.size() && i < rows.size(); ++i) {
        if (UIMiniRaceRankingItem* item = m_rankingItems[i].Get()) item->Show(rows[i]);
    }
}

// Row fades are stepped before the ranking updates, so a fade that Update starts is first noticed
// on the next frame and gets its full time. The widgets are shown last and so pick up the changes
// of both steps.
void FeatureRaceRacePanels::Update(float deltaTime) {
    StepRowTransitions(deltaTime);
    m_ranking.Update(deltaTime);
    // A new focused car plays the change-driver animation: its start puts the rows aside and
    // redraws them, its end brings them back.
    if (m_ranking.RefreshRankingTriggers() != m_seenRefreshTriggers) {
        m_seenRefreshTriggers = m_ranking.RefreshRankingTriggers();
        // A negative m_changeDriverLeft means that no animation is running. If the focus changes
        // again during one, the countdown restarts without a second start call, and a single
        // completion follows.
        if (m_changeDriverLeft < 0.0f) m_ranking.OnChangeDriverAnimStart();
        m_changeDriverLeft = k_changeDriverSeconds;
    } else if (m_changeDriverLeft >= 0.0f) {
        m_changeDriverLeft -= deltaTime;
        // Ends only below zero: with 0.1 s left, a frame of exactly 0.1 s leaves 0, and the
        // completion comes on the following frame.
        if (m_changeDriverLeft < 0.0f) m_ranking.OnChangeDriverAnimComplete();
    }
    ShowRankingItems();
}

// Stands in for the end-of-animation callbacks of the row fades by timing them. A row passes
// through at most one phase per call, however long the frame was, because the timer is refilled at
// each change.
void FeatureRaceRacePanels::StepRowTransitions(float deltaTime) {
    // A row whose car changed fades out, redraws with the new car as it fades in, then idles.
    auto& rows = m_ranking.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        MiniRankingRow& row = rows[i];
        // The state was changed elsewhere since the last step, so the timer starts full and this
        // frame's time is not taken off it.
        if (row.GetState() != m_rowStates[i]) {
            m_rowStates[i] = row.GetState();
            m_rowTimers[i] = k_rowFadeSeconds;
            continue;
        }
        // The other states have no timed end, so their timers stand still.
        if (row.GetState() != MiniRankingRow::State::TransitionOut && row.GetState() != MiniRankingRow::State::TransitionIn) continue;
        m_rowTimers[i] -= deltaTime;
        if (m_rowTimers[i] > 0.0f) continue;
        if (row.GetState() == MiniRankingRow::State::TransitionOut) {
            row.OnFadeOutAnimDone();
        } else {
            row.OnFadeInAnimDone();
        }
        // The callback may have moved the row to its next state. Recording it here, with a full
        // timer, lets the next call count down at once instead of seeing a new change.
        m_rowStates[i] = row.GetState();
        m_rowTimers[i] = k_rowFadeSeconds;
    }
}

// Between a change of race and the next FollowGameRace, the held panels still belong to the
// previous race; the comparison returns null for that time. The pointer is borrowed and ends when
// the panels are replaced.
FeatureRaceRacePanels* ShownFeatureRaceRacePanels() {
    const ShownRacePanels& shown = ShownRacePanelsHeld();
    return shown.race == Game::Race() ? shown.panels.get() : nullptr;
}

void UseFeatureRaceRacePanels(kiln::GameObject& game) {
    FeatureRowsFrame& frame = FeatureRowsFrame::On(game);
    // A game restarted on the same process starts with no panels.
    ShownRacePanelsHeld() = ShownRacePanels{};
    // The held race is now null, so the first frame on which the game has a race counts as a
    // change and builds its panels.
    frame.AddPerFrame([engine = &game.GetEngine()] { FollowGameRace(*engine, engine->GetTime().GetDeltaTime()); });
}

}  // namespace pitlune::rows

#pragma once
// The feature race's two in-race widgets over the live client race, as the race screen shows
// them: the panel of the challenges still open and the mini ranking around the selected car,
// under the feature race's track name and picture. They are made when a feature race becomes `Game.Race` and dropped when it goes; an ordinary
// race shows neither. Each frame steps the ranking's 0.1 s refresh and its rows' position
// changes; FeatureRacesInit (the server's challenge list) rebuilds the panel and each
// FeatureRacesChallengesUpdate reaches its rows by challenge index; selecting a driver
// refocuses both. The race screen and the tests read them through `ShownFeatureRaceRacePanels`.
// The race's finish closes the popups and goes to the race-finished transition, which goes on
// to the feature race's winnings.

#include "features/race_events/ui/MiniRaceRanking.h"
#include "features/race_events/ui/RaceChallengesGameplayPanel.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/RouterSubscription.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/RaceControls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln { class CanvasGroup; class GameObject; }
namespace QZSimulation { struct TrackDataPalette; }
namespace pitlune {
class ClientRaceChallenge;
class Palette;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class UIShowPlayerProfilePicture;
}  // namespace pitlune

namespace pitlune::rows {

// What the mini ranking reads of a client race: the cars by their latest race rank (the
// standings' rank), the local player's car of the selected driver index, the feature race's
// next rank target of that driver.
class ClientRaceRankingSource final : public IMiniRankingSource {
public:
    explicit ClientRaceRankingSource(const QZSimulation::ClientRace& race) : m_race(race) {}
    void SetSelectedDriver(int32_t driverIndex) { m_selectedDriver = driverIndex; }
    int32_t SelectedDriver() const { return m_selectedDriver; }

    bool IsRacing() const override;
    int32_t ActiveCars() const override;
    bool SelectedCar(MiniRankingCar& out) const override;
    int32_t FirstDriverRank() const override;
    int32_t NextDriverRankTarget() const override;
    bool CarAtRank(int32_t rank, MiniRankingCar& out) const override;

private:
    void Describe(const QZSimulation::ClientCar& car, MiniRankingCar& out) const;

    const QZSimulation::ClientRace& m_race;
    int32_t m_selectedDriver = 0;
    // The three-letter names by car index, made once per car: a refresh allocates nothing.
    mutable std::vector<std::string> m_names;
};

// One row of the mini ranking on screen, drawing its `MiniRankingRow`: without a car both
// highlights off, name and time "-", the tyres, team picture and fastest-lap icon hidden;
// otherwise the separator, the rival highlight and the target pin by the row's visual flags, the
// place, the three-letter name, the tyres for the local player's cars only (the race HUD's tyre
// icon: its compound's colour and letter, filled by the tyres' condition), the player highlight
// for the selected driver's car, the fastest-lap icon, the team picture (the player's profile
// picture on his cars, the palette's team icon on the others), and the time (retired, in the pit
// lane, leader, or the gap "+0.000"). The row's change of car plays "PositionChanged", its
// entering the change of driver plays "Reset".
class UIMiniRaceRankingItem : public kiln::Component {
public:
    UIMiniRaceRankingItem() = default;
    UIMiniRaceRankingItem(const UIMiniRaceRankingItem& other) = default;

    // Editor values.
    kiln::GameObject* m_separator = nullptr;
    kiln::GameObject* m_playerHighlightElement = nullptr;
    kiln::GameObject* m_rivalHighlightElement = nullptr;
    QuarnText* m_positionLabel = nullptr;
    QuarnText* m_nameLabel = nullptr;
    kiln::GameObject* m_tyreIcon = nullptr;     // its image takes the icon's colour and fill
    QuarnText* m_tyreLetter = nullptr;          // the icon's compound letter
    QuarnText* m_timeLabel = nullptr;
    kiln::GameObject* m_teamImage = nullptr;
    UIShowPlayerProfilePicture* m_teamPicture = nullptr;  // on m_teamImage
    kiln::GameObject* m_fastestLapIcon = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;
    kiln::GameObject* m_targetPin = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Draws the row when it redrew since the last call; plays the triggers of what changed.
    void Show(const MiniRankingRow& row);
    // The drawing itself (`UpdateVisual`).
    void UpdateVisual(const MiniRankingRow& row);
    int32_t PositionChangedPlays() const { return m_positionChangedPlays; }
    int32_t ResetPlays() const { return m_resetPlays; }
    // The tyre icon the row drew last (none before it drew the player's tyres with a palette).
    const hud::UITyreIcon* TyreIcon() const { return m_tyre ? &*m_tyre : nullptr; }

private:
    void Play(std::string_view trigger);
    void DrawTyres(const MiniRankingCar& car);
    void DrawTeamPicture(const MiniRankingCar& car);

    int32_t m_seenRedraws = -1;
    int32_t m_seenPositionChanged = 0;
    MiniRankingRow::State m_seenState = MiniRankingRow::State::None;
    int32_t m_positionChangedPlays = 0;
    int32_t m_resetPlays = 0;
    // Made over the game's palette when the row first draws tyres; again when the palette changes.
    std::optional<hud::UITyreIcon> m_tyre;
    const Palette* m_tyrePalette = nullptr;
};

// The row's template under `parent` at `anchors` (row: its number from the top).
UIMiniRaceRankingItem& BuildMiniRaceRankingItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors);

// The mini ranking on screen around its rows: the feature race's track above them (its name,
// and its picture where the resource store holds the track's sprite), the rows under the
// rankings' holder and the transition effect drawn over them. `Init` sets the header once, when
// the panels are made; the ranking's ticks redraw only the rows.
class UIMiniRaceRanking : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIMiniRaceRanking";

    UIMiniRaceRanking() = default;
    UIMiniRaceRanking(const UIMiniRaceRanking& other) = default;

    // Editor values.
    QuarnText* m_trackNameText = nullptr;
    QuarnImage* m_trackImage = nullptr;
    kiln::GameObject* m_raceRankingsScrollRect = nullptr;  // holds the rows
    kiln::GameObject* m_transtionFX = nullptr;             // over the rows

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The header of the race's feature race track (name and picture cleared without one); the
    // transition effect moved last among its siblings, drawn on top.
    void Init(const QZSimulation::ClientRace& race);
    // The track's palette entries the header shows (empty without a track).
    const std::string& TrackNameKey() const { return m_trackNameKey; }
    const std::string& TrackSprite() const { return m_trackSprite; }

private:
    std::string m_trackNameKey;
    std::string m_trackSprite;
};

// The ranking's template under `parent`: the header, the holder with `rows` rows (top to
// bottom, handed back in `items`) and the transition effect.
UIMiniRaceRanking& BuildMiniRaceRanking(kiln::GameObject& parent, size_t rows, std::vector<UIMiniRaceRankingItem*>& items);

// The palette of a feature race's track: the race's feature race in the game's data manager,
// its track layout in the simulation data's full track list. None when a step is missing.
std::shared_ptr<const QZSimulation::TrackDataPalette> FeatureRaceTrackPalette(const QZSimulation::ClientRace& race);

// One row of the in-race challenges panel on screen, drawing its `RaceChallengesGameplayPanel`
// row: the description at the row's progress, the bar's fill, the completion tick, the bar's
// group alpha (shown only for an amount above 1 while the row is available) and the animator's
// "IsAvailable" and "IsComplete".
class UIRaceChallengesGameplayPanelItem : public kiln::Component {
public:
    UIRaceChallengesGameplayPanelItem() = default;
    UIRaceChallengesGameplayPanelItem(const UIRaceChallengesGameplayPanelItem& other) = default;

    // Editor values.
    kiln::GameObject* m_completionTick = nullptr;
    QuarnText* m_descriptionText = nullptr;
    kiln::GameObject* m_progressBar = nullptr;
    QuarnImage* m_progressBarFill = nullptr;  // a filled image
    kiln::CanvasGroup* m_progressBarCanvasGroup = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Show(const RaceChallengesGameplayPanel::Row& row);
};

// The in-race challenges panel on screen: one item per open challenge under its layout group,
// made as the panel's rows are (a rebuilt panel, FeatureRacesInit, makes them again).
class UIRaceChallengesGameplayPanel : public kiln::Component {
public:
    UIRaceChallengesGameplayPanel() = default;
    UIRaceChallengesGameplayPanel(const UIRaceChallengesGameplayPanel& other) = default;

    // Editor values: the vertical group the rows go under.
    kiln::GameObject* m_layoutGroup = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Show(const RaceChallengesGameplayPanel& panel);
    // The rows in use, top to bottom.
    std::vector<UIRaceChallengesGameplayPanelItem*> Items() const;

private:
    std::vector<kiln::Ref<UIRaceChallengesGameplayPanelItem>> m_items;
    size_t m_inUse = 0;
};

// The panel's template under `parent` at `anchors`.
UIRaceChallengesGameplayPanel& BuildRaceChallengesGameplayPanel(kiln::GameObject& parent, kiln::Rect anchors);

class FeatureRaceRacePanels {
public:
    // The rows' position change plays a fade-out, then a fade-in; the ranking's change of the
    // focused car plays its own change-driver animation. These are their lengths (game seconds).
    static constexpr float k_rowFadeSeconds = 0.15f;
    static constexpr float k_changeDriverSeconds = 0.3f;

    // The race's controller must be an active feature race (see `IsFeatureRace`).
    explicit FeatureRaceRacePanels(QZSimulation::ClientRace& race, std::function<void(const std::string&)> logError = {});
    static bool IsFeatureRace(const QZSimulation::ClientRace& race);
    // A challenge's text at a progress, as the screens outside the race write it; the program
    // sets it once (unset: "progress/amount").
    using ChallengeText = std::function<std::string(const ClientRaceChallenge& challenge, int32_t progress)>;
    static void SetChallengeText(ChallengeText text);

    // One frame of the race screen (game seconds).
    void Update(float deltaTime);
    // The player picked the car of that driver index.
    void SelectDriver(int32_t driverIndex);

    const QZSimulation::ClientRace& Race() const { return m_race; }
    const RaceChallengesGameplayPanel& Challenges() const { return m_challenges; }
    const MiniRaceRanking& Ranking() const { return m_ranking; }
    int32_t SelectedDriver() const { return m_source.SelectedDriver(); }
    int32_t ChallengeUpdates() const { return m_challengeUpdates; }
    // The ranking's rows on screen, top to bottom (one per ranking row); drawn after every step.
    // A destroyed item is skipped.
    void AttachRankingItems(const std::vector<UIMiniRaceRankingItem*>& items);
    const std::vector<kiln::Ref<UIMiniRaceRankingItem>>& RankingItems() const { return m_rankingItems; }
    // The ranking on screen around its rows; its header is set here, once.
    void AttachRanking(UIMiniRaceRanking* ranking);
    UIMiniRaceRanking* RankingShown() const { return m_rankingShown.Get(); }
    // The challenges panel on screen, drawn after every step and every challenge update.
    void AttachChallengesPanel(UIRaceChallengesGameplayPanel* panel);
    UIRaceChallengesGameplayPanel* ChallengesPanelShown() const { return m_challengesPanel.Get(); }

private:
    void InitChallenges();
    void OnChallengesUpdated(const EventParameter& payload);
    void StepRowTransitions(float deltaTime);
    void ShowRankingItems();

    QZSimulation::ClientRace& m_race;
    RaceChallengesGameplayPanel m_challenges;
    ClientRaceRankingSource m_source;
    MiniRaceRanking m_ranking;
    RouterSubscription m_subscription;
    std::vector<int32_t> m_progressByIndex;
    std::vector<float> m_rowTimers;
    std::vector<MiniRankingRow::State> m_rowStates;
    int32_t m_seenRefreshTriggers = 0;
    float m_changeDriverLeft = -1.0f;
    int32_t m_challengeUpdates = 0;
    std::vector<kiln::Ref<UIMiniRaceRankingItem>> m_rankingItems;
    kiln::Ref<UIMiniRaceRanking> m_rankingShown;
    kiln::Ref<UIRaceChallengesGameplayPanel> m_challengesPanel;
};

// The panels of the current `Game.Race`; none while it is no feature race.
FeatureRaceRacePanels* ShownFeatureRaceRacePanels();
// Follows `Game.Race` on the game object's frame: panels for a new feature race, none when it
// goes, and one step of the shown panels per frame.
void UseFeatureRaceRacePanels(kiln::GameObject& game);

}  // namespace pitlune::rows

#pragma once
// The race weekend scoreboard popup ("RaceWeekendScoreboardPopup") as the program shows it: one
// leaderboard entry's race-by-race points in the current race weekend, a grid of race cells
// (rows of up to six, the most recent race lit), their total, and three stage tabs (qualifying,
// opening, all-out) enabled up to the entry's round. The entry's own stage shows the scores it
// carries; an earlier stage shows a spinner while the entry's past round scores are fetched,
// once per opening, from the race weekend manager. The event moving on (no current event or
// round, or the player's data expired) closes it.
//
//     UseRaceWeekendScoreboardPopup();   // once, before the game's scene is built
//     QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendScoreboardPopup,
//                                   std::make_shared<RaceWeekendScoreboardPopupData>(entry, roundType));

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/ui/RaceWeekendScoreboardPopupModel.h"
#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;
class UIShowPlayerProfilePicture;

class RaceWeekendScoreboardPopupData : public QuarnPopupData {
public:
    RaceWeekendScoreboardPopupData(RaceWeekendLeaderboardEntry entry, ERaceWeekendRoundType roundType)
        : m_leaderboardEntry(std::move(entry)), m_roundType(roundType) {}
    RaceWeekendLeaderboardEntry m_leaderboardEntry;
    ERaceWeekendRoundType m_roundType = ERaceWeekendRoundType::QualifyingRound1;
};

// One cell of the grid: its root (animator bool "On" for the most recent race), points and number.
struct RaceScoreElement {
    kiln::GameObject* m_elementRoot = nullptr;
    QuarnText* m_scoreText = nullptr;
    QuarnText* m_raceNumberText = nullptr;
    QuarnAnimatedUI* m_animatedUi = nullptr;
};

// One row of the grid: six cells.
struct RaceScoreElementCollection {
    kiln::GameObject* m_parentElement = nullptr;
    std::vector<RaceScoreElement> m_childElements;
};

// One stage tab: its animator ("Normal" and "Disabled" triggers, "On" bool) and button.
struct RaceWeekendScoreboardTab {
    kiln::GameObject* m_root = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;
    kiln::Button* m_button = nullptr;
};

class UIGameRaceWeekendScoreboardPopup : public QuarnPopupBase<RaceWeekendScoreboardPopupData> {
public:
    static constexpr const char* k_logSectionName = "UIRaceWeekendScoreboardPopup";

    UIGameRaceWeekendScoreboardPopup();
    UIGameRaceWeekendScoreboardPopup(const UIGameRaceWeekendScoreboardPopup& other);
    ~UIGameRaceWeekendScoreboardPopup() override;

    // Editor values.
    // The root of the popup's parts; its layout is rebuilt at once after each fill.
    kiln::GameObject* m_uiParent = nullptr;
    QuarnText* m_scoreLabel = nullptr;
    kiln::GameObject* m_scoreObject = nullptr;
    QuarnText* m_playerName = nullptr;
    // The entry's picture: the player's own for the player's entry, else the one its social id
    // and frame name. The flags text is the designers' and stays as they wrote it.
    UIShowPlayerProfilePicture* m_playerImage = nullptr;
    QuarnText* m_playerFlags = nullptr;
    RaceWeekendScoreboardTab m_qualifyingTab, m_openingTab, m_allOutTab;
    kiln::GameObject* m_requestSpinner = nullptr;
    std::vector<RaceScoreElementCollection> m_raceScoreElementCollections;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendScoreboardPopupData>& data) override;

    // The three tabs' buttons.
    void ShowQualifying();
    void ShowOpening();
    void ShowAllOut();

    const RaceWeekendScoreboardPopupModel& Model() const { return m_model; }
    // The spinner's height while past scores are awaited (its rectangle's height).
    float SpinnerHeight() const;
    // Whose picture the header asked for: "player" for the player's own, else the entry's social
    // id (empty for an entry without one, which shows the default picture in its frame).
    const std::string& PictureShown() const { return m_pictureShown; }

private:
    RaceWeekendScoreboardPopupModel MakeModel();
    void OnRaceWeekendChanged();
    void Draw();
    void ToggleTabButton(RaceWeekendScoreboardTab& tab, bool isEnabled);

    void ShowPicture(const RaceWeekendLeaderboardEntry& entry);

    RaceWeekendScoreboardPopupModel m_model;
    std::string m_pictureShown;
    int32_t m_openings = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The popup's template (built under a root object).
void BuildRaceWeekendScoreboardPopup(kiln::GameObject& root);

// Installs the popup's template in the program's scene.
void UseRaceWeekendScoreboardPopup();

}  // namespace pitlune

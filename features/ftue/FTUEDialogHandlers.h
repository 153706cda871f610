#pragma once
// The guide's dialog as the season-change narrator popups and the track-profiles onboarding fill
// it: one handler per use, each a component the popup's clips and buttons call (Setup fills the
// dialog's messages, NextText is the player's tap, UpdateText and MessageStarted start a
// message's reveal, MessageFinished ends it), and the season-change coins table whose row the
// coins message highlights.
//
// What the handlers read of the game (the player's season, last season's coins, the season's
// coins-to-points table, the stat names, the save's onboarding mark, the first-run overlay) comes
// through OnboardingDialogServices, which the composition root fills; an empty member reads as
// nothing (no season year, no coins, no table, no overlay).
//
// Main thread only.

#include "engine/Math.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "features/ftue/FTUEEnums.h"
#include "features/ftue/UIFTUEDialog.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

class FTUEUI;
class QuarnImage;
class QuarnText;

struct OnboardingDialogServices {
    // The player's season as its full year ("2024").
    std::function<std::string()> userSeasonFullYear;
    // Last season's coins (the save's last season progress).
    std::function<int64_t()> lastSeasonCoins;
    // The season's coins thresholds and the points each gives, and the same as display texts in
    // the table's order.
    std::function<std::map<int64_t, int64_t>()> coinsToCCPoints;
    std::function<std::vector<std::pair<std::string, std::string>>()> coinsToCCPointsStrings;
    // The season-change dialog's analytics ("SeasonChangeFTUE.Step": its number and name).
    std::function<void(int32_t, const std::string&)> seasonChangeStep;
    // The localised name of a car stat.
    std::function<std::string(ECarStat)> carStatName;
    // Whether the save records the track-profiles onboarding as seen.
    std::function<bool()> trackProfilesOnboardingSeen;
    // The first-run overlay, made first when the first-run manager has not made it yet.
    std::function<FTUEUI*()> tryInitFtueOverlay;
    // The first-run overlay when it exists (never made here).
    std::function<FTUEUI*()> ftueOverlay;
    // The first-run manager's record of the finished track-profiles onboarding (the save's mark
    // and the server flag).
    std::function<void()> trackProfileOnboardingCompleted;

    static void Set(OnboardingDialogServices services);
    static const OnboardingDialogServices& Get();
};

// What every handler does with its dialog; Show and MessageFinished may add to it.
class UIFTUEDialogHandler : public kiln::Component {
public:
    kiln::Ref<UIFTUEDialog> m_dialog;

    UIFTUEDialogHandler() = default;
    UIFTUEDialogHandler(const UIFTUEDialogHandler& other) : kiln::Component(other), m_dialog(other.m_dialog) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_dialog); }

    virtual void Show();
    void NextText();
    void UpdateText();
    void HideUI();
    void MessageStarted();
    virtual void MessageFinished();
};

// The season-change welcome: the season's year, then the collect prompt.
class UIFTUEDialogIntroHandler : public UIFTUEDialogHandler {
public:
    void Setup();
};

// One cell of the coins table: its text and background, with the base and highlight colours.
struct UIFTUESeasonScoreCoinsCCTableCell {
    kiln::Ref<QuarnText> Text;
    kiln::Ref<QuarnImage> Background;
    kiln::Color BaseBackgroundColor = kiln::Color::White();
    kiln::Color BaseTextColor = kiln::Color::Black();
    kiln::Color HighlightBackgroundColor = kiln::Color::White();
    kiln::Color HighlightTextColor = kiln::Color::Black();

    void Highlight();
    void Restore();
    // The object shown or hidden with the cell: the background's, else the text's.
    kiln::GameObject* Object() const;
};

// The season's coins-to-points table: filled each time it is enabled (a row per entry, the
// cells beyond them hidden); HighlightRow marks the row of the highest threshold at or below
// the coins.
class UIFTUESeasonScoreCoinsCCTable : public kiln::Component {
public:
    static constexpr const char* k_insufficientCells =
        "Insufficient coins cells in SeasonScoreCoinsCCTable to display conversion table";

    std::vector<UIFTUESeasonScoreCoinsCCTableCell> m_coinCells;
    std::vector<UIFTUESeasonScoreCoinsCCTableCell> m_ccPointsCells;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnEnable() override;
    void HighlightRow(int64_t coins);
};

// The season-change coins message (last season's coins and the points they gave, the table shown
// while it is up), the crate message with the season's year, then the collect prompt.
class UIFTUEDialogCCTableHandler : public UIFTUEDialogHandler {
public:
    static constexpr const char* k_zero = "0";
    static constexpr const char* k_boldStringFormat = "<b>{0}</b>";

    kiln::Ref<kiln::GameObject> m_seasonChangeTable;
    std::string m_seasonYearLocKey;  // designers'; not read

    UIFTUEDialogCCTableHandler() = default;
    UIFTUEDialogCCTableHandler(const UIFTUEDialogCCTableHandler& other)
        : UIFTUEDialogHandler(other), m_seasonChangeTable(other.m_seasonChangeTable), m_seasonYearLocKey(other.m_seasonYearLocKey) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // `table` may be null: no row is highlighted.
    void Setup(UIFTUESeasonScoreCoinsCCTable* table);
};

// The season-change crate message, then the collect prompt.
class UIFTUEDialogSeasonScoreCrateHandler : public UIFTUEDialogHandler {
public:
    void Setup();
};

// The track-profiles onboarding's four messages (the third names the series' strong stat); each
// message that finishes revealing shows the first-run overlay's blocker around the track's strong
// stats again, until the save records the onboarding as seen.
class UITrackProfilesOnboardingDialogHandler : public UIFTUEDialogHandler {
public:
    static constexpr const char* k_defaultTag = "TrackStrongStats";

    std::string m_ftueUITag = k_defaultTag;
    EFTUEGestureType m_gestureType = EFTUEGestureType::TapUp;
    bool m_shouldDarken = false;
    float m_displayHighlightDelay = 0.0f;
    bool m_shouldBlockInputOutsideBounds = false;
    bool m_shouldShowTapIndicator = false;

    void Setup(ECarStat seriesStrongStat);
    void MessageFinished() override;
};

}  // namespace pitlune

#pragma once
// The series select screen ("SeriesScreen") as the program shows it, over the game's series list
// and the save: one panel per listed series in a horizontal scroller, in career order, each with
// its number, entry fee, prize, flags and flag progress, locked above the highest series the
// player may race. Showing it snaps to the highest series reached; when a new series has been
// reached since the last visit it snaps to the start, scrolls to the new series, and after one
// second of real time routes the unlock (the panel unlocks), then after 1.5 s of game time marks
// the series seen in the save. Choosing an unlocked series checks, in order, that matchmaking
// may start, that a crate slot is free (else the crate-slots-full notice, whose yes continues)
// and that the entry fee is affordable (else the coins mini store), then selects the series and
// opens matchmaking with a duel search.
//
//     UseSeriesSelectScreen();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);

#include "engine/Math.h"
#include "features/season/ui/SeriesSelectFlow.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/scroll/QZScrollRect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class ISeriesList;
class QuarnAnimatedUI;
class QuarnText;
class SeriesList;
class UISeriesSelectScreen;

// The series list the program ships (data/client/series_list.json), as the game's designers'
// asset: the game wakes with a copy of it and content sets the values in force. None (logged by
// the caller) when the file cannot be read.
std::shared_ptr<const ISeriesList> ReadProgramSeriesList(const std::string& path, std::string& error);

// The game's series list, none when the game has none.
SeriesList* GameSeriesList();

// What a series panel shows, for the program's tests.
struct SeriesPanelShown {
    int32_t series = -1;     // full-list index
    bool announced = false;  // an announced series' cell
    bool interactable = false;
    std::string number, entryFee, prize, winFlags, loseFlags, flagProgress, flagRequirement;
    int32_t unlockTriggers = 0;  // "SeriesUnlock" fired on its unlock animator
};

// What the screen did, for the program's tests.
struct SeriesSelectShown {
    std::vector<SeriesCell> cells;
    bool gameMode = false;               // the screen animator's "GameMode"
    std::optional<int32_t> snappedItem;  // the item the showing snapped to, a frame after it
    std::vector<int32_t> scrolledToItems;  // animated scrolls, in order
    std::vector<int32_t> unlocksRouted;    // SeriesUnlocked routed with these series
    int32_t seenMarked = 0;                // the save's new series marked seen
    int32_t tooQuick = 0, crateSlotsFullNotices = 0, miniStores = 0, matchmakings = 0;
    int32_t lastSelectedSeries = -1;
};

// The flat colours of the screen's template, which captures read back.
struct SeriesSelectColours {
    static constexpr kiln::Color Backdrop{0.10f, 0.12f, 0.20f, 1.0f};
    static constexpr kiln::Color Panel{0.85f, 0.55f, 0.15f, 1.0f};
    static constexpr kiln::Color Announced{0.35f, 0.35f, 0.45f, 1.0f};
    static constexpr kiln::Color Button{1.0f, 1.0f, 1.0f, 1.0f};
};

// A scroller cell: a series panel, or for an announced series its own plain look.
class UISeriesItem : public QZScrollRectItem {
public:
    UISeriesItem() = default;
    UISeriesItem(const UISeriesItem& other);
    ~UISeriesItem() override;

    // Editor values.
    UISeriesSelectScreen* m_screen = nullptr;
    kiln::GameObject* m_seriesRoot = nullptr;
    kiln::GameObject* m_announcedRoot = nullptr;
    kiln::Button* m_button = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;  // the panel's transitions
    QuarnAnimatedUI* m_anim = nullptr;      // the unlock
    QuarnText* m_seriesNumber = nullptr;
    QuarnText* m_entryFee = nullptr;
    QuarnText* m_prizeLabel = nullptr;
    QuarnText* m_winFlagsLabel = nullptr;
    QuarnText* m_loseFlagsLabel = nullptr;
    QuarnText* m_maxFlags = nullptr;
    QuarnText* m_flagRequirementLabel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The cell at this item position; false hides the item.
    bool SetIndex(int index) override;

    const SeriesPanelShown& Shown() const { return m_shown; }

private:
    bool SetSeries(int32_t series);
    void OnSeriesUnlocked(int32_t series);
    void SetText(QuarnText* label, std::string text, std::string& shown);

    std::unique_ptr<RouterSubscription> m_unlockSubscription;
    SeriesPanelShown m_shown;
};

class UISeriesSelectScreen : public QuarnScreenBase {
public:
    static constexpr const char* k_logSectionName = "UISeriesSelectScreen";

    UISeriesSelectScreen();
    UISeriesSelectScreen(const UISeriesSelectScreen& other);
    ~UISeriesSelectScreen() override;

    // Editor values.
    QZScrollRect* m_scrollRect = nullptr;
    QuarnAnimatedUI* m_parallaxAnimator = nullptr;
    kiln::GameObject* m_parallaxObject = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Button* m_homeButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnHasTransitionedOut() override;
    void OnBackButton() override;
    void Update() override;
    void LateUpdate() override;

    // A series panel's button: the gates in order, then matchmaking. The screen base's
    // Select (an item chosen by index) stays visible beside it.
    using QuarnScreenBase::Select;
    void Select(int32_t series);
    void GoHome();
    // The cell at an item position (none outside the list).
    const SeriesCell* CellAt(int32_t item) const;
    std::vector<UISeriesItem*> Panels() const;

    const SeriesSelectShown& Shown() const { return m_shown; }

private:
    void TriggerPanels(const char* trigger);
    void CheckFee(int32_t series);
    void SetGameMode(bool value);
    void StartUnlock(int32_t newSeries);

    SeriesCells m_cells;
    SeriesUnlockSequence m_unlock;
    int32_t m_snapFramesLeft = -1;
    int32_t m_snapTarget = 0;
    bool m_unlockAfterSnap = false;
    SeriesSelectShown m_shown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Installs the screen's template in the program's scene.
void UseSeriesSelectScreen();

}  // namespace pitlune

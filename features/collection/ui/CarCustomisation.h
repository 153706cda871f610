#pragma once
// The car customisation screen's session: the livery on the car follows every choice at once,
// nothing is stored until Apply; the last applied livery is the backup, and leaving with
// unapplied changes asks first and, when the player leaves anyway, puts the backup back on the
// car. The livery list narrows by the filters of the dropdown; the colour presets and the colour
// selector can be tried and cancelled, and the colours randomised.

#include "ui/extras/FilterCollection.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

enum class LiveryFilterType : int32_t {
    None = 0, Starting = 1, Premium = 2, Special = 4, Year2022 = 8, Year2023 = 16, Year2024 = 32, Year2025 = 64
};

struct LiveryDesign {
    std::string id;
    uint32_t filterTypes = 0;
    std::vector<std::array<std::string, 3>> presets;  // colour ids, primary to tertiary
    std::array<bool, 3> customisable{};               // which colours the player may choose
    bool owned = false;
};

// The livery on the car: the design and its three colour ids (primary, secondary, tertiary).
struct LiveryChoice {
    std::string decalsId;
    std::array<std::string, 3> colours{};
    bool operator==(const LiveryChoice&) const = default;
};

// The colours tab's three colour buttons for a design: each shown when the design lets the
// player choose that colour, labelled by its place among the customisable ones (the first
// customisable is the primary, the next the secondary, the third the tertiary).
struct ColourButtons {
    std::array<bool, 3> shown{};
    std::array<const char*, 3> labelKeys{};
};
ColourButtons ColourButtonsOf(const std::array<bool, 3>& customisable);

struct CarCustomisationServices {
    std::function<void(const LiveryChoice&)> paintCar;   // the showroom car follows at once
    std::function<void(const LiveryChoice&)> setLivery;  // "api/game/equiplivery_v2"
    // The yes/no popup of the exit settings; onYes when the player leaves anyway.
    std::function<void(std::function<void()> onYes)> confirmExit;
    std::function<void(int32_t destination)> goToScreen;
    std::function<void(const std::string&)> logError;
    // A colour of the database drawn uniformly (randomise).
    std::function<std::string()> randomColour;
    // A design not owned tells the player it must be bought first (its colours stay closed).
    std::function<void()> showBuyFirstTip;
    // The screen closes on a livery other than the one it opened on (its analytics).
    std::function<void(const LiveryChoice&)> liveryCustomised;
};

class UICarCustomisationScreen {
public:
    // The dropdown's filters, in its order (the labels' keys are the designers' texts).
    static const std::vector<std::pair<LiveryFilterType, const char*>>& LiveryFilters();

    UICarCustomisationScreen(std::vector<LiveryDesign> designs, FilterMemoryType memory, CarCustomisationServices services);

    void OnWillTransitionIn(const LiveryChoice& current);
    // A design the item has put on the car, with the colours the car shows for it.
    void OnSelectLivery(const std::string& designId, const std::array<std::string, 3>& colours);
    void SelectColour(int32_t colourIndex, const std::string& colourId);
    // The colour selector of one colour (0 primary, 1 secondary, 2 tertiary): remembers the
    // three colours for a cancel; refused (the tip shown) for a design not owned, logged for an
    // index outside the three. True when it opened.
    bool ShowColourSelector(int32_t colourIndex);
    void HideColourSelector() { m_selectorIndex = -1; }
    void CancelColourSelector();
    // Three colours drawn from the database onto the car; only for an owned design whose three
    // colours are all customisable (the button's active variant), else nothing. True when done.
    bool RandomizeColours();
    bool CanRandomize() const;
    void MarkOwned(const std::string& designId);
    void ShowPresets();
    void OnPresetSelected(std::size_t preset);
    void HidePresets() { m_showingPresetUi = false; }
    void CancelPresetSelector();
    void ApplyLivery();
    void OnBackButton(int32_t cardsScreen);
    void HandleExitEvent(int32_t destination);
    void OnWillTransitionOut();
    void OnLiveryFilterChanged(std::size_t index, bool isActive);
    void ClearAllFilters();

    bool ApplyInteractable() const { return !(m_livery == m_backup); }
    const LiveryChoice& Livery() const { return m_livery; }
    const std::vector<std::string>& ShownLiveries() const { return m_shown; }
    bool ShowingPresets() const { return m_showingPresetUi; }
    // The colour the selector is open for; -1 while it is closed.
    int32_t SelectorIndex() const { return m_selectorIndex; }
    const LiveryDesign* CurrentDesign() const { return Design(m_livery.decalsId); }

private:
    void Paint();
    const LiveryDesign* Design(const std::string& id) const;
    void RefreshList();

    std::vector<LiveryDesign> m_designs;
    CarCustomisationServices m_services;
    FilterCollection<LiveryFilterType, LiveryDesign> m_filters;
    LiveryChoice m_livery, m_backup, m_atOpening;
    std::array<std::string, 3> m_tempColours{};
    bool m_exitWithoutSave = false, m_showingPresetUi = false;
    int32_t m_selectorIndex = -1;
    std::vector<std::string> m_shown;
};

}  // namespace pitlune

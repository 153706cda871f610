#pragma once
// The car customisation screen's session: the livery on the car follows every choice at once,
// nothing is stored until Apply; the last applied livery is the backup, and leaving with
// unapplied changes asks first and, when the player leaves anyway, puts the backup back on the
// car. The livery list narrows by the filters of the dropdown; the colour presets can be tried
// and cancelled.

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
    std::vector<std::array<int32_t, 3>> presets;
};

// The livery on the car: the design and its three colour ids.
struct LiveryChoice {
    std::string decalsId;
    std::array<int32_t, 3> colours{};
    bool operator==(const LiveryChoice&) const = default;
};

struct CarCustomisationServices {
    std::function<void(const LiveryChoice&)> paintCar;   // the showroom car follows at once
    std::function<void(const LiveryChoice&)> setLivery;  // "api/game/equiplivery_v2"
    // The yes/no popup of the exit settings; onYes when the player leaves anyway.
    std::function<void(std::function<void()> onYes)> confirmExit;
    std::function<void(int32_t destination)> goToScreen;
    std::function<void(const std::string&)> logError;
};

class UICarCustomisationScreen {
public:
    // The dropdown's filters, in its order (the labels' keys are the designers' texts).
    static const std::vector<std::pair<LiveryFilterType, const char*>>& LiveryFilters();

    UICarCustomisationScreen(std::vector<LiveryDesign> designs, FilterMemoryType memory, CarCustomisationServices services);

    void OnWillTransitionIn(const LiveryChoice& current);
    void OnSelectLivery(const std::string& designId);
    void SelectColour(int32_t colourIndex, int32_t colourId);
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

private:
    void Paint();
    const LiveryDesign* Design(const std::string& id) const;
    void RefreshList();

    std::vector<LiveryDesign> m_designs;
    CarCustomisationServices m_services;
    FilterCollection<LiveryFilterType, LiveryDesign> m_filters;
    LiveryChoice m_livery, m_backup;
    std::array<int32_t, 3> m_tempColours{};
    bool m_exitWithoutSave = false, m_showingPresetUi = false;
    std::vector<std::string> m_shown;
};

}  // namespace pitlune

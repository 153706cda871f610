#pragma once
// The qualifying screen's small components, as state the captures and tests read:
//   QualifyingLapSubscriber             turns the race's lap completions into the designers'
//                                       events: a lap, and both player cars qualified;
//   UIQualifyingTimer                   the sector the leading flying lap is in and the race clock;
//   UIQualifyingTrackInfoHeaderOverlay  laps, the series' number and the current weather in each
//                                       of its slots;
//   UIQualifyingDriver                  one driver's panel: a result row (name, photo, rarity,
//                                       position, best and per-compound times, qualifying stat)
//                                       and the starting-tyre selector with the equipped boost.

#include "base/Event.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceOverlays.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QualifyingLapSubscriber {
public:
    // The designers' events (empty: none).
    std::function<void()> OnLapCompleted;
    std::function<void()> OnBothDriversCompleted;
    explicit QualifyingLapSubscriber(std::function<QZSimulation::ClientRace*()> race) : m_race(std::move(race)) {}
    // While enabled and a race exists, every lap the race reports raises OnLapCompleted, then
    // OnBothDriversCompleted once the player's two cars have qualified (a single-driver race:
    // once its one car has).
    void OnEnable();
    void OnDisable() { m_lapHandle = {}; }

private:
    void OnLap();
    std::function<QZSimulation::ClientRace*()> m_race;
    base::ScopedEventHandle m_lapHandle;
};

class UIQualifyingTimer {
public:
    explicit UIQualifyingTimer(std::function<QZSimulation::ClientRace*()> race) : m_race(std::move(race)) {}
    // Clears both texts, reads the sectors' end points from the race track's layout and takes the
    // player's and the rival's cars.
    void OnEnable();
    // Each frame while a race runs: the sector of the leading car still on its flying lap
    // (progress strictly between 0 and 1; otherwise the text stays) and the race time as a lap time.
    void Update();
    const std::string& SectorName() const { return m_sectorName; }
    const std::string& Timer() const { return m_timer; }

private:
    std::function<QZSimulation::ClientRace*()> m_race;
    float m_sector1FinishPointProgress = 1.0f / 3.0f;
    float m_sector2FinishPointProgress = 2.0f / 3.0f;
    std::array<QZSimulation::ClientCar*, 4> m_cars{};
    std::string m_sectorName;
    std::string m_timer;
};

class UIQualifyingTrackInfoHeaderOverlay {
public:
    struct Slot {
        hud::UIWeatherIndicator m_weatherIndicator;
        std::string m_temperature;
        std::string m_temperatureSymbol;
    };
    // The current series' number (none: no current series).
    UIQualifyingTrackInfoHeaderOverlay(std::function<QZSimulation::ClientRace*()> race, std::function<std::optional<int32_t>()> seriesNumber,
                                       const Palette* palette, int32_t slots = 1);
    void TransitionIn();
    const std::string& LapCount() const { return m_lapCount; }
    const std::string& SeriesName() const { return m_seriesName; }
    const std::vector<Slot>& WeatherRace() const { return m_weatherRace; }

private:
    std::function<QZSimulation::ClientRace*()> m_race;
    std::function<std::optional<int32_t>()> m_seriesNumber;
    std::string m_lapCount;
    std::string m_seriesName;
    std::vector<Slot> m_weatherRace;
};

class UIQualifyingDriver {
public:
    // What the panel reads of the cards' room (above this one): a driver card at level 1 and a
    // boost card, by guid (none: not found); the boost's removal and the boost popup.
    struct DriverCardFacts {
        Rarity rarity = Rarity::Common;
        int32_t level = 1;
        int32_t season = 1;
        std::string icon;
    };
    struct BoostCardFacts {
        std::string localisedName;
        std::string icon;
    };
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        std::function<std::optional<DriverCardFacts>(const std::string& guid)> driverCard;
        std::function<std::optional<BoostCardFacts>(const std::string& guid)> boostCard;
        // The race's boost command for a driver (an empty guid removes the boost).
        std::function<void(int32_t driverIndex, const std::string& guid)> setBoost;
        // The boost popup for a driver (the router's OpenPopup {EquipBoostPopup, driver}).
        std::function<void(int32_t driverIndex)> openBoostPopup;
        std::function<void(std::string_view)> logError;
    };
    // One compound's slot: its button's "On", range text, lap time and qualified-on mark.
    struct QualifyingTyre {
        bool on = false;
        std::string durability;
        std::string lapTime;
        bool qualifyingIndicator = false;
    };
    static constexpr std::string_view k_noTime = "--:--.---";
    // The slots' compounds, in the panel's order.
    static constexpr std::array<ETyreType, 4> k_compounds = {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium};

    UIQualifyingDriver(Services services, const Palette* palette) : m_services(std::move(services)), m_palette(palette) {}
    hud::TyreRangeFormat m_tyreRangeType = hud::TyreRangeFormat::MinMaxRange;

    // Fills and shows the panel for a car (null hides it); the qualified-on mark is set now and
    // the tyre state written again on the next frame.
    void Show(QZSimulation::ClientCar* car, bool use3LetterDriverName);
    void Hide() { Toggle(false); }
    void Toggle(bool isVisible) { m_on = isVisible; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // A compound's button: the starting tyres for the car's driver.
    void SetTyres(ETyreType tyre);
    void OnBoostsButtonClicked();
    // Each frame: the pending tyre state and the boost.
    void Update();

    bool Shown() const { return m_on; }
    bool Interactable() const { return m_interactable; }
    const std::string& Name() const { return m_name; }
    const SpritePtr& Photo() const { return m_photo; }
    bool RarityShown() const { return m_rarityShown; }
    const kiln::Color& RarityColour() const { return m_rarityColour; }
    bool LegendaryShown() const { return m_legendaryShown; }
    const std::string& Level() const { return m_level; }
    const std::string& PositionNumber() const { return m_positionNumber; }
    const std::string& PositionOrdinal() const { return m_positionOrdinal; }
    const std::string& BestTime() const { return m_bestTime; }
    const std::string& QualifyingStat() const { return m_qualifyingStat; }
    bool BoostEquipped() const { return m_boostEquipped; }
    bool NoBoostEquipped() const { return m_noBoostEquipped; }
    const std::string& EquippedBoostName() const { return m_equippedBoostName; }
    // By compound (soft, hard, wet, medium).
    const QualifyingTyre& Tyre(ETyreType tyre) const;

private:
    void DriverInfo(bool use3LetterDriverName);
    void LapTimes();
    void Position();
    void TyreState();
    void BoostState();
    QualifyingTyre* Slot(ETyreType tyre);
    Services m_services;
    const Palette* m_palette;
    QZSimulation::ClientCar* m_car = nullptr;
    bool m_on = false;
    bool m_interactable = true;
    bool m_initialTyreStatePending = false;
    std::string m_name;
    SpritePtr m_photo;
    bool m_rarityShown = false;
    kiln::Color m_rarityColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_legendaryShown = false;
    std::string m_level;
    std::string m_positionNumber;
    std::string m_positionOrdinal;
    std::string m_bestTime;
    std::string m_qualifyingStat;
    bool m_boostEquipped = false;
    bool m_noBoostEquipped = true;
    std::string m_equippedBoostName;
    SpritePtr m_equippedBoostIcon;
    std::array<QualifyingTyre, 4> m_tyres{};
};

}  // namespace pitlune

#pragma once
// The in-race popups' logic: the forfeit popup's stakes and the forfeit itself, the in-race
// settings (toggles set from the save before their handlers attach, so opening the popup never
// writes the save), and the rankings popup's refresh twice a second with the chosen tab kept
// between openings.

#include "race/ui/RaceFlowScreens.h"
#include "race/ui/RaceWinningsWidgets.h"
#include "race/ui/hud/LiveRankingItem.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// What the player stakes by forfeiting, as the forfeit popup shows it.
struct ForfeitStakes {
    int32_t flagsLost = 0;
    int64_t coins = 0;
    bool trophies = false;
};
struct ForfeitFacts {
    bool passActive = false;
    // The current series: its flags lost on a loss, its wager and its number (none: no series).
    struct Series {
        int32_t flagsLostOnLoss = 0;
        int64_t wager = 0;
        int32_t seriesNumber = 0;
    };
    std::optional<Series> series;
    int32_t highestSeriesReached = 0;
    bool raceWeekend = false;
    std::optional<int64_t> pricePerRace;  // the player's tier of the current race weekend
};
ForfeitStakes ComputeForfeitStakes(const ForfeitFacts& facts);

// The forfeit popup: what giving up the race costs, and the forfeit itself.
class UIRaceForfeitPopup {
public:
    // What the forfeit reaches besides the flow's services (empty hooks: nothing done).
    struct Services {
        // The analytics collector: the race's end reason ("manualForfeit") and its completion as
        // lost to the rival.
        std::function<void(std::string_view reason)> analyticsRaceForfeited;
        // The crowd ambience stopped, then the race-ended music ("Race_Ended" at volume 1, pitch
        // 1, on the main music source, without matching the cross-fade timing).
        std::function<void()> stopAmbient;
        std::function<void(std::string_view clip)> playMusic;
        // The localised text of a key (empty: the key itself).
        std::function<std::string(std::string_view key)> localise;
    };
    UIRaceForfeitPopup(RaceFlowServices& flow, Services services) : m_flow(flow), m_services(std::move(services)) {}
    // Shows the stakes: the flags line (outside race weekends) or the race-weekend points, the
    // flags and coins lines and the trophy or plain description in a regular race, the moments
    // description without those lines in a feature race. Both amounts read as "N0" writes them,
    // the flags as the flags lost (the series' loss is a negative change).
    void TransitionIn(const ForfeitFacts& facts, RaceType raceType);
    // The confirm button: the race ends lost (the race server told), the analytics hear why, the
    // popup closes, the race-ended music starts and the results open through the transition screen.
    void ForfeitRace();

    bool LostFlagsShown() const { return m_lostFlags; }
    bool RaceWeekendPointsShown() const { return m_raceweekendPoints; }
    bool FlagsLineShown() const { return m_flagsRoot; }
    bool CoinsLineShown() const { return m_coinsRoot; }
    std::string_view DescriptionKey() const { return m_descriptionKey; }
    const std::string& Description() const { return m_popupDescription; }
    const std::string& LosesFlags() const { return m_losesFlags; }
    const std::string& LosesCoins() const { return m_losesCoins; }

private:
    RaceFlowServices& m_flow;
    Services m_services;
    bool m_lostFlags = false;
    bool m_raceweekendPoints = false;
    bool m_flagsRoot = false;
    bool m_coinsRoot = false;
    std::string_view m_descriptionKey;
    std::string m_popupDescription;
    std::string m_losesFlags;
    std::string m_losesCoins;
};

// A toggle of the settings popup: its value, and the handler attached while the popup is open.
class SettingsToggle {
public:
    void SetIsOnWithoutNotify(bool on) { m_on = on; }
    // The player's tap (or code setting it): the handler runs when attached and the value changes.
    void SetIsOn(bool on) {
        if (on == m_on) return;
        m_on = on;
        if (m_handler) m_handler(on);
    }
    void SetHandler(std::function<void(bool)> handler) { m_handler = std::move(handler); }
    bool IsOn() const { return m_on; }

private:
    bool m_on = false;
    std::function<void(bool)> m_handler;
};

struct InRaceSettingsSave {
    bool m_useCelcius = true;
    bool m_userSetSpeedometerUnits = false;
    bool m_useSpeedometerMph = false;
    bool m_enableHapticFeedback = true;
    bool m_userSetFPS = false;
    bool m_use60FPS = false;
};

// A volume slider of the settings popup: its normalised value (0..1) and the value change the
// designers bind to the popup.
class SettingsSlider {
public:
    void SetValueWithoutNotify(float value) { m_value = Clamp(value); }
    // The player's drag (or code setting it): the change runs when the value changes.
    void SetValue(float value) {
        value = Clamp(value);
        if (value == m_value) return;
        m_value = value;
        if (m_onChanged) m_onChanged(value);
    }
    void SetOnChanged(std::function<void(float)> onChanged) { m_onChanged = std::move(onChanged); }
    float NormalizedValue() const { return m_value; }

private:
    static float Clamp(float value) { return value > 1.0f ? 1.0f : value > 0.0f ? value : 0.0f; }  // NaN: 0
    float m_value = 0.0f;
    std::function<void(float)> m_onChanged;
};

// A speaker icon's animator bools for a slider's normalised value: muted at 0 or below, then one
// of four levels by quarters (the upper bound of each quarter belongs to it).
struct SpeakerAnimator {
    bool IsMuted = false;
    bool IsSpeakerLevel0 = false;
    bool IsSpeakerLevel1 = false;
    bool IsSpeakerLevel2 = false;
    bool IsSpeakerLevel3 = false;
    void Set(float v) {
        IsMuted = !(v > 0.0f);
        IsSpeakerLevel0 = v > 0.0f && v <= 0.25f;
        IsSpeakerLevel1 = v > 0.25f && v <= 0.5f;
        IsSpeakerLevel2 = v > 0.5f && v <= 0.75f;
        IsSpeakerLevel3 = v > 0.75f;
    }
    bool operator==(const SpeakerAnimator&) const = default;
};

class UIInRaceSettingsPopup {
public:
    // What the popup reaches besides the save (empty hooks: nothing done; volumes read 1).
    struct Services {
        // Routes a settings event (TemperatureUnitsChanged, SpeedometerUnitsChanged, TargetFPSChanged).
        std::function<void(QZEventCode)> route;
        // The audio manager's volumes, and the routed SetMusicVolume and SetSFXVolume.
        std::function<float()> musicVolume;
        std::function<float()> sfxVolume;
        std::function<void(float)> setMusicVolume;
        std::function<void(float)> setSfxVolume;
        std::function<void(PopupNames)> closePopup;
        std::function<void(PopupNames)> openPopup;
    };
    // `writeSave` stores the save at once (each change is saved).
    UIInRaceSettingsPopup(InRaceSettingsSave& save, std::function<void()> writeSave)
        : UIInRaceSettingsPopup(save, std::move(writeSave), Services{}) {}
    UIInRaceSettingsPopup(InRaceSettingsSave& save, std::function<void()> writeSave, Services services);
    // Opening: the sliders and speakers from the audio manager's volumes, the toggles from the save
    // (before their handlers attach, so nothing is written back), then the handlers.
    void TransitionIn();
    void TransitionOut();
    // The sliders' value change: the speaker from the slider, and the volume routed.
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    // The speaker icons: a muted slider back to full, any other to muted.
    void OnMusicSpeakerClicked() { m_musicSlider.SetValue(m_musicSlider.NormalizedValue() <= 0.0f ? 1.0f : 0.0f); }
    void OnSfxSpeakerClicked() { m_sfxSlider.SetValue(m_sfxSlider.NormalizedValue() <= 0.0f ? 1.0f : 0.0f); }
    // The forfeit button: this popup closes, the forfeit popup opens.
    void OpenForfeit();
    SettingsToggle m_temperature, m_speedometerUnits, m_haptic, m_targetFPS;
    SettingsSlider m_musicSlider, m_sfxSlider;
    const SpeakerAnimator& MusicSpeaker() const { return m_musicSpeakerAnimator; }
    const SpeakerAnimator& SfxSpeaker() const { return m_sfxSpeakerAnimator; }

private:
    void Write() {
        if (m_writeSave) m_writeSave();
    }
    void Route(QZEventCode code) const {
        if (m_services.route) m_services.route(code);
    }
    InRaceSettingsSave& m_save;
    std::function<void()> m_writeSave;
    Services m_services;
    SpeakerAnimator m_musicSpeakerAnimator, m_sfxSpeakerAnimator;
};

class UIRankingsPopup {
public:
    static constexpr float k_refreshFrequencySeconds = 0.5f;
    enum class Tab { Drivers, Teams };
    UIRankingsPopup() = default;
    // With its drivers list: the rows' services (the race they read) and palette; the teams
    // tab's rows read the same race, with the names, pit pass flags and palette of `teamRowLooks`.
    UIRankingsPopup(hud::UILiveRankingItem::Services rows, const Palette& palette, TeamScrollerServices teamRowLooks = {});
    // As it opens: the teams tab unless a feature race, the drivers tab chosen the first time,
    // and with a drivers list one row per car but the safety car, the team rows matched to the
    // race's teams (kept rows stay, surplus ones go from the end), and the list scrolled to the
    // better-placed player car.
    void TransitionIn(bool featureRace);
    // Every frame while the popup object is active: the chosen panel's rows refreshed twice a second.
    void Update(float frameTime);
    void ShowDrivers();
    void ShowTeams();
    Tab ChosenTab() const { return m_tab; }
    bool TeamsTabShown() const { return m_teamsTabShown; }
    int32_t Refreshes() const { return m_refreshes; }
    const std::vector<hud::UILiveRankingItem>& DriverRows() const { return m_driverRankings; }
    // The team rows made to match the race (row i shows the team at position i).
    int32_t TeamRows() const { return static_cast<int32_t>(m_teamItems.Rows().size()); }
    const std::vector<UITeamScrollerItem>& TeamItems() const { return m_teamItems.Rows(); }
    // The drivers list's item snapped to the top: the better race rank of the player's cars less
    // one (none: the list was never scrolled).
    std::optional<int32_t> ScrolledTo() const { return m_scrolledTo; }

private:
    QZSimulation::ClientRace* Race() const { return m_rowServices.race ? m_rowServices.race() : nullptr; }
    void MatchTeamRows();
    void RefreshRows();
    void ScrollToPlayer();
    bool isFirstShow = true;
    bool m_teamsTabShown = true;
    Tab m_tab = Tab::Drivers;
    float m_timeToNextRefresh = k_refreshFrequencySeconds;
    int32_t m_refreshes = 0;
    hud::UILiveRankingItem::Services m_rowServices;
    const Palette* m_palette = nullptr;
    std::vector<hud::UILiveRankingItem> m_driverRankings;
    UITeamScrollerList m_teamItems{TeamScrollerServices{}};
    std::optional<int32_t> m_scrolledTo;
};

}  // namespace pitlune

#pragma once
// "Medals": picks a difficulty, a rank and a theme, finds the grand prix event of that theme in
// the current or previous season through the server's debug look-ups (or takes an event id typed
// in, or a random one of the recent events), and adds the medal, or all 24 of the theme, to the
// profile through the server or to the debug list kept for crates.
//
// Look-ups are not cancelled: an answer updates the selection only while what it was asked for
// (theme and season, or the event id) is still selected; the event cache takes it either way.

#include "backend/request/Request.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/meta/progression/DebugOptionList.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/MedalManager.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugMedalsServices {
    std::function<bool()> paletteLoaded;                         // Game.GPPaletteLoaded
    std::function<const GrandPrixPalette*()> grandPrixPalette;
    // Subscribes to the router's GPPaletteLoaded; dropping the token disposes the subscription.
    std::function<std::shared_ptr<void>(std::function<void()>)> subscribePaletteLoaded;
    std::function<int32_t()> userSeason;                          // SessionState.UserSeason
    std::function<base::DateTime()> serverTime;                   // Game.ServerTime
    std::function<std::string(int32_t)> difficultyName;           // GrandPrixPalette.GetDifficultyNameLocalised
    std::function<std::string(int32_t)> medalTierName;            // MedalManager.GetMedalTierNameLocalised
    std::function<bool(const std::string& id)> hasMedal;          // MedalDataBase.HasMedalInDatabase
    std::function<void(const MedalItemDTO&, int32_t season)> addPlayerMedal;  // MedalManager.AddPlayerMedal
    // A new empty medal database and the profile's sprite collections rebuilt for both seasons.
    std::function<void()> clearProfileMedals;
    std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)> randomRange;  // the engine's
    std::function<void(const std::string& section, const std::string& message)> logError;
    IRequestHandler* requestHandler = nullptr;
};

class DebugMedals : public DebugSectionBehaviour {
public:
    static constexpr const char* k_logSection = "DebugMedals";
    static constexpr int32_t kNumberOfGpEventsToFetchAtStart = 100;
    static constexpr const char* k_randomIdError = "<b><color=#ff5555ff>ERROR: Can't find available Id</color></b>";

    struct GPTheme {
        std::string ThemeCode, ThemeName;
    };
    struct GPThemeAndSeason {
        std::string ThemeCode;
        int32_t Season = 0;
        auto operator<=>(const GPThemeAndSeason&) const = default;
    };
    struct GPNameAndId {
        std::string Id, EventName;
    };

    DebugMedals(DebugGui& gui, DebugMedalsServices services);
    ~DebugMedals() override;

    // The debug medals offered to crates (no crate reads them yet).
    static std::vector<MedalDataItem>& CrateDebugMedals();

    // The section is enabled: initialises now, or when the palette has loaded.
    void Enable();
    void Initialise();
    void UpdateSelectedMedal();
    void SelectGpEventByTheme(const std::string& themeCode);
    void SelectGpEventEventId(const std::string& eventId);
    bool TryGetRandomAvailableEventId(std::string& gpId);
    void DebugAddMedal(const MedalDataItem& medal);
    static bool IsEmptyOrEmptyGuid(const std::string& eventId);
    int32_t Season() const;

    DebugOptionList& DifficultyOption() { return m_difficultyOption; }
    DebugOptionList& RankOption() { return m_rankOption; }
    DebugOptionList& ThemeOption() { return m_themeOption; }
    const std::string& CurrentGpEventId() const { return m_currentGpEventId; }
    const std::string& CurrentGpEventName() const { return m_currentGpEventName; }
    std::string m_gpEventIdTextInput;

protected:
    void OnStarted() override { Enable(); }
    void OnDisabled() override { m_onGpPaletteLoaded.reset(); }
    void draw() override;

private:
    void GetGpEventInfo(const std::string& themeCode, std::function<void(std::string, std::string)> onComplete);
    void GetGPEventFromServer(const std::string& id, std::function<void(std::string, std::string)> onComplete);
    void DrawRandomGpEventIdButton();
    void DrawStatus();
    bool HasValidMedal() const;
    MedalDataItem MakeMedal(int32_t difficulty, int32_t rank) const;
    void LogError(const std::string& message) const;
    IRequestHandler* Handler() const;

    DebugMedalsServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_initialised = false;
    bool _hasFetchedPastEvents = false;
    int32_t _currentDifficulty = 0;
    int32_t _currentRank = 0;
    std::string _currentThemeCode;
    std::string m_currentGpEventId;
    std::string m_currentGpEventName;
    bool _currentSeason = true;
    bool _useGpEventIdOverride = false;
    std::vector<GPTheme> _gpThemes;
    DebugOptionList m_difficultyOption, m_rankOption, m_themeOption;
    std::string _randomGpEventIdError;
    std::map<GPThemeAndSeason, GPNameAndId> _gpEventsCache;
    std::map<std::string, std::string> _pastGpsCache;
    std::shared_ptr<void> m_onGpPaletteLoaded;
};

}  // namespace pitlune

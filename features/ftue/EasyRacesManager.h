#pragma once
// The easy races after the practice race: local races against scaled-down AI, in phases that
// each last a number of wins. The backend counts entries and wins (the client never does); the
// active configuration is kept in the save so a player keeps it across launches.

#include "backend/api/BackendAPIServices.h"
#include "backend/persistence/Save.h"
#include "features/ftue/FTUEConfiguration.h"
#include "features/ftue/LocalRaceConfig.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct EasyRacesConfig {
    struct Phase {
        std::string LocalRaceConfigName;
        int VictoriesToProceed = 0;  // -1: a phase the player stays in when it is the last
        LocalRaceConfig::Modifiers Modifiers;
        bool IsValid() const {
            return !LocalRaceConfigName.empty() && (VictoriesToProceed == -1 || VictoriesToProceed > 0) &&
                   Modifiers.IsValid();
        }
        BASE_RECORD(Phase, LocalRaceConfigName, VictoriesToProceed, Modifiers)
    };

    std::string ConfigId;
    int NumberOfRaces = 0;
    int EndSeries = 0;
    std::vector<Phase> Phases;

    int TotalVictoriesInAllPhases() const;
    bool IsValid() const;
    BASE_RECORD(EasyRacesConfig, ConfigId, NumberOfRaces, EndSeries, Phases)
};

struct EasyRacesConfigWrapper {
    std::string name;  // the asset name
    EasyRacesConfig Config;
};

struct EasyRacesConfigsCollection {
    std::vector<EasyRacesConfigWrapper> m_easyRacesConfigWrappers;
};

struct EasyRacesCollection {
    std::vector<LocalRaceConfig> m_localRaceConfigs;
};

// The manager's neighbours; an empty member is skipped.
struct EasyRacesServices {
    std::function<int()> userSeason;
    std::function<int()> highestSeriesReached;
    std::function<bool()> areEasyRacesActive;  // the first-run manager's AreEasyRacesActive()
    std::function<void()> writeSave;
    std::function<void(const std::string& configId)> updateEasyRaceUserProperty;
    // Builds and starts the local race (matchmaking's CreateEasyMatch).
    std::function<void(const LocalRaceConfig&, const LocalRaceConfig::Modifiers&)> createEasyMatch;
    FTUELog log;
    FTUELog logError;
};

class EasyRacesManager : public IEasyRacesReceiver {
public:
    static constexpr const char* k_logSectionName = "EasyRacesManager";
    static constexpr int k_firstSupportedSeason = 2;

    // Indexed by the season number itself (entries 0 and 1 are placeholders).
    std::vector<EasyRacesConfigWrapper> m_defaultConfigs;
    std::vector<EasyRacesConfigsCollection> m_configsCollections;
    std::vector<LocalRaceConfig> m_defaultLocalRaceConfigs;
    std::vector<EasyRacesCollection> m_raceCollections;

    // Where the manager finds the game's save each time it reads or writes it (the save is
    // replaced when another account's data is wiped); no reference to one save is kept.
    using SaveSource = std::function<Save*()>;

    EasyRacesManager(SaveSource save, EasyRacesServices services)
        : m_saveSource(std::move(save)), m_services(std::move(services)) {}
    // A manager over one save the caller keeps alive (tools and tests).
    EasyRacesManager(Save& save, EasyRacesServices services)
        : EasyRacesManager(SaveSource([&save] { return &save; }), std::move(services)) {}

    const EasyRacesConfig& RacesConfig() const { return m_racesConfig; }
    bool IsOnEasyRace() const { return m_services.areEasyRacesActive && m_services.areEasyRacesActive(); }
    bool IsFirstEasyRaceCompleted() const { return !IsOnEasyRace() || m_easyRacesEntered > 0; }
    int EasyRacesEntered() const { return m_easyRacesEntered; }
    int CurrentEasyRaceIndex() const { return m_easyRacesWon; }

    bool IsConfigStored() const { return StoredConfig().has_value(); }
    void ActivateStoredConfigOrDefault();
    void ActivateDefaultConfig();
    bool TryActivateNamedConfig(const std::string& name);
    bool TryFindConfig(const std::string& name, EasyRacesConfig& config) const;

    int GetCurrentPhaseIndex() const;
    // None only when neither the active nor the season's default configuration has a phase.
    std::optional<EasyRacesConfig::Phase> GetCurrentPhase() const;
    const EasyRacesConfig* GetDefaultRaceConfig() const;
    const LocalRaceConfig* GetDefaultLocalRaceConfig() const;
    const LocalRaceConfig* FindLocalRaceConfigByName(const std::string& name) const;
    bool HasFinishedEasyRaces() const;
    // False (logged) when no race setup exists for the season: the caller then goes online.
    bool CanCreateEasyMatch() const;
    void CreateEasyMatch();
    void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override;

private:
    int Season() const { return m_services.userSeason ? m_services.userSeason() : 0; }
    template <typename T>
    const T* AtSeason(const std::vector<T>& list, const char* what) const;
    std::optional<EasyRacesConfig> StoredConfig() const;
    void Activate(const EasyRacesConfig& config);
    void Log(const std::string& t) const { if (m_services.log) m_services.log(t); }
    void LogError(const std::string& t) const { if (m_services.logError) m_services.logError(t); }

    // The source's save; without one, a default save of the manager's own, which nothing stores.
    Save& CurrentSave() const;

    SaveSource m_saveSource;
    mutable std::unique_ptr<Save> m_unstoredSave;
    EasyRacesServices m_services;
    EasyRacesConfig m_racesConfig;
    int m_easyRacesEntered = 0;
    int m_easyRacesWon = 0;
};

// The opponent at totalRaces modulo the list's size, so consecutive races cycle; with no
// authored opponent an empty profile (the default picture), logged.
EasyRacePlayerProfile GetEasyRaceOpponent(const std::vector<EasyRacePlayerProfile>& opponents, int totalRaces,
                                          const FTUELog& logError);

}  // namespace pitlune

/*
 * Chooses the active easy-race configuration, works out the current phase from the number of wins
 * and passes the phase's race setup to the createEasyMatch callback. The season lists must be
 * filled before a configuration is activated, and a valid stored configuration takes precedence
 * over the season's default. The entry and win counters change only in
 * UpdateEasyRacesStateFromServer; the phase lookup and the finish check read them. Lookups return
 * pointers into the manager's own lists, so such a pointer must not be kept once those lists are
 * replaced.
 */
#include "features/ftue/EasyRacesManager.h"

#include "base/JsonReader.h"
#include "base/JsonWriter.h"

#include <exception>

namespace pitlune {

int EasyRacesConfig::TotalVictoriesInAllPhases() const {
    int total = 0;
    for (const Phase& p : Phases) total += p.VictoriesToProceed;
    return total;
}

// An empty phase list passes; GetCurrentPhase covers that case with the season's default
// configuration.
bool EasyRacesConfig::IsValid() const {
    if (ConfigId.empty() || NumberOfRaces < 1 || EndSeries < 1) return false;
    for (const Phase& p : Phases)
        if (!p.IsValid()) return false;
    return true;
}

// The season-indexed lists are authored per season; a season beyond a list reads nothing
// (logged) instead of past its end.
template <typename T>
const T* EasyRacesManager::AtSeason(const std::vector<T>& list, const char* what) const {
    // The list index is the season number itself, with no offset: season 2 reads entry 2 and needs
    // a list of at least three entries.
    const int season = Season();
    if (season >= 0 && season < static_cast<int>(list.size())) return &list[static_cast<size_t>(season)];
    LogError(std::string("No ") + what + " for season " + std::to_string(season));
    return nullptr;
}

// Asks the source on each call, because the save may have been replaced since the last one. The
// fallback save is created on first need and then reused, so values written to it can be read back
// during the manager's lifetime.
Save& EasyRacesManager::CurrentSave() const {
    if (Save* save = m_saveSource ? m_saveSource() : nullptr) return *save;
    if (!m_unstoredSave) m_unstoredSave = std::make_unique<Save>();
    return *m_unstoredSave;
}

// An absent, unreadable or invalid configuration gives nullopt, which lets the caller fall back to
// the default; only the unreadable case is logged.
std::optional<EasyRacesConfig> EasyRacesManager::StoredConfig() const {
    const std::string& text = CurrentSave().m_easyRacesConfig.Text();
    if (text.empty() || CurrentSave().m_easyRacesConfig.IsNull()) return std::nullopt;
    try {
        auto config = base::ReadJson<EasyRacesConfig>(text, "Save/m_easyRacesConfig");
        if (config.IsValid()) return config;
    } catch (const std::exception& e) {
        LogError(std::string("The saved easy-race configuration is unreadable: ") + e.what());
    }
    return std::nullopt;
}

// The save's field has to be set before writeSave runs, otherwise the old configuration would be
// written out.
void EasyRacesManager::Activate(const EasyRacesConfig& config) {
    m_racesConfig = config;
    CurrentSave().m_easyRacesConfig = base::JsonText::FromTrustedText(base::WriteJson(config));
    if (m_services.writeSave) m_services.writeSave();
}

void EasyRacesManager::ActivateStoredConfigOrDefault() {
    if (auto stored = StoredConfig()) {
        // Taken straight into memory without Activate: it came from the save, so writing it back
        // would be pointless.
        m_racesConfig = *stored;
        return;
    }
    ActivateDefaultConfig();
}

void EasyRacesManager::ActivateDefaultConfig() {
    // Returns before AtSeason, so a player in a season without easy races causes no error log. The
    // active configuration stays as it was.
    if (Season() <= 1) return;
    if (const EasyRacesConfigWrapper* wrapper = AtSeason(m_defaultConfigs, "default easy-race configuration"))
        Activate(wrapper->Config);
}

// The first entry with the name wins. On failure config is left unchanged.
bool EasyRacesManager::TryFindConfig(const std::string& name, EasyRacesConfig& config) const {
    const EasyRacesConfigsCollection* collection = AtSeason(m_configsCollections, "easy-race configurations");
    if (!collection) return false;
    for (const EasyRacesConfigWrapper& w : collection->m_easyRacesConfigWrappers) {
        if (w.name == name) {
            config = w.Config;
            return true;
        }
    }
    return false;
}

bool EasyRacesManager::TryActivateNamedConfig(const std::string& name) {
    EasyRacesConfig config;
    if (name.empty() || !TryFindConfig(name, config)) return false;
    Activate(config);
    return true;
}

// Subtracts each phase's wins until the remainder drops below zero. With phases of 2 and 3 wins, 0
// or 1 win gives index 0, 2 to 4 wins give index 1, and 5 or more stay on the last index, 1. An
// empty phase list gives -1.
int EasyRacesManager::GetCurrentPhaseIndex() const {
    int remaining = m_easyRacesWon;
    const auto& phases = m_racesConfig.Phases;
    for (size_t i = 0; i < phases.size(); ++i) {
        remaining -= phases[i].VictoriesToProceed;
        if (remaining < 0) return static_cast<int>(i);
    }
    return static_cast<int>(phases.size()) - 1;
}

const EasyRacesConfig* EasyRacesManager::GetDefaultRaceConfig() const {
    const EasyRacesConfigWrapper* w = AtSeason(m_defaultConfigs, "default easy-race configuration");
    return w ? &w->Config : nullptr;
}

std::optional<EasyRacesConfig::Phase> EasyRacesManager::GetCurrentPhase() const {
    const int index = GetCurrentPhaseIndex();
    const auto valid = [index](const EasyRacesConfig& c) {
        return index >= 0 && index < static_cast<int>(c.Phases.size());
    };
    if (valid(m_racesConfig)) return m_racesConfig.Phases[static_cast<size_t>(index)];
    const EasyRacesConfig* fallback = GetDefaultRaceConfig();
    if (fallback && valid(*fallback)) return fallback->Phases[static_cast<size_t>(index)];
    // Reached when the active configuration has no phases and the index is therefore -1; play then
    // starts from the default configuration's first phase.
    if (fallback && !fallback->Phases.empty()) return fallback->Phases.front();
    LogError("No easy-race phase in the active or the season's default configuration");
    return std::nullopt;
}

const LocalRaceConfig* EasyRacesManager::GetDefaultLocalRaceConfig() const {
    return AtSeason(m_defaultLocalRaceConfigs, "default local race setup");
}

// An empty or unknown name ends in the season's default setup, so null means that the season has
// no default entry either.
const LocalRaceConfig* EasyRacesManager::FindLocalRaceConfigByName(const std::string& name) const {
    if (!name.empty()) {
        if (const EasyRacesCollection* c = AtSeason(m_raceCollections, "easy-race setups"))
            for (const LocalRaceConfig& r : c->m_localRaceConfigs)
                if (r.name == name) return &r;
    }
    return GetDefaultLocalRaceConfig();
}

// Any one of three limits ends the easy races: the series reached, the wins or the entries. Before
// a configuration is activated EndSeries is 0, so a player at series 0 or above already counts as
// finished.
bool EasyRacesManager::HasFinishedEasyRaces() const {
    const int highest = m_services.highestSeriesReached ? m_services.highestSeriesReached() : CurrentSave().GetCurrentSeries();
    if (highest >= m_racesConfig.EndSeries) return true;
    return m_easyRacesWon >= m_racesConfig.TotalVictoriesInAllPhases() ||
           m_easyRacesEntered >= m_racesConfig.NumberOfRaces;
}

bool EasyRacesManager::CanCreateEasyMatch() const {
    const std::optional<EasyRacesConfig::Phase> phase = GetCurrentPhase();
    return phase && FindLocalRaceConfigByName(phase->LocalRaceConfigName) != nullptr;
}

void EasyRacesManager::CreateEasyMatch() {
    Log("Creating an easy race match...");
    const std::optional<EasyRacesConfig::Phase> phase = GetCurrentPhase();
    const LocalRaceConfig* setup = phase ? FindLocalRaceConfigByName(phase->LocalRaceConfigName) : nullptr;
    // The setup is non-null only when phase has a value, so this check also covers the phase
    // dereference below.
    if (!setup) {
        LogError("No easy race can be built for season " + std::to_string(Season()));
        return;
    }
    if (m_services.updateEasyRaceUserProperty) m_services.updateEasyRaceUserProperty(m_racesConfig.ConfigId);
    if (m_services.createEasyMatch) m_services.createEasyMatch(*setup, phase->Modifiers);
}

void EasyRacesManager::UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) {
    if (!progress) return;
    // Each counter is optional in the reply; one that is missing keeps its previous value.
    if (progress->easyRacesCount) m_easyRacesEntered = *progress->easyRacesCount;
    if (progress->easyRacesWinCount) m_easyRacesWon = *progress->easyRacesWinCount;
    Log("The current easy race step is " + std::to_string(m_easyRacesWon) + ".");
    if (m_racesConfig.IsValid() && m_easyRacesWon >= m_racesConfig.TotalVictoriesInAllPhases())
        Log("The last easy race completed, they are no longer available.");
}

EasyRacePlayerProfile GetEasyRaceOpponent(const std::vector<EasyRacePlayerProfile>& opponents, int totalRaces,
                                          const FTUELog& logError) {
    if (opponents.empty()) {
        if (logError) logError("No easy-race opponent is authored: showing an empty profile");
        return {};
    }
    const int n = static_cast<int>(opponents.size());
    // The second modulo keeps the index in range for a negative count. With three opponents, 4
    // gives index 1, and -1 gives -1, then 2, then index 2.
    return opponents[static_cast<size_t>(((totalRaces % n) + n) % n)];
}

}  // namespace pitlune

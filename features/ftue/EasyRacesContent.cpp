/*
 * Turns the authored JSON text into season-indexed tables and copies them into a manager. Parsing
 * first fills the private record types, then each season is checked as a whole before any of its
 * data goes into the result, and the first problem ends the read with a message and no content.
 * Since the checks run here, a phase that reaches the manager through ApplyTo names a race setup
 * known for its season. ReadEasyRacesContent has to succeed before ApplyTo has anything to copy.
 */
#include "features/ftue/EasyRacesContent.h"

#include "base/JsonReader.h"

#include <algorithm>
#include <exception>

namespace pitlune {
namespace {

// Pairs a configuration with its name under the lower-case keys the JSON uses; it is rebuilt as an
// EasyRacesConfigWrapper once checked.
struct EasyRacesNamedConfigRecord {
    std::string name;
    EasyRacesConfig config;
    BASE_RECORD(EasyRacesNamedConfigRecord, name, config)
};

struct EasyRacesSeasonRecord {
    int season = 0;
    EasyRacesNamedConfigRecord defaultConfig;
    std::vector<EasyRacesNamedConfigRecord> configs;
    LocalRaceConfig defaultRaceSetup;
    std::vector<LocalRaceConfig> raceSetups;
    BASE_RECORD(EasyRacesSeasonRecord, season, defaultConfig, configs, defaultRaceSetup, raceSetups)
};

struct EasyRacesFileRecord {
    std::vector<EasyRacesSeasonRecord> seasons;
    BASE_RECORD(EasyRacesFileRecord, seasons)
};

// Applied to the default setup and to each listed one. The name matters because phases refer to
// setups by name.
bool EasyRacesSetupUsable(const LocalRaceConfig& setup) { return !setup.name.empty() && !setup.tracks.empty(); }

// Why the season's configuration cannot be played, or empty.
std::string EasyRacesConfigProblem(const EasyRacesSeasonRecord& season, const EasyRacesNamedConfigRecord& named) {
    if (named.name.empty()) return "a configuration without a name";
    // Validity comes before the phase loop, so the names compared below are known not to be empty.
    if (!named.config.IsValid()) return "the configuration " + named.name + " is not valid";
    for (const EasyRacesConfig::Phase& phase : named.config.Phases) {
        // The default setup counts as a match although it is not in raceSetups:
        // FindLocalRaceConfigByName searches the list and then returns the season's default, so
        // such a phase still gets the setup it names.
        const bool found = phase.LocalRaceConfigName == season.defaultRaceSetup.name ||
                           std::any_of(season.raceSetups.begin(), season.raceSetups.end(),
                                       [&](const LocalRaceConfig& setup) { return setup.name == phase.LocalRaceConfigName; });
        if (!found) return "the configuration " + named.name + " names no race setup " + phase.LocalRaceConfigName;
    }
    return {};
}

}  // namespace

// Replaces the manager's four lists with copies, so one content can serve several managers. The
// manager's active configuration is untouched until one of its activation methods runs.
void EasyRacesContent::ApplyTo(EasyRacesManager& manager) const {
    manager.m_defaultConfigs = defaultConfigs;
    manager.m_configsCollections = configs;
    manager.m_defaultLocalRaceConfigs = defaultRaceSetups;
    manager.m_raceCollections = raceSetups;
}

std::optional<EasyRacesContent> ReadEasyRacesContent(const std::string& text, std::string& error) {
    EasyRacesFileRecord file;
    try {
        file = base::ReadJson<EasyRacesFileRecord>(text, "easy_races");
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    EasyRacesContent content;
    for (const EasyRacesSeasonRecord& season : file.seasons) {
        const std::string where = "season " + std::to_string(season.season) + ": ";
        if (season.season < EasyRacesManager::k_firstSupportedSeason) {
            error = where + "easy races start in season " + std::to_string(EasyRacesManager::k_firstSupportedSeason);
            return std::nullopt;
        }
        // A repeated season would overwrite the defaults but append its named configurations to
        // those already there, mixing two entries.
        if (std::find(content.seasons.begin(), content.seasons.end(), season.season) != content.seasons.end()) {
            error = where + "given twice";
            return std::nullopt;
        }
        if (!EasyRacesSetupUsable(season.defaultRaceSetup)) {
            error = where + "the default race setup needs a name and a track";
            return std::nullopt;
        }
        for (const LocalRaceConfig& setup : season.raceSetups) {
            if (!EasyRacesSetupUsable(setup)) {
                error = where + "the race setup '" + setup.name + "' needs a name and a track";
                return std::nullopt;
            }
        }
        // Puts the default and the named configurations through the same check. The pointers refer
        // into file, which outlives the loop and is not changed in it.
        std::vector<const EasyRacesNamedConfigRecord*> all{&season.defaultConfig};
        for (const EasyRacesNamedConfigRecord& named : season.configs) all.push_back(&named);
        for (const EasyRacesNamedConfigRecord* named : all) {
            if (const std::string problem = EasyRacesConfigProblem(season, *named); !problem.empty()) {
                error = where + problem;
                return std::nullopt;
            }
        }
        const auto index = static_cast<size_t>(season.season);
        // Lists only grow, and all four together, so seasons may come in any order. Season 4 first
        // gives size 5; season 2 afterwards fits at index 2 without a resize, and index 3 stays
        // default-constructed.
        if (content.defaultConfigs.size() <= index) {
            content.defaultConfigs.resize(index + 1);
            content.configs.resize(index + 1);
            content.defaultRaceSetups.resize(index + 1);
            content.raceSetups.resize(index + 1);
        }
        content.defaultConfigs[index] = {season.defaultConfig.name, season.defaultConfig.config};
        for (const EasyRacesNamedConfigRecord& named : season.configs)
            content.configs[index].m_easyRacesConfigWrappers.push_back({named.name, named.config});
        content.defaultRaceSetups[index] = season.defaultRaceSetup;
        content.raceSetups[index].m_localRaceConfigs = season.raceSetups;
        content.seasons.push_back(season.season);
    }
    return content;
}

}  // namespace pitlune

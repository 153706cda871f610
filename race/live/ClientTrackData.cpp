/*
 * Joins a track record with its rules, presentation and AI fields into one ClientTrackData, by two
 * routes. The baked route reads the design folder into LocalSimData, and GetBakedTrackData
 * resolves the names there, throwing when a piece is missing. The downloaded route starts at
 * ClientTrackDataManager, which asks its cache first and then the factory; the factory pulls the
 * record through a delegate and the rules from GameRulesManager, and it logs and returns null
 * where the baked route would throw. Rules fall back to the Default set on the downloaded route,
 * while a missing record or presentation ends the build. Setup has to run before the manager can
 * find a track.
 */
#include "race/live/ClientTrackData.h"

#include "base/AsciiCase.h"
#include "base/DurableFile.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonReader.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <filesystem>

namespace QZSimulation {

// Null entries are skipped. The result shares ownership, so a track built with it stays valid
// after the list is gone.
std::shared_ptr<const TrackDataPalette> FullTrackList::GetTrackByLayoutGUIDString(const std::string& guid) const {
    for (const auto& palette : TrackDataPalettes)
        if (palette && palette->m_trackLayoutGuid == guid) return palette;
    return nullptr;
}

// Throws when the file can't be read, so a caller never receives a null list.
std::shared_ptr<FullTrackList> FullTrackList::Load(const std::string& path) {
    const std::optional<std::string> text = base::ReadWholeFile(path);
    if (!text) throw base::InvalidOperationException("No track list at " + path);
    return std::make_shared<FullTrackList>(base::ReadJson<FullTrackList>(*text, path));
}

namespace {

// Serves both public getters; `best` picks the column and the tyre type picks the row. An unlisted
// type leaves the switch and reaches the log and the 0 below it, so a caller must not take 0 for a
// real lap time.
float TrackTime(const pitlune::ServerTrackData& data, pitlune::ETyreType tyre, bool best, const SimDataLog& log) {
    switch (tyre) {
        case pitlune::ETyreType::Soft: return best ? data.bestSoftTime : data.worstSoftTime;
        case pitlune::ETyreType::Hard: return best ? data.bestHardTime : data.worstHardTime;
        case pitlune::ETyreType::Wet: return best ? data.bestWetTime : data.worstWetTime;
        case pitlune::ETyreType::Medium: return best ? data.bestMediumTime : data.worstMediumTime;
        default: break;
    }
    WriteSimDataLog(log, ClientRaceLogLevel::Error, "ClientTrackData",
                    "Invalid tyre type " + std::string(pitlune::ToString(tyre)));
    return 0.0f;
}

// The design data's documents of one folder, in ordinal order of their file names.
std::vector<std::filesystem::path> Documents(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    // Subfolders are not searched, and a missing folder makes the iterator throw
    // std::filesystem::filesystem_error, which ends the whole load.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && base::EndsWithIgnoreAsciiCase(entry.path().filename().string(), ".json"))
            files.push_back(entry.path());
    // Directory iteration has no defined order. Sorting fixes the order of the baked lists, and
    // with it which of two equal names the first-match lookups find. The comparison is by
    // character, so "S10.json" comes before "S2.json".
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// Reads one document as T. An unreadable file throws with its path, and the path also goes to the
// JSON reader as the document's name.
template <typename T>
T ReadDocument(const std::filesystem::path& file) {
    const std::optional<std::string> text = base::ReadWholeFile(file);
    if (!text) throw base::InvalidOperationException("No design document " + file.string());
    return base::ReadJson<T>(*text, file.string());
}

}  // namespace

float ClientTrackData::GetBestTrackTime(pitlune::ETyreType tyre, const SimDataLog& log) const {
    return TrackTime(*ServerTrackData, tyre, true, log);
}

float ClientTrackData::GetWorstTrackTime(pitlune::ETyreType tyre, const SimDataLog& log) const {
    return TrackTime(*ServerTrackData, tyre, false, log);
}

// Fills the three baked lists first and the series slots last. An exception from any document
// leaves the caller with no data at all, as the half-filled object is dropped.
std::shared_ptr<LocalSimData> LocalSimData::LoadFromDesign(const std::string& designFolder, const SimDataLog& log) {
    auto data = std::make_shared<LocalSimData>();
    for (const auto& file : Documents(designFolder + "ServerTrackData")) {
        auto track = ReadDocument<std::shared_ptr<pitlune::ServerTrackData>>(file);
        // A document can hold a null record; it is skipped here because the next lines read its
        // id.
        if (!track) continue;
        // Cuts at the first underscore only: "S01_Copse_Hollow" becomes "Copse_Hollow", and an id
        // without an underscore is used whole. The record keeps its full id, which
        // GetBakedTrackData matches.
        const std::size_t underscore = track->id.find('_');
        std::string name = underscore == std::string::npos ? track->id : track->id.substr(underscore + 1);
        data->AllBakedTrackDatas.push_back({std::move(name), std::move(track)});
    }
    // A rules table is known by its file name without the extension, so a record whose gameRules
    // is "Sprint" needs "Sprint.json". Renaming a file breaks the records that name it.
    for (const auto& file : Documents(designFolder + "QZGameRulesData"))
        data->AllBakedGameRules.push_back(
            {file.stem().string(), std::make_shared<const pitlune::GameRules>(ReadDocument<pitlune::GameRules>(file))});
    for (const auto& file : Documents(designFolder + "AiStatsConfig")) {
        std::vector<SimData::AiLoadout> loadouts;
        // Restarts for each file and is raised before use, so the first car in every configuration
        // is "AI Team 1".
        int32_t team = 0;
        for (const pitlune::CarStats& stats : ReadDocument<std::vector<pitlune::CarStats>>(file))
            loadouts.push_back(SimData::AiLoadout::FromCarStats(stats, "AI Team " + std::to_string(++team)));
        data->AllBakedAiStatsConfig.emplace_back(file.stem().string(), std::move(loadouts));
    }
    // Has to follow the loop above, since the series slots are copied from AllBakedAiStatsConfig.
    data->UpdateLocalSeriesData(log);
    return data;
}

// Copies the series configurations out of the baked list. Names count from 1 and slots from 0, so
// n = 12 fills slot 11, the last one. Call it again after changing the baked list, because the
// slots hold copies.
void LocalSimData::UpdateLocalSeriesData(const SimDataLog& log) {
    for (int32_t n = 1; n <= k_localSeriesCount; ++n) {
        const std::string name = base::Format(AiStatsConfigManager::k_seriesNamePrefix, n);
        SimData::AiStatsConfig config;
        if (TryGetBakedAiStats(name, config)) {
            SeriesAiStatsConfig[static_cast<std::size_t>(n - 1)] = std::move(config);
        } else {
            // The slot is not touched: it stays empty if it was never filled, and keeps its
            // earlier configuration on a repeated call. One gap does not stop the series after it.
            WriteSimDataLog(log, ClientRaceLogLevel::Error, "LocalSimData",
                            "Missing " + name + " in Local Sim Data! Check if it exists in TrackData spreadsheet!");
        }
    }
}

// The name must match exactly, case included, and the first match wins. `config` is written only
// on success, so a caller must test the result before using it.
bool LocalSimData::TryGetBakedAiStats(const std::string& name, SimData::AiStatsConfig& config) const {
    for (const SimData::AiStatsConfig& baked : AllBakedAiStatsConfig) {
        if (baked.Name == name) {
            config = baked;
            return true;
        }
    }
    return false;
}

// Resolves the names in one baked record, in the order record, rules, presentation, AI
// configurations. The first piece that can't be found throws, so a returned track is complete.
std::shared_ptr<ClientTrackData> LocalSimData::GetBakedTrackData(const std::string& trackGuid, const FullTrackList& trackList,
                                                                 std::shared_ptr<const pitlune::GameRules> defaultRules) const {
    // `trackGuid` is compared with the record's id here. The record has a trackGuid field of its
    // own, which names the layout and is used further down to find the presentation.
    const auto track = std::find_if(AllBakedTrackDatas.begin(), AllBakedTrackDatas.end(),
                                    [&](const BakedTrack& baked) { return baked.Data && baked.Data->id == trackGuid; });
    if (track == AllBakedTrackDatas.end())
        throw base::InvalidOperationException("Could not find baked TrackData with GUID: " + trackGuid);
    const pitlune::ServerTrackData& data = *track->Data;
    const auto rules = std::find_if(AllBakedGameRules.begin(), AllBakedGameRules.end(),
                                    [&](const BakedRules& baked) { return baked.name == data.gameRules; });
    if (rules == AllBakedGameRules.end())
        throw base::InvalidOperationException("Could not find GameRules with name " + data.gameRules +
                                              " of TrackData with GUID: " + trackGuid);
    auto palette = trackList.GetTrackByLayoutGUIDString(data.trackGuid);
    if (!palette) throw base::InvalidOperationException("Could not find TrackLayout with guid " + data.trackGuid + "!");
    // Turns a configuration name into car statistics. The failure text names the track as well as
    // the configuration, because the same lookup runs for the duel field and the four tiers.
    auto configStats = [&](const std::string& name) {
        SimData::AiStatsConfig config;
        if (!TryGetBakedAiStats(name, config))
            throw base::InvalidOperationException("Could not find AiStatsConfig with name " + name + " of TrackData: [" +
                                                  track->trackname + ":" + trackGuid + "]");
        return config.ToCarStats();
    };
    // The position in this list is the tier: Junior 0, Challenger 1, Contender 2, Champion 3.
    // Reordering the names would hand a tier another tier's cars.
    std::vector<std::vector<pitlune::CarStats>> tiers;
    for (const std::string* name : {&data.aiStatsConfigJunior, &data.aiStatsConfigChallenger, &data.aiStatsConfigContender,
                                    &data.aiStatsConfigChampion})
        tiers.push_back(configStats(*name));
    auto aiStats = std::make_shared<const AiStatsConfigData>(configStats(data.aiStatsConfigDuels), std::move(tiers),
                                                             std::move(defaultRules));
    // The track gets the rules its own record names; `defaultRules` went into the AI fields only.
    return std::make_shared<ClientTrackData>(track->trackname, track->Data, std::move(palette), std::move(aiStats),
                                             rules->Data);
}

// Puts the local rules in the Default slot, so lookups work before any server data has come. The
// body reads the member because the parameter has already been moved from.
GameRulesManager::GameRulesManager(std::shared_ptr<const pitlune::GameRules> defaultLocalGameRules, SimDataLog log)
    : m_log(std::move(log)), _defaultLocalGameRules(std::move(defaultLocalGameRules)) {
    _baseGameRules[pitlune::GameRules::RulesType::Default] = _defaultLocalGameRules;
}

namespace {

// The index in the name table is used as the enum value, so the table must follow the enum's order
// from 0 without gaps. Case is ignored, and an unknown text gives nullopt for the caller to
// handle.
std::optional<pitlune::GameRules::RulesType> ParseRulesType(std::string_view text) {
    const auto& names = pitlune::enum_names::Dense<pitlune::GameRules::RulesType>::k_names;
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (base::EqualsIgnoreAsciiCase(names[i], text)) return static_cast<pitlune::GameRules::RulesType>(i);
    return std::nullopt;
}

}  // namespace

// Replaces the whole rule set with the server's. Sets are taken in the order given, which decides
// which of two competing sets is kept. A set that fails is logged and skipped, and the rest still
// load.
void GameRulesManager::SetDataFromServer(const std::vector<pitlune::GameRulesDTO>& dtos) {
    using RulesType = pitlune::GameRules::RulesType;
    // Both maps are emptied so that no set of an earlier update can still be found. Tracks already
    // built keep their rules alive through their own shared pointers.
    _allGameRules.clear();
    _baseGameRules.clear();
    for (const pitlune::GameRulesDTO& dto : dtos) {
        const std::string typeText = dto.type.value_or("");
        const std::string name = dto.name.value_or("");
        std::optional<RulesType> kind = ParseRulesType(typeText);
        if (!kind) {
            WriteSimDataLog(m_log, ClientRaceLogLevel::Error, "GameRulesManager",
                            "Can't parse GameRules type \"" + typeText + "\", setting to default...");
            // From here the set counts as a Default one: it takes the Default slot if that is
            // free, and is skipped below if it is taken.
            kind = RulesType::Default;
        }
        // A second set of a kind is dropped entirely, so it can't be found by name either. Custom
        // sets never enter this map, so any number of them get past this test.
        if (_baseGameRules.contains(*kind)) {
            WriteSimDataLog(m_log, ClientRaceLogLevel::Error, "GameRulesManager",
                            base::Format("Found multiple {0} GameRules while parsing GameRulesDTOs. Ignoring {1}",
                                         pitlune::ToString(*kind), name));
            continue;
        }
        std::shared_ptr<const pitlune::GameRules> rules;
        try {
            // A parse failure skips the set before its slot is filled, so a later set of the same
            // kind can still take it.
            rules = std::make_shared<const pitlune::GameRules>(
                base::ReadJson<pitlune::GameRules>(dto.jsonRules.value_or(""), "GameRulesDTO " + name));
        } catch (const std::exception& error) {
            WriteSimDataLog(m_log, ClientRaceLogLevel::Error, "GameRulesManager",
                            base::Format("Error while Parsing GameRules [{0}] - Type {1}]: {2}", name, typeText, error.what()));
            continue;
        }
        // Custom sets are left out here, which is why asking for the Custom kind gives false and
        // the Default rules.
        if (*kind != RulesType::Custom) _baseGameRules[*kind] = rules;
        WriteSimDataLog(m_log, ClientRaceLogLevel::Log, "GameRulesManager",
                        base::Format("Parsed GameRules {0} of type {1}", name, pitlune::ToString(*kind)));
        // Of two sets with one name the first stays.
        _allGameRules.emplace(name, rules);
    }
    // Clearing the maps also removed the entry made by the constructor, so the local rules are put
    // back when the server sent no usable Default.
    if (!_baseGameRules.contains(RulesType::Default)) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Log, "GameRulesManager",
                        "Received no Default GameRules, using Client local Default GameRules");
        _baseGameRules[RulesType::Default] = _defaultLocalGameRules;
    }
}

// `rules` is filled in either case: false means the name is unknown and the Default rules were
// given instead. Make relies on this to carry on after logging.
bool GameRulesManager::TryGetGameRules(const std::string& name, std::shared_ptr<const pitlune::GameRules>& rules) const {
    const auto found = _allGameRules.find(name);
    if (found != _allGameRules.end()) {
        rules = found->second;
        return true;
    }
    rules = DefaultGameRules();
    return false;
}

bool GameRulesManager::TryGetGameRules(pitlune::GameRules::RulesType type,
                                       std::shared_ptr<const pitlune::GameRules>& rules) const {
    const auto found = _baseGameRules.find(type);
    if (found != _baseGameRules.end()) {
        rules = found->second;
        return true;
    }
    rules = DefaultGameRules();
    return false;
}

// Prefers the server's Default once one has been received; the local rules stand in when the map
// has no entry.
std::shared_ptr<const pitlune::GameRules> GameRulesManager::DefaultGameRules() const {
    const auto found = _baseGameRules.find(pitlune::GameRules::RulesType::Default);
    return found != _baseGameRules.end() ? found->second : _defaultLocalGameRules;
}

// `gameRulesManager` is a bare pointer that Make dereferences, so it must be non-null and outlive
// the factory. The local data and the track list are shared and may be held elsewhere too.
ClientTrackDataFactory::ClientTrackDataFactory(TrackDataDTODelegate trackDataDTODelegate,
                                               const GameRulesManager* gameRulesManager,
                                               AiStatsConfigData::AiStatsConfigDelegate aiStatsConfigDelegate,
                                               std::shared_ptr<const LocalSimData> localSimData,
                                               std::shared_ptr<const FullTrackList> fullTrackList, SimDataLog log)
    : _trackDataDTODelegate(std::move(trackDataDTODelegate)), _gameRulesManager(gameRulesManager),
      _aiStatsConfigDelegate(std::move(aiStatsConfigDelegate)), _localSimData(std::move(localSimData)),
      _fullTrackList(std::move(fullTrackList)), m_log(std::move(log)) {}

// Builds a new track on every call and keeps nothing; caching is the manager's part. Without a
// delegate, every guid counts as unknown.
std::shared_ptr<ClientTrackData> ClientTrackDataFactory::Make(const std::string& guid) const {
    const pitlune::TrackDataDTO* dto = _trackDataDTODelegate ? _trackDataDTODelegate(guid) : nullptr;
    if (dto == nullptr) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Error, LogSectionName,
                        "Could not get TrackDataDTO for TrackDataGUID [" + guid + "]");
        return nullptr;
    }
    const std::string name = dto->name.value_or("");
    const std::string rulesName = dto->gameRulesName.value_or("");
    std::shared_ptr<const pitlune::GameRules> rules;
    // On false `rules` already holds the Default set, so the build goes on after the log.
    if (!_gameRulesManager->TryGetGameRules(rulesName, rules)) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Error, LogSectionName,
                        "Could not get GameRules [" + rulesName + "] for track [" + name + "] - using default GameRules instead");
    }
    const std::string layout = dto->trackGuid.value_or("");
    // No track list at all is treated like an unknown layout: the build is logged and given up,
    // since a track's country code is read through its presentation.
    auto palette = _fullTrackList ? _fullTrackList->GetTrackByLayoutGUIDString(layout) : nullptr;
    if (!palette) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Error, LogSectionName,
                        "[TrackDataManager] Could not get TrackPalette for Track [" + name + "] - Track Layout GUID [" +
                            layout + "]");
        return nullptr;
    }
    // The AI fields receive the manager's Default rules, not the rules chosen for this track
    // above.
    auto aiStats = std::make_shared<const AiStatsConfigData>(*dto, _aiStatsConfigDelegate, _localSimData.get(),
                                                             _gameRulesManager->DefaultGameRules(), m_log);
    return std::make_shared<ClientTrackData>(name, dto->ToServerTrackData(), std::move(palette), std::move(aiStats),
                                             std::move(rules));
}

// Cached tracks were built from the old factory's content, so they must go with it. A race that
// still holds one keeps it through its shared pointer.
void ClientTrackDataManager::Setup(std::unique_ptr<ClientTrackDataFactory> factory) {
    _trackDataCache.Clear();
    _clientTrackDataFactory = std::move(factory);
}

// Looks in the cache, then builds. `track` is null after a failure, and failures are not cached,
// so the next request for that guid tries the factory again.
bool ClientTrackDataManager::TryGetTrackData(const std::string& guid, std::shared_ptr<ClientTrackData>& track) {
    if (_trackDataCache.TryGet(guid, track)) return true;
    track = _clientTrackDataFactory ? _clientTrackDataFactory->Make(guid) : nullptr;
    if (!track) {
        WriteSimDataLog(m_log, ClientRaceLogLevel::Error, LogSectionName,
                        "[TrackDataManager] Could not find trackData with GUID " + guid + "!");
        return false;
    }
    ++m_buildCount;
    // The key is the built record's own id, so a later request hits the cache when it asks with
    // that id.
    _trackDataCache.Put(track->TrackDataGuid(), track);
    return true;
}

#if PITLUNE_DEBUG_TOOLS
// Tries the ids through Make, so what is tested is the record the factory's delegate returns for
// an id, not the one passed in. Neither the cache nor the build count changes. With no factory,
// every id is reported as failed.
std::vector<std::string> ClientTrackDataManager::Debug_CheckTrackDataIntegrity(const std::vector<pitlune::TrackDataDTO>& dtos) {
    // The metrics are static, so they are cleared before the builds to keep earlier ones out of
    // the summary logged at the end.
    AiStatsConfigData::ClearErrorMetrics();
    std::vector<std::string> failed;
    for (const pitlune::TrackDataDTO& dto : dtos) {
        const std::string id = dto.id.value_or("");
        if (!_clientTrackDataFactory || !_clientTrackDataFactory->Make(id)) {
            WriteSimDataLog(m_log, ClientRaceLogLevel::Error, LogSectionName,
                            "Could not build trackData for track data DTO with ID " + id);
            failed.push_back(id);
        }
    }
    AiStatsConfigData::LogErrorMetrics(m_log);
    return failed;
}
#endif

}  // namespace QZSimulation

/*
 * Runs one race from command options and prints its classification. Run routes the debug log,
 * hands over to RunRace and turns what that throws into one error line and exit code 1. RunRace
 * resolves the data folder, loads the design data, checks series, track, laps and loadouts, then
 * builds the race from a template and runs it headless. The report is written after the race has
 * ended, so a failure before that leaves the output stream untouched.
 */
#include "sim/race/factory/RaceCommand.h"

#include "base/Exceptions.h"
#include "net/realtime/transport/IQuarnUDPLogger.h"
#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/factory/RaceFactory.h"
#include "sim/race/factory/RaceReport.h"
#include "sim/race/factory/HeadlessRace.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string_view>

namespace QZSimulation {

namespace {

// Bad input: reported as one line, exit code 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The race's log, on the error stream or nowhere.
class StreamLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    explicit StreamLogger(std::ostream* stream) : m_stream(stream) {}
    void Log(const std::string& message) override { Write("I", message); }
    void LogWarning(const std::string& message) override { Write("W", message); }
    void LogError(const std::string& message) override { Write("E", message); }

private:
    void Write(const char* level, const std::string& message) {
        if (m_stream) *m_stream << "[" << level << "] " << message << "\n";
    }
    std::ostream* m_stream;
};

// Routes the debug log for the command's lifetime and puts the default back after.
class DebugLogRoute {
public:
    // The sink keeps the raw pointer, so the stream must outlive this object.
    explicit DebugLogRoute(std::ostream* stream) {
        HDebug::SetSink([stream](HDebugLevel, std::string_view message) {
            if (stream) *stream << message << "\n";
        });
    }
    ~DebugLogRoute() { HDebug::SetSink({}); }
    // A copy's destructor would put the default sink back while the first route is still in use.
    DebugLogRoute(const DebugLogRoute&) = delete;
    DebugLogRoute& operator=(const DebugLogRoute&) = delete;
};

// An empty name would become "/", the root; ResolveDataFolder passes names of existing directories
// only.
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string ResolveDataFolder(const RaceCommandOptions& options) {
    namespace fs = std::filesystem;
    // With an error code, a path that can't be examined counts as not a directory instead of
    // throwing.
    std::error_code error;
    // A folder given by name is used or refused; the candidates are no fallback for it.
    if (!options.DataFolder.empty()) {
        if (!fs::is_directory(options.DataFolder, error)) {
            throw CommandError("design data folder not found: " + options.DataFolder);
        }
        return WithTrailingSlash(options.DataFolder);
    }
    for (const std::string& candidate : options.DataFolderCandidates) {
        if (fs::is_directory(candidate, error)) return WithTrailingSlash(candidate);
    }
    throw CommandError("no design data folder found (looked in data/design and the source tree); give one with --data");
}

// The provider answers an index outside its series table with an index failure.
int32_t SeriesCount(const pitlune::JsonDataProvider& data) {
    int32_t count = 0;
    try {
        // Asks for series 0, 1, 2 and so on until one fails: with 12 series, index 12 throws and
        // count is 12.
        while (true) {
            data.GetTrackCountInSeries(count);
            ++count;
        }
    } catch (const base::IndexOutOfRangeException&) {
    }
    return count;
}

std::optional<int32_t> ParsePosition(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits: "2nd" stops early, an oversized number gives an
    // error, and both are then looked up as names.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The track position (0-based) the text names in the series.
int32_t ResolveTrack(const pitlune::JsonDataProvider& data, int32_t series, const std::string& text) {
    const auto& tracks = data.GetAllTracksInSeries(series);
    const auto count = static_cast<int32_t>(tracks.size());
    if (const auto position = ParsePosition(text)) {
        // A number outside the series goes on to the name search, so "4" in a series of three
        // tracks ends in the error that lists them.
        if (*position >= 1 && *position <= count) return *position - 1;
    }
    std::string known;
    for (int32_t i = 0; i < count; ++i) {
        const auto& track = tracks[static_cast<std::size_t>(i)];
        std::string name;
        // A guid with no known name must not end the search; the track can still match by its id.
        try {
            name = pitlune::JsonDataProvider::TrackNameFromGUID(track->trackGuid);
        } catch (const base::ArgumentException&) {
            name.clear();
        }
        if (track->id == text || (!name.empty() && name == text)) return i;
        known += (known.empty() ? "" : ", ") + std::to_string(i + 1) + " " + track->id;
    }
    throw CommandError("unknown track '" + text + "' in series " + std::to_string(series + 1) + " (tracks: " + known + ")");
}

std::string AiField(const pitlune::ServerTrackData& track, const std::string& field, int32_t series) {
    static const std::array<std::string, 4> tiers{"junior", "challenger", "contender", "champion"};
    // Same order as tiers, since one index serves both arrays.
    const std::array<const std::string*, 4> configs{&track.aiStatsConfigJunior, &track.aiStatsConfigChallenger,
                                                    &track.aiStatsConfigContender, &track.aiStatsConfigChampion};
    if (field == "duels") return track.aiStatsConfigDuels;
    // Three series to a tier: indices 0 to 2 take junior, 3 to 5 challenger, 6 to 8 contender, and
    // from 9 on champion, where min stops the index.
    if (field == "auto") return *configs[static_cast<std::size_t>(std::min(series / 3, 3))];
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (field == tiers[i]) return *configs[i];
    }
    throw CommandError("unknown AI field '" + field + "' (auto, duels, junior, challenger, contender, champion)");
}

pitlune::CarStats LoadoutStats(const pitlune::JsonDataProvider& data, const std::string& name) {
    pitlune::TeamLoadoutData loadout;
    try {
        loadout = data.GetTestLoadout(name);
    } catch (const base::Exception&) {
        throw CommandError("unknown loadout '" + name + "'");
    }
    // Test loadouts hold card levels as the game shows them, one above the simulation's.
    return data.GetLoadoutInfo(name, loadout, -1).CarStats;
}

int RunRace(const RaceCommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::string folder = ResolveDataFolder(options);
    std::unique_ptr<pitlune::JsonDataProvider> data;
    try {
        data = std::make_unique<pitlune::JsonDataProvider>(folder);
    } catch (const std::exception& e) {
        throw CommandError("cannot read the design data in " + folder + ": " + e.what());
    }

    const int32_t seriesCount = SeriesCount(*data);
    if (options.Series < 1 || options.Series > seriesCount) {
        throw CommandError("unknown series " + std::to_string(options.Series) + " (the design data has series 1 to " +
                           std::to_string(seriesCount) + ")");
    }
    const int32_t series = options.Series - 1;
    const int32_t track = ResolveTrack(*data, series, options.Track);
    if (options.Laps && (*options.Laps < 1 || *options.Laps > RaceCommand::k_maxLaps)) {
        throw CommandError("laps must be 1 to " + std::to_string(RaceCommand::k_maxLaps));
    }
    if (options.Loadouts.size() > 2) throw CommandError("at most two loadouts: the player's and the rival's");

    const auto trackData = data->GetTrackData(series, track);
    const auto& aiTeams = data->GetAILoadoutStats(AiField(*trackData, options.Field, series));
    // Both sides start with the series' bot. One loadout replaces the player's stats alone; a
    // second replaces the rival's.
    pitlune::CarStats player = data->GetBotStats(series);
    pitlune::CarStats rival = player;
    if (!options.Loadouts.empty()) player = LoadoutStats(*data, options.Loadouts[0]);
    if (options.Loadouts.size() > 1) rival = LoadoutStats(*data, options.Loadouts[1]);

    const RaceFactory factory(*data);
    RaceTemplate recipe =
        factory.CreateTemplate(nullptr, 1, true, player, rival, aiTeams, trackData, data->GetTrack(series, track));
    // Seed, laps and logger go into the template before CreateBotsRace builds the race from it.
    recipe.SetSeed(options.Seed);
    if (options.Laps) recipe.SetLapCount(*options.Laps);
    recipe.SetLogger(std::make_shared<StreamLogger>(options.Verbose ? &err : nullptr));

    TemplateRace race = recipe.CreateBotsRace();
    HeadlessRace::Progress progress;
    if (options.ShowProgress) progress = [&err](const std::string& line) { err << "race: " << line << "\n"; };
    // The limit is taken from the built race, so a lap count set by the options is included.
    const RaceClassification classification = HeadlessRace::Run(race, HeadlessRace::MaxStepsFor(*race.Race), progress);

    RaceReportHeading heading;
    heading.Track = data->GetTrackName(series, track);
    heading.TrackDataId = trackData->id;
    heading.Series = options.Series;
    out << (options.Json ? RaceReport::Json(heading, classification) : RaceReport::Text(heading, classification));
    // A classification that never reached its reader (a full device, a closed pipe) is no success.
    if (!out.flush()) throw CommandError("could not write the classification to the output");
    return 0;
}

}  // namespace

int RaceCommand::Run(const RaceCommandOptions& options, std::ostream& out, std::ostream& err) {
    // Declared outside the try block, so the route still holds while the handlers write their
    // line.
    const DebugLogRoute route(options.Verbose ? &err : nullptr);
    try {
        return RunRace(options, out, err);
    } catch (const CommandError& e) {
        // This handler must come first: CommandError is also a std::exception, and the one below
        // would report bad input as a failed race.
        err << "pitlune-sim race: " << e.what() << "\n";
    } catch (const std::exception& e) {
        err << "pitlune-sim race: the race failed: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace QZSimulation

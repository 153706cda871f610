#include "boot/ClientRowSettings.h"

#include "app/game/Game.h"
#include "base/Exceptions.h"
#include "features/collection/cards/CardManager.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "platform/data/ClientFolders.h"
#include "race/live/ClientTrackData.h"
#include "race/live/Commentary.h"
#include "race/live/SimDataManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pitlune {
namespace {

// The whole text of a file the build bundles; a file that does not read throws naming it after
// `what` ("commentary <path>: cannot be read").
std::string ReadBundledClientFile(const std::string& what, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(what + " " + path + ": cannot be read");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

SeasonRefreshConfig ReadSeasonAssetFile(const std::string& path) {
    const nlohmann::json json = nlohmann::json::parse(ReadBundledClientFile("season asset", path), nullptr, false);
    if (!json.is_object()) throw std::runtime_error("season asset " + path + ": not a JSON object");
    auto integer = [&](const char* key) {
        const auto found = json.find(key);
        if (found == json.end() || !found->is_number_integer() || found->get<int64_t>() < 0 ||
            found->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            throw std::runtime_error("season asset " + path + ": \"" + key + "\" is no season number");
        }
        return found->get<int32_t>();
    };
    SeasonRefreshConfig asset;
    asset.m_highestSupportedSeason = integer("highestSupportedSeason");
    asset.m_highestAnnouncedSeasonYear = integer("highestAnnouncedSeasonYear");
    if (const auto url = json.find("seasonScoreGuideUrl"); url != json.end() && url->is_string()) asset.m_seasonScoreGuideUrl = *url;
    return asset;
}

std::shared_ptr<const QZSimulation::CommentaryContent> ReadCommentaryFile(const std::string& path) {
    const std::string text = ReadBundledClientFile("commentary", path);
    return std::make_shared<const QZSimulation::CommentaryContent>(QZSimulation::CommentaryContent::Read(text, path));
}

GameDesignerValues ReadGameDesignerFile(const std::string& path) {
    const std::string text = ReadBundledClientFile("game configuration", path);
    try {
        return GameDesignerValues::FromJson(text);
    } catch (const base::FormatException& e) {
        throw std::runtime_error("game configuration " + path + ": " + e.what());
    }
}

FeatureRowSettings ProgramRowSettings() {
    static const auto baked = QZSimulation::LocalSimData::LoadFromDesign(clientfolders::InSource("/data/design/"));
    static const auto tracks = QZSimulation::FullTrackList::Load(clientfolders::InSource("/data/client/FullTrackList.json"));
    static const auto season =
        std::make_shared<const SeasonRefreshConfig>(ReadSeasonAssetFile(clientfolders::InSource("/data/client/season_asset.json")));
    static const auto commentary = ReadCommentaryFile(clientfolders::InSource("/data/client/commentary.json"));
    static const auto grandSlam = [] {
        const std::string path = clientfolders::InSource("/data/client/grand_slam_config.json");
        return std::make_shared<const ChampionsGrandSlamConfig>(ReadChampionsGrandSlamConfig(ReadBundledClientFile("grand slam configuration", path), path));
    }();
    FeatureRowSettings settings;
    settings.bakedSimData = baked;
    settings.trackList = tracks;
    settings.seasonAsset = season;
    settings.commentary = commentary;
    settings.grandSlamConfig = grandSlam;
    settings.platformStore = true;
    settings.storeItemName = [](const store::StoreItem& item) {
        return GameItemName(item, dynamic_cast<CardManager*>(Game::CardManager()));
    };
    // The race weekend themes installed at boot (UseRaceWeekendPalettes), for the managers too.
    settings.grandPrixPalette = [] { return RaceWeekendWidgetsPaletteShared(); };
    return settings;
}

rows::LocalRaceRowSettings ProgramLocalRaceRowSettings() {
    rows::LocalRaceRowSettings settings;
    settings.designFolder = clientfolders::InSource("/data/design/");
    // Read at each race: the content (and so its tracks) can change while the game runs.
    settings.seriesTracks = [](int32_t) {
        std::vector<std::string> tracks;
        if (auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager()))
            for (const auto& [guid, track] : simData->TrackDTOs())
                if (!guid.empty()) tracks.push_back(guid);
        return tracks;
    };
    // The local race host fills the circuit with the content's AI teams, and the client's race must
    // hold as many cars (with fewer it drops the qualifying results and the race never starts), in
    // cards the game's content has: every AI team drives the player's held cards.
    settings.seriesAiLoadouts = [](int32_t) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        return std::vector<TeamLoadoutData>(5, cards != nullptr ? rows::HeldCardsLoadout(*cards) : TeamLoadoutData{});
    };
    return settings;
}

}  // namespace pitlune

// The game's local race host: made once per game object, its neighbours read from the running
// game at each use (the rows it reads are remade by a restart).

#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/CommentaryRow.h"

#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "features/collection/cards/CardManager.h"
#include "features/race/module/MatchMakingRow.h"
#include "app/compose/RowSupport.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "sim/race/JsonDataProvider.h"

#include <chrono>
#include <memory>
#include <optional>
#include <random>

namespace pitlune::rows {
namespace {

using QZSimulation::ClientRaceLogLevel;
using QZSimulation::FakeServer;

constexpr std::string_view kLocalRaceRowSection = "FakeServer";

LocalRaceRowSettings& MutableSettings() {
    static LocalRaceRowSettings settings;
    return settings;
}

// The host of the running game's object (one game object at a time).
LocalRaceRow* s_current = nullptr;

CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

void Log(ClientRaceLogLevel level, std::string_view text) {
    if (level == ClientRaceLogLevel::Error) {
        QZLogUtil::LogError(kLocalRaceRowSection, text);
    } else if (level == ClientRaceLogLevel::Warning) {
        QZLogUtil::LogWarning(kLocalRaceRowSection, text);
    } else {
        QZLogUtil::Log(kLocalRaceRowSection, text);
    }
}

TeamLoadoutData ActiveLoadout() {
    const LocalRaceRowSettings& settings = MutableSettings();
    if (settings.activeLoadout) return settings.activeLoadout();
    CardManager* cards = Cards();
    return cards != nullptr ? HeldCardsLoadout(*cards) : TeamLoadoutData{};
}

int32_t CurrentSeries() {
    Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

TeamLoadoutData RivalLoadout(int32_t series) {
    const LocalRaceRowSettings& settings = MutableSettings();
    return settings.seriesRivalLoadout ? settings.seriesRivalLoadout(series) : ActiveLoadout();
}

std::vector<TeamLoadoutData> AiLoadouts(int32_t series) {
    const LocalRaceRowSettings& settings = MutableSettings();
    return settings.seriesAiLoadouts ? settings.seriesAiLoadouts(series) : std::vector<TeamLoadoutData>{};
}

// A loadout of the design data by name (the practice race's setup names one); none when the
// design data has no loadout of that name or no folder is set.
std::optional<TeamLoadoutData> DesignLoadout(const std::string& name) {
    static std::string readFrom;
    static std::unique_ptr<JsonDataProvider> design;
    const std::string& folder = MutableSettings().designFolder;
    if (folder.empty()) return std::nullopt;
    try {
        if (!design || readFrom != folder) {
            design = std::make_unique<JsonDataProvider>(folder);
            readFrom = folder;
        }
        return design->GetTestLoadout(name);
    } catch (const std::exception& error) {
        Log(ClientRaceLogLevel::Warning, std::string("No design loadout '") + name + "': " + error.what());
        return std::nullopt;
    }
}

std::string UserId() {
    const GameSetup& setup = Game::Setup();
    QuarnBackend* backend = setup.backend ? setup.backend() : nullptr;
    return backend != nullptr ? backend->UserId() : std::string();
}

FakeServer::Services Services() {
    FakeServer::Services services;
    services.currentSeriesIndex = CurrentSeries;
    services.activeLoadout = ActiveLoadout;
    services.seriesRivalLoadoutOf = RivalLoadout;
    services.seriesRivalLoadout = [] { return RivalLoadout(CurrentSeries()); };
    services.seriesAiLoadoutsOf = AiLoadouts;
    services.seriesAiLoadouts = [] { return AiLoadouts(CurrentSeries()); };
    services.seriesTracks = [] {
        const LocalRaceRowSettings& settings = MutableSettings();
        return settings.seriesTracks ? settings.seriesTracks(CurrentSeries()) : std::vector<std::string>{};
    };
    services.loadoutStats = [](const TeamLoadoutData& loadout) {
        const LocalRaceRowSettings& settings = MutableSettings();
        if (settings.loadoutStats) return settings.loadoutStats(loadout);
        CardManager* cards = Cards();
        return cards != nullptr ? cards->GetCarStats(loadout) : CarStats{};
    };
    // The player's owned boosts, in the cards' order, as the race's boost records: a boost
    // equipped in qualifying is one the local race knows.
    services.playerBoosts = [] {
        std::vector<std::shared_ptr<BoostRaceData>> boosts;
        CardManager* cards = Cards();
        if (cards == nullptr) return boosts;
        for (const std::shared_ptr<BoostCard>& card : cards->GetOwnedBoostsInOrder()) {
            if (!card) continue;
            std::shared_ptr<BoostRaceData> boost = cards->GetBoostModifiersData(card->GUID);
            if (!boost) continue;
            boost->Owned = cards->GetNumOwnedBoosts(card->GUID);
            boosts.push_back(std::move(boost));
        }
        return boosts;
    };
    services.consumeBoosts = [](const std::string& guid, int32_t used) {
        if (CardManager* cards = Cards()) cards->ConsumeBoosts(guid, used);
    };
    services.layoutFor = [](const std::string& guid) -> std::shared_ptr<QZSimulation::TrackLayout> {
        const std::string& folder = MutableSettings().designFolder;
        if (folder.empty()) return nullptr;
        return JsonDataProvider(folder).GetTrack(guid);
    };
    services.utcTicks = []() -> int64_t {
        const LocalRaceRowSettings& settings = MutableSettings();
        if (settings.utcTicks) return settings.utcTicks();
        // 100-ns ticks since 0001-01-01.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count() / 100 +
               621355968000000000LL;
    };
    services.randomIndex = [](int32_t count) {
        static std::minstd_rand random(std::random_device{}());
        return count > 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(count)) : 0;
    };
    services.designLoadout = DesignLoadout;
    services.userId = UserId;
    services.raceServices.log = Log;
    AddGameSave(services.raceServices);
    AddRaceAnalytics(services.raceServices);
    AddCommentaryHooks(services.raceServices);
    services.log = Log;
    return services;
}

// Resumes after the fixed-step hooks of every fixed step: the host's tick follows the client
// race's drain, so a tick's messages run in the client race's next step. While a host of the
// game steps the race itself, that host ticks this one after each of its steps.
kiln::Task TickAfterFixedSteps(FakeServer& host) {
    while (true) {
        co_await kiln::WaitForFixedUpdate();
        if (!Game::RaceSteppedByHost() || Game::Race() == nullptr) host.FixedStep();
    }
}

}  // namespace

void SetLocalRaceRowSettings(LocalRaceRowSettings settings) { MutableSettings() = std::move(settings); }

LocalRaceRow& LocalRaceRow::On(kiln::GameObject& game) {
    LocalRaceRow* row = game.GetComponent<LocalRaceRow>();
    if (row == nullptr) row = &game.AddComponent<LocalRaceRow>();
    s_current = row;
    return *row;
}

LocalRaceRow::~LocalRaceRow() {
    if (s_current == this) s_current = nullptr;
}

FakeServer& LocalRaceRow::Host() {
    if (!m_host) m_host = std::make_unique<FakeServer>(Services());
    return *m_host;
}

void LocalRaceRow::Start() { StartCoroutine(TickAfterFixedSteps(Host())); }

FakeServer* GameFakeServer() { return s_current != nullptr ? &s_current->Host() : nullptr; }

void RegisterLocalRaceRow(GameRowFactories& factories) {
    if (!factories.Has(13)) return;
    factories.Register<13>([made = factories.Get(13)](GameBuildContext& context) {
        auto manager = std::static_pointer_cast<IMatchMakingManager>(made(context));
        if (auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(manager.get()))
            matchmaking->SetFakeServer(&LocalRaceRow::On(context.GameObject()).Host());
        return manager;
    });
}

}  // namespace pitlune::rows

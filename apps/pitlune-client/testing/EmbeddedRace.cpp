// The race's servers in-process: the fixture backend (HTTPS on 127.0.0.1, its game side on) and
// the race server's host that the fixture's matchmaking allocates races on, both over loopback;
// with --impair mobile the phone's datagrams pass a UDP impairment proxy (a poor mobile link).
// A test may have the run play a fault (EmbeddedRaceFaults.h): a link cut mid-race.
// The session clock is stepped by the frame loop; the backend answers in real time and each
// frame waits (bounded) for what is in flight, so a virtual-time run stays reproducible.

#include "apps/pitlune-client/RaceRun.h"
#include "apps/pitlune-client/testing/EmbeddedRaceFaults.h"

#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "base/Guid.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/UDPImpairmentProxy.h"
#include "testing/backend/FixtureBackend.h"
#include "platform/data/ClientFolders.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

namespace pitlune::client {

namespace {

std::mutex& FaultsLock() {
    static std::mutex lock;
    return lock;
}

EmbeddedRaceFaults& InstalledFaults() {
    static EmbeddedRaceFaults faults;
    return faults;
}

const std::string k_design = clientfolders::InSource("/data/design/");
const std::string k_trackList = clientfolders::InSource("/data/client/FullTrackList.json");
constexpr int64_t k_stepMilliseconds = 11;
constexpr const char* k_player = "race-player";

const pitlune::JsonDataProvider& Design() {
    static const pitlune::JsonDataProvider design(k_design);
    return design;
}

// The program's own composition has no card collection: the player races the design data's
// starter loadout, at the phone's levels (the design data's plus one).
pitlune::TeamLoadoutData ProgramLoadout() { return Design().GetTestLoadout("Contender").WithLevelsOffsetBy(1); }

// A loadout's card stats as the design data gives them, the phone's levels made the design
// data's; the race server's host computes the same for the player's car.
// A loadout with a card the design data lacks (the local race host's made-up cards) has
// empty stats, as before the phone read card stats at all.
pitlune::CarStats DesignCardStats(const pitlune::TeamLoadoutData& loadout) {
    try {
        return Design().GetCarStatsFromLoadout(loadout.WithLevelsOffsetBy(-1));
    } catch (const std::exception&) {
        return {};
    }
}

pitlune::testing::MatchedRaceHostSettings HostSettings(pitlune::testing::FixtureBackend& fixture,
                                                       std::shared_ptr<pitlune::testing::SteppedSessionClock> clock,
                                                       int32_t laps, int32_t seed) {
    pitlune::testing::MatchedRaceHostSettings settings;
    settings.designFolder = k_design;
    settings.backendBaseUrl = fixture.BaseUrl();
    settings.caFile = fixture.CaFile();
    settings.serviceToken = fixture.ServiceToken();
    settings.clock = std::move(clock);
    settings.race.laps = laps;
    settings.race.aiTeams = 2;
    // The run's seed decides the race, so a run plays the same race each time.
    settings.seed = seed;
    // The player's card levels are those the booted game holds: the fixture backend's sync deck
    // (the host's default), so the race server races the cards the phone shows at their levels.
    return settings;
}

class EmbeddedRace final : public RaceWorld {
public:
    EmbeddedRace(const RaceProgramOptions& options, std::ostream& out)
        : m_options(options),
          m_faults(CurrentEmbeddedRaceFaults()),
          m_out(out),
          m_baked(QZSimulation::LocalSimData::LoadFromDesign(k_design)),
          m_sim(QZSimulation::FullTrackList::Load(k_trackList), m_baked, std::make_shared<pitlune::GameRules>(),
                [](QZSimulation::ClientRaceLogLevel, std::string_view, std::string_view) {}),
          m_host(HostSettings(m_fixture, m_clock, options.laps, options.seed)) {
        m_fixture.EnableGameSide();
        GiveTheRaceHostsBoost();
        // The rewarded adverts as the game server runs them (a cap period of a day), not the
        // progress samples' placeholder periods of seconds, after which the game would ask for
        // its ad progress again every few seconds in the middle of a race or a search.
        m_fixture.RewardedAds().Enable();
        for (const auto& [path, status] : options.scripts) {
            pitlune::testing::ScriptedReply reply;
            reply.status = status;
            reply.body = "{}";
            m_fixture.Script(path, reply);
        }
        // The booted game's round-up gives the player a crate of the content's (the sync then
        // lists it too): the winnings show the won crate's label from the game's crates.
        if (options.boot) m_fixture.SetRoundupCrate(FirstContentCrate());
        if (!options.boot) {
            // The program's own composition holds no session: the player's sync here, then the
            // balance before the search. (The booted game logs in and syncs for itself.)
            m_fixture.SetClaims({{"userId", k_player}});
            httplib::SSLClient client("127.0.0.1", m_fixture.Port());
            client.set_ca_cert_path(m_fixture.CaFile().c_str());
            client.Get("/api/game/sync_v2", httplib::Headers{{"Authorization", std::string("Bearer ") + k_player + "-token"}});
            m_fixture.SetProfileValue(k_player, "softCurrency", m_soft);
        }
        m_fixture.SetRaceAllocator([this](const std::string& id, const std::string& path, const nlohmann::json& payload) {
            return m_host.Allocate(id, path, payload);
        });
        QZSimulation::testing::LoadDesignContent(m_sim, *m_baked, options.circuit);
        m_sim.IsTrackAILoadoutsEnabled = true;
        // Booted, a local match plays on the game's own local race host (UseLocalHost).
        if (options.local && !options.boot) MakeLocalHost();
    }

    // The race server's host passes each team one boost into its race (LiveRaceInit's
    // k_ownedBoostGuid, a design data boost; a bot rival equips it). The sample content names
    // its boosts by ids that are no GUIDs, which a race refuses, and the sample store sells no
    // boost, without which the game's cards list none. So the fixture's content gains that boost
    // as a card (the design record's name and icon; no stat tiers, as the host's record carries
    // no modifiers, so the phone predicts what the server races), the store sells it, and the
    // player's deck holds it in place of the sample's boosts: the booted game's cards can equip
    // it in qualifying and know the rival's.
    void GiveTheRaceHostsBoost() {
        using pitlune::testing::FixtureBackend;
        const std::string guid = pitlune::testing::LiveRaceInit::k_ownedBoostGuid;
        nlohmann::ordered_json content = nlohmann::ordered_json::parse(FixtureBackend::SampleReply("content_latest.json"), nullptr, false);
        if (!content.is_object() || !content.contains("boosts") || !content["boosts"].is_array()) return;
        nlohmann::ordered_json boost;
        for (const auto& entry : content["boosts"])
            if (entry.is_object()) {
                boost = entry;
                break;
            }
        if (!boost.is_object()) return;
        boost["id"] = guid;
        for (auto& [key, value] : boost.items())
            if (key.size() > 4 && key.compare(key.size() - 4, 4, "Tier") == 0) value = 0;
        if (const auto design = DesignBoost(guid)) {
            boost["name"] = design->value("Namelocalisationkey", std::string());
            boost["icon"] = design->value("Icon", std::string());
        }
        const nlohmann::ordered_json name = boost["name"];
        content["boosts"].push_back(std::move(boost));
        pitlune::testing::ScriptedReply reply;
        reply.body = content.dump();
        // The booted game reads the content once per boot; a few spare replies cover a retry.
        m_fixture.ScriptTimes("api/content/latest_v2", 4, reply);
        // The store's own entries and the boost, sold for cash (StoreItemDTO's keys in order).
        nlohmann::ordered_json entries = m_fixture.StoreEntries();
        entries.push_back(nlohmann::ordered_json{{"softCurrencyPrice", 0}, {"hardCurrencyPrice", 20}, {"iapID", nullptr},
                                                 {"id", "entry-race-host-boost"}, {"displayName", name},
                                                 {"displayIcon", nullptr}, {"type", 3}, {"itemId", guid}, {"amount", 1},
                                                 {"maxAmount", 5}, {"numberPurchased", 0}});
        m_fixture.SetStoreEntries(std::move(entries));
        const auto deckText = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "deck");
        nlohmann::ordered_json deck = nlohmann::ordered_json::parse(deckText.value_or("{}"), nullptr, false);
        if (!deck.is_object()) return;
        nlohmann::ordered_json owned = nlohmann::ordered_json::object();
        owned["level"] = 0;
        owned["amount"] = 3;
        owned["cardId"] = guid;
        deck["boosts"] = nlohmann::ordered_json::array();
        deck["boosts"].push_back(std::move(owned));
        m_fixture.SetSyncSection("deck", deck.dump());
    }

    // The id of the content sample's first crate that has an id and a name.
    static std::string FirstContentCrate() {
        const nlohmann::ordered_json content =
            nlohmann::ordered_json::parse(pitlune::testing::FixtureBackend::SampleReply("content_latest.json"), nullptr, false);
        if (!content.is_object() || !content.contains("crates") || !content["crates"].is_array()) return std::string();
        for (const auto& crate : content["crates"])
            if (crate.is_object() && crate.contains("id") && crate["id"].is_string() && crate.contains("name") && crate["name"].is_string())
                return crate["id"].get<std::string>();
        return std::string();
    }

    // The design data's boost record of that GUID, none when it has none.
    static std::optional<nlohmann::ordered_json> DesignBoost(const std::string& guid) {
        std::ifstream file(k_design + "Boosts/Boosts.json");
        const nlohmann::ordered_json boosts = nlohmann::ordered_json::parse(file, nullptr, false);
        if (!boosts.is_object() || !boosts.contains("Data") || !boosts["Data"].is_array()) return std::nullopt;
        for (const auto& record : boosts["Data"])
            if (record.is_object() && record.value("Guid", std::string()) == guid) return record;
        return std::nullopt;
    }

    // The local race host: a local duel on the circuit; the player and the rival race the design
    // data's loadout the remote race gives the player (its cards' stats, as the debrief shows
    // them), the AI teams made-up cards (the host gives them the track's AI stats).
    void MakeLocalHost() {
        QZSimulation::FakeServer::Services services;
        services.layoutFor = [](const std::string& guid) { return pitlune::JsonDataProvider(k_design).GetTrack(guid); };
        services.simData = &m_sim;
        const std::string trackGuid = pitlune::JsonDataProvider(k_design).GetTrackData(m_options.circuit)->trackGuid;
        services.seriesTracks = [trackGuid] { return std::vector<std::string>{trackGuid}; };
        services.activeLoadout = [] { return ProgramLoadout(); };
        services.seriesRivalLoadout = [] { return ProgramLoadout(); };
        services.loadoutStats = DesignCardStats;
        // As many as the series puts on the circuit (the host makes its AI teams from the same data).
        services.seriesAiLoadouts = [] { return std::vector<pitlune::TeamLoadoutData>(5, Cards()); };
        services.playerName = [] { return std::string(k_player); };
        services.utcTicks = [seed = m_options.seed] { return static_cast<int64_t>(seed); };
        services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        services.raceServices.log = [](QZSimulation::ClientRaceLogLevel level, std::string_view text) {
            if (level == QZSimulation::ClientRaceLogLevel::Error) std::fprintf(stderr, "race error: %.*s\n", static_cast<int>(text.size()), text.data());
        };
        m_fake = std::make_unique<QZSimulation::FakeServer>(services);
        m_local = m_fake.get();
    }

    static pitlune::TeamLoadoutData Cards() {
        pitlune::TeamLoadoutData loadout;
        for (auto* card : {&loadout.m_driver1Component, &loadout.m_driver2Component, &loadout.m_frontWingComponent,
                           &loadout.m_rearWingComponent, &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                           &loadout.m_engineComponent, &loadout.m_gearboxComponent})
            *card = pitlune::CardIdentifier(base::Guid::NewGuid().ToString(), 1);
        return loadout;
    }

    void AfterFixedStep() override {
        if (m_local) m_local->FixedStep();
    }

    bool LocalHostRunning() const override { return m_local && m_local->Race(); }
    std::optional<int64_t> LocalHostTicks() const override {
        return m_local ? std::optional<int64_t>(m_local->TickUpdatesRun) : std::nullopt;
    }
    void UseLocalHost(QZSimulation::FakeServer* host) override { m_local = host; }
    std::string LocalTrackGuid() const override {
        return m_options.local ? pitlune::JsonDataProvider(k_design).GetTrackData(m_options.circuit)->trackGuid : std::string();
    }

    ~EmbeddedRace() override {
        if (m_proxy) m_proxy->Stop();
    }

    void PrepareGameContent(QZSimulation::SimDataManager& simData) override {
        if (simData.GetLocalSimData() == nullptr) return;
        QZSimulation::testing::LoadDesignContent(simData, *simData.GetLocalSimData(), m_options.circuit);
        simData.IsTrackAILoadoutsEnabled = true;
    }

    std::string BackendUrl() const override { return m_fixture.BaseUrl(); }
    std::string CaFile() const override { return m_fixture.CaFile(); }

    void FillRowSettings(pitlune::rows::MatchMakingRowSettings& settings) override {
        settings.resolveHost = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
        settings.runOnWorker = [](std::function<void()> job) { job(); };
        settings.sessionClock = m_clock;
        settings.makeNetworkingClient = [this](pitlune::IClientNetworkReceiver* receiver,
                                               std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                               std::function<void(const std::string&)> onError) {
            return MakePhone(receiver, std::move(session), std::move(onError));
        };
    }

    // The phone's networking: straight to the race server's port, or through the proxy.
    std::shared_ptr<QZSimulation::INetworkingClient> MakePhone(pitlune::IClientNetworkReceiver* receiver,
                                                               std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                                               std::function<void(const std::string&)> onError) {
        // A link that is to be cut runs through a proxy too, one that loses nothing until then.
        if (m_options.impairMobile || m_faults.dropLinkAfterLap) {
            // The phone talks to the proxy; the proxy to the race server's port.
            if (const auto server = session->RemoteAddress()) {
                if (m_proxy) m_proxy->Stop();
                const auto link = m_options.impairMobile
                                      ? pitlune::testing::ImpairmentSettings::MobileLink(static_cast<uint64_t>(m_options.seed))
                                      : pitlune::testing::ImpairmentSettings{};
                m_proxy = std::make_unique<pitlune::testing::UDPImpairmentProxy>(
                    *server, link, m_clock, pitlune::testing::UDPImpairmentProxy::Timing::Virtual);
                session->SetIPAddress(m_proxy->ClientFacingEndpoint());
            }
        }
        m_phone = std::make_shared<QZSimulation::ClientToServerNetworking>(
            receiver, session, std::make_shared<Quarn::Core::UDP::KilnQuarnUDPClient>(), m_phoneLog, onError);
        return m_phone;
    }

    void BeforeFrame(int64_t frame) override {
        m_frame = frame;
        m_clock->Advance(k_stepMilliseconds);
        pitlune::testing::WaitUntil([this] { return m_clock->Sleepers() >= m_host.Host().RunningSendLoops(); },
                                    std::chrono::milliseconds(1000));
        Settle(true);
        if (m_proxy) m_proxy->Pump();
        m_host.Step();
        DropLinkWhenDue();
    }

    void AfterFrame() override {}

    void SettleRace(const QZSimulation::ClientRace* race) override {
        // Once the race stopped its session (or went with the match) nothing more is exchanged.
        if (race) m_hadRace = true;
        m_raceStopped = m_raceStopped || (race && race->NetworkingStopped()) || (m_hadRace && !race);
        Settle(false);
    }

    std::shared_ptr<QZSimulation::ClientTrack> LoadTrack(const std::string& layoutGuid) override {
        return std::make_shared<QZSimulation::ClientTrack>(pitlune::JsonDataProvider(k_design).GetTrack(layoutGuid));
    }

    std::optional<std::array<uint16_t, 3>> ServerNonces(int32_t driver) override {
        if (m_local) {
            const auto& race = m_local->Race();
            if (!race) return std::nullopt;
            return std::array<uint16_t, 3>{race->LatestStartingTyreNonce(0, driver), race->LatestDrivingStyleNonce(0, driver),
                                           race->LatestPitStateNonce(0, driver)};
        }
        if (m_host.RaceCount() == 0) return std::nullopt;
        auto& race = m_host.Race(0).Race();
        return std::array<uint16_t, 3>{race.LatestStartingTyreNonce(0, driver), race.LatestDrivingStyleNonce(0, driver),
                                       race.LatestPitStateNonce(0, driver)};
    }

    std::optional<int32_t> ServerPitStops(int32_t driver) override {
        if (m_local) {
            const auto& race = m_local->Race();
            if (!race || !race->Cars) return std::nullopt;
            for (const auto& car : race->Cars->AllCars())
                if (!car->IsSafetyCar() && car->TeamIndex() == 0 && car->DriverIndex() == driver) return car->NumPitStops();
            return std::nullopt;
        }
        if (m_host.RaceCount() == 0) return std::nullopt;
        return m_host.Race(0).Car(0, driver).NumPitStops();
    }

    std::optional<std::string> ServerBoost(int32_t driver) override {
        if (m_local) {
            // The local race host's race: the player's team is team 0 there too.
            const auto& race = m_local->Race();
            if (!race || !race->Cars) return std::nullopt;
            for (const auto& car : *race->Cars)
                if (car && car->TeamIndex() == 0 && car->DriverIndex() == driver && !car->IsSafetyCar())
                    return car->Boost() ? car->Boost()->Guid : std::string();
            return std::nullopt;
        }
        if (m_host.RaceCount() == 0) return std::nullopt;
        const auto& boost = m_host.Race(0).Car(0, driver).Boost();
        return boost ? boost->Guid : std::string();
    }

    std::optional<pitlune::ServerCarDrsState> ServerDrsState(int32_t driver) override {
        if (m_local || m_host.RaceCount() == 0) return std::nullopt;
        return m_host.Race(0).Car(0, driver).DrsBuff.DrsState;
    }

    int64_t FixtureWinCurrency() const override { return pitlune::testing::FixtureBackend::kRaceWinSoftCurrency; }

    std::string Describe() const override {
        std::string text = "backend: fixture at " + m_fixture.BaseUrl() +
                           (m_options.local ? "; the local race host in-process" : "; race host on 127.0.0.1");
        if (m_options.impairMobile) text += " through a mobile-link impairment proxy (seed " + std::to_string(m_options.seed) + ")";
        if (m_faults.dropLinkAfterLap) text += "; the link is cut after lap " + std::to_string(*m_faults.dropLinkAfterLap);
        return text;
    }

    double Now() const override { return static_cast<double>(m_frame) * (static_cast<double>(k_stepMilliseconds) / 1000.0); }

    std::optional<std::size_t> RequestsReceived(const std::string& path) const override {
        return m_fixture.RequestsTo(path).size();
    }

private:
    // Cuts the phone's link both ways once the server's car of the player's first driver has
    // begun the lap after the fault's (its lap counts from 1 once it crossed the start).
    void DropLinkWhenDue() {
        if (!m_faults.dropLinkAfterLap || m_linkDropped || !m_proxy || m_host.RaceCount() == 0) return;
        const int32_t lap = m_host.Race(0).Car(0, 0).CurrentLap();
        if (lap <= *m_faults.dropLinkAfterLap) return;
        m_proxy->SetBlocked(pitlune::testing::ProxyDirection::ToServer, true);
        m_proxy->SetBlocked(pitlune::testing::ProxyDirection::ToClient, true);
        m_linkDropped = true;
        if (!m_options.quiet) m_out << "link: cut on lap " << lap << " (t=" << Now() << ")\n";
    }

    // Waits (bounded) until what one side sent has reached the other (through the proxy when there is one).
    void Settle(bool serverToPhone) {
        if (!m_phone || m_host.RaceCount() == 0 || m_raceStopped) return;
        const auto* udp = dynamic_cast<const Quarn::Core::UDP::QuarnUDPClientBase*>(m_phone->Handler()->Client().get());
        if (udp == nullptr) return;
        auto& server = m_host.Host().Client(0);
        if (m_proxy) {
            using pitlune::testing::ProxyDirection;
            const bool settled = pitlune::testing::WaitUntil(
                [&] {
                    const auto toClient = m_proxy->Stats(ProxyDirection::ToClient);
                    const auto toServer = m_proxy->Stats(ProxyDirection::ToServer);
                    return serverToPhone ? toClient.bytesReceived >= server.BytesSent() &&
                                               udp->BytesReceived() >= toClient.bytesForwarded
                                         : toServer.bytesReceived >= udp->BytesSent() &&
                                               server.BytesReceived() >= toServer.bytesForwarded;
                },
                std::chrono::milliseconds(1000));
            Settled(settled);
            return;
        }
        const bool settled = pitlune::testing::WaitUntil(
            [&] { return serverToPhone ? udp->BytesReceived() >= server.BytesSent() : server.BytesReceived() >= udp->BytesSent(); },
            std::chrono::milliseconds(1000));
        Settled(settled);
        if (!settled && m_settleTimeouts <= 3)
            std::fprintf(stderr, "settle %s timed out at frame %lld: phone sent %lld received %lld, server sent %lld received %lld\n",
                         serverToPhone ? "to phone" : "to server", static_cast<long long>(m_frame),
                         static_cast<long long>(udp->BytesSent()), static_cast<long long>(udp->BytesReceived()),
                         static_cast<long long>(server.BytesSent()), static_cast<long long>(server.BytesReceived()));
    }

    // A side that stopped answering (a match given up after its session started: the server
    // forgets the phone) would cost every later frame the wait's limit: after three waits in a
    // row run out, the race's link counts as stopped.
    void Settled(bool settled) {
        if (settled) {
            m_timeoutsInARow = 0;
            return;
        }
        ++m_settleTimeouts;
        if (++m_timeoutsInARow >= 3) m_raceStopped = true;
    }

    RaceProgramOptions m_options;
    EmbeddedRaceFaults m_faults;
    std::ostream& m_out;
    bool m_linkDropped = false;
    int64_t m_soft = 1000;
    pitlune::testing::FixtureBackend m_fixture;
    std::shared_ptr<pitlune::testing::SteppedSessionClock> m_clock = std::make_shared<pitlune::testing::SteppedSessionClock>();
    std::shared_ptr<QZSimulation::LocalSimData> m_baked;
    QZSimulation::SimDataManager m_sim;
    pitlune::testing::MatchedRaceHost m_host;
    std::shared_ptr<pitlune::testing::RecordingLogger> m_phoneLog = std::make_shared<pitlune::testing::RecordingLogger>();
    std::shared_ptr<QZSimulation::ClientToServerNetworking> m_phone;
    std::unique_ptr<pitlune::testing::UDPImpairmentProxy> m_proxy;
    std::unique_ptr<QZSimulation::FakeServer> m_fake;
    // The local race host the match plays on: the world's own, or the booted game's.
    QZSimulation::FakeServer* m_local = nullptr;
    int64_t m_frame = 0;
    bool m_raceStopped = false;
    bool m_hadRace = false;
    int32_t m_settleTimeouts = 0;
    int32_t m_timeoutsInARow = 0;
};

}  // namespace

std::unique_ptr<RaceWorld> StartEmbeddedRace(const RaceProgramOptions& options, std::ostream& out) {
    return std::make_unique<EmbeddedRace>(options, out);
}

void SetEmbeddedRaceFaults(EmbeddedRaceFaults faults) {
    std::lock_guard lock(FaultsLock());
    InstalledFaults() = faults;
}

EmbeddedRaceFaults CurrentEmbeddedRaceFaults() {
    std::lock_guard lock(FaultsLock());
    return InstalledFaults();
}

namespace {

// A running backend: the boot logs in to it and its matchmaking answers with its own race
// server; the row's defaults (the system resolver, a phone UDP client, the system clock) reach it.
class ExternalRace final : public RaceWorld {
public:
    explicit ExternalRace(const RaceProgramOptions& options) : m_url(options.backend) {}
    std::string BackendUrl() const override { return m_url; }
    void FillRowSettings(pitlune::rows::MatchMakingRowSettings&) override {}
    void BeforeFrame(int64_t frame) override { m_frame = frame; }
    void AfterFrame() override {}
    void SettleRace(const QZSimulation::ClientRace*) override {}
    std::shared_ptr<QZSimulation::ClientTrack> LoadTrack(const std::string& layoutGuid) override {
        return std::make_shared<QZSimulation::ClientTrack>(pitlune::JsonDataProvider(k_design).GetTrack(layoutGuid));
    }
    std::optional<std::array<uint16_t, 3>> ServerNonces(int32_t) override { return std::nullopt; }
    std::optional<int32_t> ServerPitStops(int32_t) override { return std::nullopt; }
    int64_t FixtureWinCurrency() const override { return 0; }
    std::string Describe() const override { return "backend: " + m_url + "; its race server"; }
    double Now() const override { return static_cast<double>(m_frame) * (static_cast<double>(k_stepMilliseconds) / 1000.0); }

private:
    std::string m_url;
    int64_t m_frame = 0;
};

}  // namespace

std::unique_ptr<RaceWorld> StartExternalRace(const RaceProgramOptions& options) {
    return std::make_unique<ExternalRace>(options);
}

}  // namespace pitlune::client

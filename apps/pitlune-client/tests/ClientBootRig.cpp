#include "apps/pitlune-client/tests/ClientBootRig.h"

#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"

#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "app/compose/FeatureRowSettings.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/RaceLinkRig.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnButton.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <thread>
#include <vector>

namespace pitlune::client::boot_rig {

std::string SourceFolder() { return std::filesystem::path(DefaultTextsFolder()).parent_path().parent_path().parent_path().string(); }

std::string DesignFolder() { return SourceFolder() + "/data/design/"; }

std::filesystem::path FreshDataFolder(const std::string& prefix) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    return data;
}

ProgramOptions BootOptions(const std::filesystem::path& data) {
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    // Numbers in the texts the tests read are written as en-US does, whatever this machine's locale.
    options.client.deviceCulture = "en-US";
    return options;
}

int BootOnFixture(testing::FixtureBackend& backend, const std::string& dataPrefix,
                  const std::function<void(kiln::HeadlessHost&)>& play, std::string& text,
                  const std::function<void(ProgramOptions&)>& adjust) {
    const std::filesystem::path data = FreshDataFolder(dataPrefix);
    ProgramOptions options = BootOptions(data);
    options.storeProducts = backend.ContentProducts();  // the platform store beside the backend sells its content's
    if (adjust) adjust(options);
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), backend.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    bool reached = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        reached = true;
        play(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    backend.ReleaseHeld();
    std::filesystem::remove_all(data);
    text = out.str() + err.str();
    return reached ? outcome.exitCode : -1;
}

ClientOutcome BootOnFolder(testing::FixtureBackend& backend, const std::filesystem::path& data,
                           const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out,
                           const FolderBoot& boot) {
    ProgramOptions options = BootOptions(data);
    options.storeProducts = backend.ContentProducts();
    options.client.virtualTransferPacing = 1.0;
    if (boot.options) boot.options(options);
    ClientPlatform platform(backend.BaseUrl(), options);
    ClientParties parties = platform.Parties(backend.BaseUrl(), boot.caFile.empty() ? backend.CaFile() : boot.caFile);
    parties.clock = kiln::ClockMode::Virtual;
    if (boot.parties) boot.parties(parties);
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream err;
    ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    out << err.str();
    return outcome;
}

ProgramRows::ProgramRows() { SetFeatureRowSettings(ProgramRowSettings()); }

ProgramRows::~ProgramRows() { SetFeatureRowSettings({}); }

// ---- the matched race ----

namespace {

testing::MatchedRaceHostSettings MatchedRaceHostSettingsOf(const MatchedRaceSettings& race, testing::FixtureBackend& fixture,
                                                           std::shared_ptr<testing::SteppedSessionClock> clock) {
    testing::MatchedRaceHostSettings settings;
    settings.designFolder = DesignFolder();
    settings.backendBaseUrl = fixture.BaseUrl();
    settings.caFile = fixture.CaFile();
    settings.serviceToken = fixture.ServiceToken();
    settings.clock = std::move(clock);
    settings.race.laps = race.laps;
    settings.race.aiTeams = race.aiTeams;
    if (!race.aiField.empty()) settings.race.aiField = race.aiField;
    settings.featureRacePayload = race.featureRacePayload;
    settings.cardLevel = race.cardLevel;
    settings.seed = race.seed;
    return settings;
}

}  // namespace

MatchedRaceRig::MatchedRaceRig(MatchedRaceSettings race) : host(MatchedRaceHostSettingsOf(race, fixture, clock)) {
    fixture.EnableGameSide();
    if (race.staleRoundupCalls > 0) fixture.SetStaleRoundupCalls(race.staleRoundupCalls);
    fixture.SetRaceAllocator([this](const std::string& id, const std::string& path, const nlohmann::json& payload) {
        return host.Allocate(id, path, payload);
    });
    rows::MatchMakingRowSettings settings;
    // The frames run faster than real time: the look-up is given a minute of them.
    settings.limits.resolveTimeLimitSeconds = 60.0;
    settings.resolveHost = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
    settings.runOnWorker = [](std::function<void()> job) { job(); };
    settings.sessionClock = clock;
    settings.makeNetworkingClient = [this](IClientNetworkReceiver* receiver, std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                           std::function<void(const std::string&)> onError) {
        m_racesWithPhone = host.RaceCount();
        phone = std::make_shared<QZSimulation::ClientToServerNetworking>(
            receiver, session, std::make_shared<Quarn::Core::UDP::KilnQuarnUDPClient>(), phoneLog, onError);
        return std::shared_ptr<QZSimulation::INetworkingClient>(phone);
    };
    settings.trackUnloaded = [this] { ++unloads; };
    settings.seriesWager = std::move(race.seriesWager);
    // As many AI teams as the host puts on the circuit: the phone's race must hold as many cars
    // (with fewer it drops the qualifying results and never starts), in cards the game's content
    // has (the held ones; the AI's stats are the track's).
    settings.seriesAiLoadouts = [aiTeams = race.aiTeams](int32_t) {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        return std::vector<TeamLoadoutData>(static_cast<std::size_t>(aiTeams),
                                            cards != nullptr ? rows::HeldCardsLoadout(*cards) : TeamLoadoutData{});
    };
    rows::SetMatchMakingRowSettings(std::move(settings));
}

MatchedRaceRig::~MatchedRaceRig() { rows::SetMatchMakingRowSettings({}); }

QZSimulation::ClientRace* MatchedRaceRig::Race() const { return dynamic_cast<QZSimulation::ClientRace*>(Game::Race()); }

void MatchedRaceRig::Frame(kiln::HeadlessHost& engine) {
    using QZSimulation::MatchMakingManager;
    ++frames;
    // A race allocated for a search whose reply is still on its way to the game: its connection
    // wait stands with the session clock until the phone's session is made.
    m_clockHeld = host.RaceCount() > m_racesWithPhone && ExchangeInFlight();
    if (!m_clockHeld) clock->Advance(k_stepMilliseconds);
    testing::WaitUntil([this] { return clock->Sleepers() >= host.Host().RunningSendLoops(); }, std::chrono::milliseconds(1000));
    Settle(true);
    host.Step();
    engine.RunFrames(1, framesPerSecond);
    // On the virtual clock a frame takes no real time of its own: while an HTTP exchange is on its
    // way the frame lasts the millisecond of game time it moved, as on the real clock, so the
    // fixture's reply comes after as many frames as it would there, however fast the frames go.
    if (engine.GetMode() == kiln::ClockMode::Virtual && ExchangeInFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QZSimulation::ClientRace* race = Race();
    if (race != nullptr && !trackLoaded) {
        trackLoaded = true;
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
            JsonDataProvider(DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
        race->CmdPlayerReadyForQualifying();
    }
    if (race != nullptr && frames % 3 == 0) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        const RaceMode mode = race->GetRaceMode();
        if (!qualified && mode != RaceMode::None && mode != RaceMode::WaitingForConnection) {
            qualified = true;
            dynamic_cast<MatchMakingManager*>(Game::MatchMaking())->OnEnterQualifying();
        }
    }
    Settle(false);
}

bool MatchedRaceRig::FramesUntil(kiln::HeadlessHost& engine, const std::function<bool()>& done, int64_t maxFrames,
                                 const std::function<void()>& eachFrame) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> heldSince;
    for (int64_t counted = 0; counted < maxFrames;) {
        if (done()) return true;
        Frame(engine);
        if (eachFrame) eachFrame();
        // A frame that held the session clock for the search's reply moved nothing of the race:
        // it does not count, however many a slow machine needs, until the reply has been
        // awaited for k_holdSeconds of real time (a fixture that never answers).
        if (m_clockHeld) {
            if (!heldSince) heldSince = Clock::now();
            if (Clock::now() - *heldSince < std::chrono::duration<double>(k_holdSeconds)) continue;
        } else {
            heldSince.reset();
        }
        ++counted;
    }
    return done();
}

void MatchedRaceRig::Settle(bool serverToPhone) {
    if (!phone) return;
    // A new session (the next search's) has a link of its own.
    if (m_link.phone != phone.get()) {
        m_link = Link{};
        m_link.phone = phone.get();
    }
    if (m_link.stopped) return;
    const QZSimulation::ClientRace* race = Race();
    if (race != nullptr) m_link.hadRace = true;
    // The race stopped its session, or went with the match: nothing more crosses the link.
    if ((race != nullptr && race->NetworkingStopped()) || (race == nullptr && m_link.hadRace)) {
        m_link.stopped = true;
        return;
    }
    // Before the race exists the session is the search's handshake: once its client receives
    // (started, not stopped) the host's connection wait runs on what crosses here, as the race
    // does later. A session not started has sent nothing; one stopped receives nothing more.
    const auto& handler = phone->Handler();
    if (!handler || !handler->IsAlive()) return;
    if (!m_link.route) m_link.route = RouteOfPhone();
    if (!m_link.route) return;
    const auto* udp = dynamic_cast<const Quarn::Core::UDP::QuarnUDPClientBase*>(handler->Client().get());
    if (udp == nullptr) return;
    const Quarn::Core::UDP::QuarnUDPClientBase& server = host.Host().Client(*m_link.route);
    const bool settled = testing::WaitUntil(
        [&] { return serverToPhone ? udp->BytesReceived() >= server.BytesSent() : server.BytesReceived() >= udp->BytesSent(); },
        std::chrono::milliseconds(1000));
    int32_t& timeouts = m_link.timeoutsInARow[serverToPhone ? 1 : 0];
    if (settled) {
        timeouts = 0;
        return;
    }
    // A side that stopped answering (the host gone, a session the other side dropped, a forfeited
    // race's server that no longer reads the phone's resent forfeit) would cost every later frame
    // the wait's limit: after three waits in a row one way run out the link counts as stopped.
    if (++timeouts >= 3) m_link.stopped = true;
}

std::optional<std::size_t> MatchedRaceRig::RouteOfPhone() {
    const auto session = phone ? phone->GetSessionInfo() : nullptr;
    if (!session) return std::nullopt;
    const std::optional<Quarn::Core::UDP::UDPEndpoint> server = session->RemoteAddress();
    if (!server) return std::nullopt;
    // The host attaches a race's sessions before the search's reply names their port; an
    // earlier race's closed session has no port any more.
    for (std::size_t route = 0; route < host.Host().PlayerCount(); ++route) {
        const auto local = host.Host().Session(route)->Client()->IPEndPoint();
        if (local && Quarn::Core::UDP::UDPEndpoint::Loopback(local->port) == *server) return route;
    }
    return std::nullopt;
}

// ---- the heavy player's club chat ----

std::string HeavyPlayerClubId() {
    const auto club = testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"), "club");
    return club ? nlohmann::json::parse(*club).value("clubId", std::string()) : std::string();
}

namespace {

// The heavy player's sync with the chat available and no ban; sets `player` to the player's id.
std::string HeavyPlayerChatSync(std::string& player) {
    std::string sync = testing::FixtureBackend::SampleReply("sync_heavy_player.json");
    nlohmann::ordered_json chatData =
        nlohmann::ordered_json::parse(*testing::FixtureBackend::TopLevelText(sync, "clubChatPlayerData"));
    chatData["blocked"] = "2000-01-01T00:00:00Z";
    player = chatData["quarnId"];
    sync = testing::FixtureBackend::WithTopLevelValue(sync, "chatAvailable", "true");
    sync = testing::FixtureBackend::WithTopLevelValue(sync, "clubChatPlayerData", chatData.dump());
    // A real server time, as the backend sends it (the sample's is a placeholder).
    const std::time_t now = std::time(nullptr);
    char serverTime[32];
    std::strftime(serverTime, sizeof serverTime, "\"%Y-%m-%dT%H:%M:%SZ\"", std::gmtime(&now));
    return testing::FixtureBackend::WithTopLevelValue(sync, "serverTime", serverTime);
}

}  // namespace

HeavyPlayerChat::HeavyPlayerChat(const std::string& clubId) {
    testing::ScriptedReply syncReply;
    syncReply.body = HeavyPlayerChatSync(player);
    backend.ScriptTimes("api/game/sync_v2", 4, syncReply);
    // The chat server takes the tokens the backend issued.
    auto issued = [this](const std::string& token) -> std::optional<std::string> {
        for (const std::string& t : backend.IssuedTokens())
            if (t == token) return player;
        return std::nullopt;
    };
    chat.AcceptPlayers(issued);
    for (int i = 0; i < 3; ++i) {
        chat.AddLogEntry(clubId, nlohmann::json{{"MessageId", "00000000-0000-4000-8000-00000000010" + std::to_string(i)},
                                                {"QuarnId", player},
                                                {"MessageTime", "2025-12-01T10:0" + std::to_string(i) + ":00Z"},
                                                {"Content", "line " + std::to_string(i)}}
                                         .dump());
    }
}

bool TapControl(kiln::HeadlessHost& host, kiln::GameObject& control, double framesPerSecond) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), centre, hits);
    if (hits.empty() || hits.front().gameObject != &control) return false;
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, framesPerSecond);
    touch.phase = kiln::TouchPhase::Ended;
    host.GetEngine().GetInput().SetTouches({touch});
    host.RunFrames(1, framesPerSecond);
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(1, framesPerSecond);
    return true;
}

const UIYesNoPopup::YesNoConfig* NoticeShown() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(PopupNames::YesNoPopup)) return nullptr;
    const auto* popup = dynamic_cast<const UIYesNoPopup*>(screens->GetPopup(PopupNames::YesNoPopup));
    return popup != nullptr ? &popup->CurrentConfig() : nullptr;
}

bool TapNotice(kiln::HeadlessHost& host, bool yes, double framesPerSecond) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (NoticeShown() == nullptr) return false;
    auto* popup = dynamic_cast<UIYesNoPopup*>(screens->GetPopup(PopupNames::YesNoPopup));
    QuarnButton* button = popup != nullptr ? (yes ? popup->m_yesButton.Get() : popup->m_noButton.Get()) : nullptr;
    return button != nullptr && button->GetGameObject().IsActiveInHierarchy() && TapControl(host, button->GetGameObject(), framesPerSecond);
}

std::string TapWhenTappable(kiln::HeadlessHost& host, const std::string& name, double gameSeconds) {
    QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screens to tap " + name + " on";
    std::string path;
    const FramesRun found = RunUntil(host, [&] {
        const auto controls = tappaths::TappableControls(host.GetEngine(), *screens);
        path = std::find(controls.begin(), controls.end(), name) != controls.end() ? name : rendered::TappablePathTo(host, *screens, name);
        return !path.empty();
    }, {.gameSeconds = gameSeconds});
    if (!found) return name + " is not tappable (" + tappaths::OpenNow(*screens).Line() + "; " + found.message() + ")";
    const std::string error = tappaths::TapPath(host, *screens, path, 30.0);
    return error.empty() ? std::string() : path + ": " + error;
}

}  // namespace pitlune::client::boot_rig

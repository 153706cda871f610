/*
 * Takes a player from a match search to a running race and tears both down again. A search is one
 * MatchRequest, which owns the session's networking client: the backend's reply fills in the
 * session, a host look-up gives its address, and the race-ready message turns it into a
 * ClientRace. Those steps advance only through UpdateMatchmaking, which moves m_waitPhase from
 * Resolving to Starting to Waiting and also drives the cancel handshake, the round-up retry and
 * the race itself. Failures, cancels and lost sessions meet in DestroyRaceInstance and
 * DestroyMatchRequest, race first. Races made by CreateLocalMatch skip the search and run on the
 * fake server.
 */
#include "race/live/matchmaking/MatchMakingManager.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonWireReader.h"
#include "base/JsonWriter.h"
#include "foundation/logging/QZLogUtil.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/AESCrypto.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "race/live/matchmaking/HostLookups.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "ui/core/UIEnums.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace QZSimulation {

using Quarn::Core::UDP::SessionInfo;
using Quarn::Core::UDP::UDPEndpoint;

// The host look-up's answer, written by its worker and taken on the main thread. A cancel or
// a new search drops the state, so a late answer reaches no one.
struct MatchMakingManager::ResolveState {
    // Guards the two fields below. The worker fills `addresses` and sets `done` under one lock,
    // and StepWaiting copies the list under the same lock only when `done` is set, so a
    // half-written list is never read.
    std::mutex mutex;
    // Kept apart from the list because an empty list is also an answer: a resolver that threw or
    // found nothing sets `done` with no addresses, and the search then fails at once instead of
    // running to its time limit.
    bool done = false;
    std::vector<std::string> addresses;
};

// The race's view of the session: everything goes through, except a stop while the manager
// still needs the session for the disconnect handshake.
class MatchMakingManager::RaceSessionNetworking final : public INetworkingClient {
public:
    // The hold is a shared flag, not a copy, so the manager can raise it long after the race has
    // been given this wrapper. The manager keeps the inner client for itself, and its own Stop
    // calls do not pass through here.
    RaceSessionNetworking(std::shared_ptr<INetworkingClient> inner, std::shared_ptr<bool> hold)
        : m_inner(std::move(inner)), m_hold(std::move(hold)) {}
    void SetClient(pitlune::IClientNetworkReceiver& receiver) override { m_inner->SetClient(receiver); }
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override { m_inner->SendMessageToServer(msg); }
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override {
        return m_inner->SendMessageToServerWithHandle(msg);
    }
    void Update() override { m_inner->Update(); }
    void Start() override { m_inner->Start(); }
    // A stop that arrives while the hold is up is dropped, not stored: lowering the hold does not
    // replay it. Whoever raises the hold has to stop the inner client later, as EndCancelHandshake
    // and DestroyMatchRequest do.
    void Stop() override {
        if (!*m_hold) m_inner->Stop();
    }
    std::shared_ptr<SessionInfo> GetSessionInfo() override { return m_inner->GetSessionInfo(); }
    void WriteLogs() override { m_inner->WriteLogs(); }
    void WriteRaceResults(int32_t raceNum, bool didWin) override { m_inner->WriteRaceResults(raceNum, didWin); }
    void AddLog(std::string_view log) override { m_inner->AddLog(log); }
    void LogSession() override { m_inner->LogSession(); }

private:
    std::shared_ptr<INetworkingClient> m_inner;
    std::shared_ptr<bool> m_hold;
};

namespace {

// Peels the text from the outside in: scheme, then path, then user part, then port. For
// "me@host:8443/api" the cut at '/' leaves "me@host:8443", the '@' step leaves "host:8443", and
// the last line returns "host". Text with none of these marks comes back whole.
std::string HostOfUrl(const std::string& url) {
    std::string_view rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    // The path and query go before '@' and ':' are looked for, since either may occur in them and
    // would move the cut to the wrong place. With no such mark, find_first_of gives npos and
    // substr keeps everything.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // A bracketed IPv6 literal is full of colons, so the port cut below would keep only "[". For
    // "[::1]:80" the closing bracket is at index 4, so three characters from index 1 are taken:
    // "::1".
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(1, rest.find(']') - 1));
    return std::string(rest.substr(0, rest.find(':')));
}

// Empty text counts as blank too, because the search then finds no character and returns npos.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// The limits are clamped before the cast because a negative int turned into size_t would become a
// huge count: 0 or -3 workers become 1, and -1 waiting becomes 0. When runOnWorker is given,
// m_lookups stays null, and TakeMatchResponse relies on exactly that split: it uses m_lookups
// without a check whenever runOnWorker is empty.
MatchMakingManager::MatchMakingManager(MatchMakingServices services, MatchMakingSettings settings)
    : m_services(std::move(services)), m_settings(settings) {
    // The own look-ups' threads start here, not in the frame of the first reply (starting a
    // thread there cost the frame more than all its other work).
    if (!m_services.runOnWorker)
        m_lookups = std::make_shared<HostLookups>(static_cast<std::size_t>(std::max(m_settings.lookUpWorkers, 1)),
                                                  static_cast<std::size_t>(std::max(m_settings.lookUpsWaiting, 0)));
}

// The look-up state goes first, so a worker that finishes late finds its weak pointer expired.
// During a cancel handshake m_cancelClient is normally the request's own client, so Stop then
// reaches the same client twice. The searcher's callback is not called from here.
MatchMakingManager::~MatchMakingManager() {
    m_resolve.reset();
    if (m_matchRequest && m_matchRequest->m_networkingClient) m_matchRequest->m_networkingClient->Stop();
    if (m_cancelClient) m_cancelClient->Stop();
    if (m_race) m_race->Dispose();
}

// ---- logging, events, clocks ----

void MatchMakingManager::Log(std::string_view text) const {
    // A supplied log replaces the default one; a line never goes to both. The two functions below
    // follow the same rule.
    if (m_services.log) return m_services.log(ClientRaceLogLevel::Log, text);
    pitlune::QZLogUtil::Log(k_logSectionName, text);
}
void MatchMakingManager::LogWarning(std::string_view text) const {
    if (m_services.log) return m_services.log(ClientRaceLogLevel::Warning, text);
    pitlune::QZLogUtil::LogWarning(k_logSectionName, text);
}
void MatchMakingManager::LogError(std::string_view text) const {
    if (m_services.log) return m_services.log(ClientRaceLogLevel::Error, text);
    pitlune::QZLogUtil::LogError(k_logSectionName, text);
}

void MatchMakingManager::Route(pitlune::EventValue code, const pitlune::EventParameter& payload) const {
    pitlune::EventRouter& router = m_services.router ? *m_services.router : pitlune::EventRouter::Global();
    router.RouteEvent(code, payload);
}

// Engine time paces the delay between searches, the disconnect rounds and the quality messages;
// RealNow below times the look-up, race-ready and race-start limits and the round-up retry. A time
// stored from one clock must not be compared with the other. With neither clock supplied both stay
// at 0.0, so no positive limit is ever reached.
double MatchMakingManager::Now() const { return m_services.engineTime ? m_services.engineTime() : 0.0; }
double MatchMakingManager::RealNow() const { return m_services.realTime ? m_services.realTime() : Now(); }

// ---- searching ----

void MatchMakingManager::SwitchMode(Mode mode) {
    // Each known mode returns from its case, so the error line after the switch is reached only by
    // a value outside the enum, and the flags then keep what they had. Only the flags change here:
    // a request already made was given its local setting when it was created.
    switch (mode) {
        case Mode::Remote: IsLocalMatch = false, ForceEasy = false; return;
        case Mode::Local: IsLocalMatch = true, ForceEasy = false; return;
        case Mode::LocalEasy: IsLocalMatch = true, ForceEasy = true; return;
    }
    LogError(base::Format("Unknown mode: {0}", static_cast<int32_t>(mode)));
}

// The new request simply replaces the old one. A disconnect handshake of the old search may still
// be running; it is tied to the old serial, so with 4 being cancelled and 5 just made,
// EndCancelHandshake leaves 5 alone and GetMatchmakingState does not call it cancelling.
void MatchMakingManager::FindMatch(MatchmakeType matchmakeType, std::function<void(bool)> onComplete) {
    ReportInQueueIfDue();
    if (m_services.matchmakingStarted) m_services.matchmakingStarted();
    m_matchRequest = std::make_unique<MatchRequest>(matchmakeType, IsLocalMatch, ++m_lastRequestSerial);
    // Read before any wager is taken, because HandleRoundup measures the race's whole effect
    // against it: 1000 here and 1150 in the round-up gives a change of +150 with the wager already
    // inside.
    m_preMatchSoftCurrency = m_services.softCurrency ? m_services.softCurrency() : 0;
    // A budget left by an earlier fetch belongs to that race; so does its race-ready message (kept
    // after its match for the screens that read it), which would report this search connected.
    m_getWinningsRetriesRemaining = 0;
    RaceReadyMessage.reset();
    Log(base::Format("Pre match soft currency {0}", m_preMatchSoftCurrency));
    Log(IsLocalMatch ? "Local Match" : "Server Match");
    if (m_services.fakeServer) m_services.fakeServer->DestroyRace();
    try {
        // Both branches get a copy of `onComplete`, not a move: the catch below still needs it
        // when, for example, SendMatchmake throws because there is no sender.
        if (m_matchRequest->IsDebugMatch) {
            if (!m_services.fakeServer) throw base::InvalidOperationException("No local race host.");
            m_services.fakeServer->MakeFakeMatchRequest(*this, onComplete);
        } else {
            MakeMatchRequest(onComplete);
        }
    } catch (const std::exception& error) {
        LogError(std::string("Exception: ") + error.what());
        if (onComplete) onComplete(false);
    }
}

void MatchMakingManager::FindFeatureRaceMatch(const FeatureRaceSelection& featureRace, FeatureRaceDifficultyType difficulty,
                                              std::function<void(bool)> onComplete) {
    ReportInQueueIfDue();
    if (m_services.matchmakingStarted) m_services.matchmakingStarted();
    // This branch returns before a request is made here because CreateLocalMatch makes its own,
    // with its own serial, currency reading and race-ready message. The callback runs inside this
    // call, after the host has started the race or refused it.
    if (IsLocalMatch) {
        // A debug race on the local race host: no search, no backend.
        Log("Local Match");
        const bool made = TryCreateLocalServerFeatureRace(featureRace, difficulty, true);
        if (!made) LogError("Couldn't create Client Feature race, aborting local matchmaking.");
        if (onComplete) onComplete(made);
        return;
    }
    m_matchRequest = std::make_unique<MatchRequest>(MatchmakeType::FeatureRace, IsLocalMatch, ++m_lastRequestSerial);
    // The selection is stored in the request because it is needed twice:
    // MakeFeatureRaceMatchRequest dereferences it right away, and OnReceivedRaceReady reads it
    // again some frames later, when the caller's reference may no longer be good.
    m_matchRequest->FeatureRace = featureRace;
    m_matchRequest->FeatureRaceDifficulty = difficulty;
    m_preMatchSoftCurrency = m_services.softCurrency ? m_services.softCurrency() : 0;
    m_getWinningsRetriesRemaining = 0;
    RaceReadyMessage.reset();
    Log(base::Format("Pre match soft currency {0}", m_preMatchSoftCurrency));
    Log(IsLocalMatch ? "Local Match" : "Server Match");
    if (m_services.fakeServer) m_services.fakeServer->DestroyRace();
    try {
        if (m_matchRequest->IsDebugMatch) {
            throw base::InvalidOperationException("Couldn't create Client Feature race, aborting local matchmaking.");
        }
        MakeFeatureRaceMatchRequest(onComplete);
    } catch (const std::exception& error) {
        LogError(std::string("Exception: ") + error.what());
        if (onComplete) onComplete(false);
    }
}

// Writes the same eight cards under the same keys in one of two orders, chosen by `featureOrder`.
// A card with no Guid is written as JSON null, not as an empty string, so every key is present in
// every payload. A new card slot has to be added to both tables.
std::string MatchMakingManager::LoadoutObject(const pitlune::TeamLoadoutData& loadout, bool featureOrder) const {
    auto guid = [](const pitlune::CardIdentifier& card) { return card.Guid.empty() ? std::string("null") : base::WriteJson(card.Guid); };
    const std::vector<std::pair<const char*, const pitlune::CardIdentifier*>> duel = {
        {"RearWing", &loadout.m_rearWingComponent}, {"Gearbox", &loadout.m_gearboxComponent},
        {"Brakes", &loadout.m_brakesComponent},     {"Engine", &loadout.m_engineComponent},
        {"Suspension", &loadout.m_suspensionComponent}, {"FrontWing", &loadout.m_frontWingComponent},
        {"Driver1", &loadout.m_driver1Component},   {"Driver2", &loadout.m_driver2Component}};
    const std::vector<std::pair<const char*, const pitlune::CardIdentifier*>> feature = {
        {"FrontWing", &loadout.m_frontWingComponent}, {"RearWing", &loadout.m_rearWingComponent},
        {"Suspension", &loadout.m_suspensionComponent}, {"Brakes", &loadout.m_brakesComponent},
        {"Engine", &loadout.m_engineComponent},       {"Gearbox", &loadout.m_gearboxComponent},
        {"Driver1", &loadout.m_driver1Component},     {"Driver2", &loadout.m_driver2Component}};
    std::string out = "{";
    for (const auto& [key, card] : featureOrder ? feature : duel) {
        // The text starts as "{", so a length above 1 means an entry is already there and a comma
        // is due; the first key gets none.
        if (out.size() > 1) out += ',';
        out += base::WriteJson(std::string(key)) + ":" + guid(*card);
    }
    return out + "}";
}

// Builds the payload for every search that is not a feature race; the endpoint, chosen in
// SendMatchmake from the request's type, is what tells those searches apart. With no team service
// the series falls back to 0 and the loadout to a default one.
void MatchMakingManager::MakeMatchRequest(std::function<void(bool)> onComplete) {
    const int32_t series = m_services.teams.currentSeriesIndex ? m_services.teams.currentSeriesIndex() : 0;
    const pitlune::TeamLoadoutData loadout =
        m_services.teams.activeLoadout ? m_services.teams.activeLoadout() : pitlune::TeamLoadoutData{};
    SendMatchmake("{\"seriesIndex\":" + std::to_string(series) + ",\"loadout\":" + LoadoutObject(loadout, false) + "}",
                  std::move(onComplete));
}

void MatchMakingManager::MakeFeatureRaceMatchRequest(std::function<void(bool)> onComplete) {
    const FeatureRaceSelection& race = *m_matchRequest->FeatureRace;
    const FeatureRaceDifficultyType difficulty = m_matchRequest->FeatureRaceDifficulty;
    const int32_t index = race.DifficultyIndex(difficulty);
    // A negative index means this race does not offer the difficulty. The search ends here with
    // the callback told false, before SendMatchmake, so neither the last matchmaking time nor the
    // last payload changes.
    if (index < 0) {
        LogError(base::Format("Difficulty {0} not found in feature race with id [{1}].", static_cast<int32_t>(difficulty), race.id));
        if (onComplete) onComplete(false);
        return;
    }
    pitlune::TeamLoadoutData loadout =
        m_services.teams.featureRaceLoadout ? m_services.teams.featureRaceLoadout() : pitlune::TeamLoadoutData{};
    const std::string second = race.SecondDriverId(difficulty);
    // Both conditions are needed: a one-driver race that names no second driver keeps the player's
    // own card. The change is made on this function's local loadout and lives only as long as the
    // payload it goes into.
    if (race.IsOneDriverRace && !second.empty()) {
        Log("Matchmake: Overriding second driver to: [" + second + "]");
        loadout.m_driver2Component = pitlune::CardIdentifier(second, 1);
    }
    // A feature race sends the highest series reached under the same "seriesIndex" key that
    // MakeMatchRequest fills with the current series.
    const int32_t highest = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    SendMatchmake("{\"seriesIndex\":" + std::to_string(highest) + ",\"difficultyIndex\":" + std::to_string(index) +
                      ",\"loadout\":" + LoadoutObject(loadout, true) + ",\"featureRaceId\":" + base::WriteJson(race.id) + "}",
                  std::move(onComplete));
}

void MatchMakingManager::SendMatchmake(std::string payload, std::function<void(bool)> onComplete) {
    // The time is stamped before the sender is checked, so even an attempt that throws below
    // starts the delay CanStartMatchmaking enforces. The payload is copied on the next line
    // because it is moved into the request further down.
    m_lastMatchmakingTime = Now();
    m_lastPayload = payload;
    if (!m_services.sendRequest) throw base::InvalidOperationException("No backend to matchmake with.");
    MatchMakingRequest request;
    request.endpoint = std::string(ToEndpoint(m_matchRequest->Type));
    request.payloadJson = std::move(payload);
    // The reply is read where it arrives when the sender can (the backend client's receiving
    // thread), else here; either way an unreadable one ends the search with its reason.
    auto take = [this, onComplete](const std::shared_ptr<void>& read, const std::exception_ptr& failure) {
        // The failure travels as an exception_ptr since it may have been caught on another thread
        // or in the success handler below. Rethrowing it is how its text is reached; the second
        // catch covers anything that is not a std::exception, which would otherwise escape into
        // the sender.
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                LogError(base::Format("Matchmaking Error {0}: {1}", 0, error.what()));
            } catch (...) {
                LogError(base::Format("Matchmaking Error {0}: {1}", 0, "an unknown error"));
            }
            if (onComplete) onComplete(false);
            return;
        }
        // The sender carries the result as shared_ptr<void> and does not know its type. The cast
        // holds because both routes into this lambda fill it from ReadMatchmake. The same object
        // is passed twice: as the reply to read, and as the holder whose cipher may be moved out.
        auto* made = static_cast<ReadMatchmakeReply*>(read.get());
        TakeMatchResponse(made != nullptr ? made->reply.get() : nullptr, onComplete, made);
    };
    // Read where the reply arrives, the manager's own look-ups are told a look-up is coming
    // (see HostLookups); read in the frame, nobody is.
    request.readAhead = [lookups = std::weak_ptr<HostLookups>(m_lookups)](std::string_view replyJson) -> std::shared_ptr<void> {
        // This may run on the receiving thread, so the lambda captures no `this`, only a weak
        // pointer to the look-up set, and ReadMatchmake has to stay free of manager state. Reading
        // comes first: if it throws, Expect is not reached and no thread is woken for a look-up
        // that will not come.
        std::shared_ptr<void> read = ReadMatchmake(replyJson);
        if (const auto own = lookups.lock()) own->Expect();
        return read;
    };
    request.onReadAhead = [take](const std::string&, const MatchMakingRequest::ReadAhead& read) {
        take(read.value, read.failure);
    };
    // The route for senders that do not read ahead. An unreadable reply is caught and handed to
    // `take` as a failure, so both routes log and answer the searcher in the same way.
    request.onSuccess = [take](const std::string& replyJson) {
        std::shared_ptr<void> reply;
        std::exception_ptr failure;
        try {
            reply = ReadMatchmake(replyJson);
        } catch (...) {
            failure = std::current_exception();
        }
        take(reply, failure);
    };
    request.onFailure = [this, onComplete](int64_t status, const std::string& message) {
        LogError(base::Format("Matchmaking Error {0}: {1}", status, message));
        if (onComplete) onComplete(false);
    };
    // Sent last, so that a sender which answers at once finds the time, the payload and the
    // handlers already in place.
    m_services.sendRequest(std::move(request));
}

// A question for the caller; FindMatch itself does not ask it. An outstanding round-up also blocks
// a search, because HandleRoundup subtracts m_preMatchSoftCurrency and a new search overwrites
// that value. Without isRequestActiveOrQueued the delay alone decides.
bool MatchMakingManager::CanStartMatchmaking() const {
    if (Now() - m_lastMatchmakingTime < k_delayBetweenEnteringMatchmakingQueues) return false;
    if (m_services.isRequestActiveOrQueued) {
        if (m_services.isRequestActiveOrQueued(k_raceRoundupEndpoint)) return false;
        for (MatchmakeType type : {MatchmakeType::Duel, MatchmakeType::GP, MatchmakeType::FeatureRace})
            if (m_services.isRequestActiveOrQueued(ToEndpoint(type))) return false;
    }
    return true;
}

// The state is worked out from what the manager holds, and the order of the tests carries the
// meaning. The cancel test precedes the race-ready test because RaceReadyMessage outlives its
// match: a connected match being cancelled would otherwise still read as connected.
// CallingMatchmake covers the host look-up too, since there is no client until the address is
// known.
MatchMakingManager::State MatchMakingManager::GetMatchmakingState() const {
    if (!m_matchRequest) return State::None;
    if (!m_matchRequest->m_networkingClient) return State::CallingMatchmake;
    if (m_cancelRunning && m_cancelRequest == m_matchRequest->Serial) return State::CancellingMatchmaking;
    if (RaceReadyMessage) return State::ConnectedToMatch;
    return State::InMatchmakingQueue;
}

// The pointer is bare and depends on the request's client to keep the session alive. Do not hold
// it across anything that may end the match or start a new search; UpdateMatchmaking asks afresh
// in each frame.
SessionInfo* MatchMakingManager::GetSessionInfo() {
    if (!m_matchRequest || !m_matchRequest->m_networkingClient) return nullptr;
    return m_matchRequest->m_networkingClient->GetSessionInfo().get();
}

// ---- the reply ----

std::shared_ptr<MatchMakingManager::ReadMatchmakeReply> MatchMakingManager::ReadMatchmake(std::string_view replyJson) {
    auto read = std::make_shared<ReadMatchmakeReply>();
    read->reply = base::ReadWire<pitlune::MatchmakeResponse>(replyJson, "MatchmakeResponse");
    // The session's secret is the key: its cipher as SetSecret would make it (none when the key
    // forms no 256-bit key; the proofs then fail as they would).
    if (read->reply->key && !read->reply->key->empty()) {
        // Tells "tried, and the key makes no cipher" from "not tried". Set with a null cipher, it
        // makes ContinueAfterResolve pass that null along with the key; left unset, the key goes
        // alone and SetSecret sees to the cipher itself.
        read->cipherMade = true;
        try {
            read->cipher = Quarn::Core::UDP::ProofOfIdentity::CipherFor(*read->reply->key);
        } catch (const base::ArgumentException&) {
            read->cipher.reset();
        }
    }
    return read;
}

// The way in for a reply that nobody read ahead, hence no holder to take a cipher from. A null
// reply is accepted for a debug match, whose branch returns before the reply is looked at; any
// other match fails on it.
void MatchMakingManager::HandleMatchResponse(const pitlune::MatchmakeResponse* reply, std::function<void(bool)> onComplete) {
    TakeMatchResponse(reply, std::move(onComplete), nullptr);
}

void MatchMakingManager::TakeMatchResponse(const pitlune::MatchmakeResponse* reply, std::function<void(bool)> onComplete,
                                           ReadMatchmakeReply* read) {
    // The match may have been cancelled while the request was on its way. Nothing is kept from
    // such a reply, and the callback that came with it is not called.
    if (!m_matchRequest) {
        Log("Ignoring matchmaking response, the matchmaking request has already been destroyed.");
        return;
    }
    try {
        // From here the callback belongs to the request, and every check below reports by
        // throwing: the catch at the end goes to OnMatchmakingFailed, which takes the callback out
        // and calls it once. Calling `onComplete` directly in this function would use a moved-from
        // value.
        m_matchRequest->m_matchmakingAwaiter = std::make_shared<MatchmakingAwaiter>();
        m_matchRequest->OnComplete = std::move(onComplete);
        // The in-queue report (the analytics collector's player facts, a few microseconds) waits
        // for the next frame's update: this frame has the reply to take. Anything that reports
        // after it (a failure, a cancel, a new search, the race-ready) sends it first.
        m_inQueueReportDue = true;
        if (m_matchRequest->IsDebugMatch) {
            if (!m_services.fakeServer || !m_services.fakeServer->Race())
                throw base::InvalidOperationException("The local race host has no race.");
            // The awaiter is connected to the host before StartRace, so it is already listening
            // when the race begins to talk. StartWaiting only sets the phase; the next update
            // starts the client.
            m_matchRequest->m_networkingClient = m_services.fakeServer->ConnectAwaiter(*m_matchRequest->m_matchmakingAwaiter);
            StartWaiting();
            m_services.fakeServer->StartRace();
            return;
        }
        if (reply == nullptr) throw base::ArgumentNullException("reply");
        // For the key and the service id an empty text is as bad as a missing one. The two numeric
        // ids only have to be present, so a playerId of 0 is accepted. The log line leaves the key
        // out on purpose, as it is the session's secret.
        if (!reply->key || reply->key->empty()) {
            LogError("MatchMaking Response missing 'key'. Full Response: (the reply without its key).");
            throw base::KeyNotFoundException("the key 'key' was null or empty in matchmaking response");
        }
        if (!reply->playerId) throw base::KeyNotFoundException("the key 'playerId' was not found in matchmaking response");
        if (!reply->sessionId) throw base::KeyNotFoundException("the key 'sessionId' was not found in matchmaking response");
        if (!reply->serviceId || reply->serviceId->empty())
            throw base::KeyNotFoundException("the key 'serviceId' was not found in matchmaking response");
        Log("Received the multiplayer key");

        m_pendingSession.reset();
        // Collected in a local and stored only once the service id has been parsed, since
        // ServerIdFromText works on text from outside. The SessionInfo proper is built in
        // ContinueAfterResolve, when there is an address to give it.
        ReplySession session;
        session.serverId = Quarn::Core::UDP::ProofOfIdentity::ServerIdFromText(*reply->serviceId);
        session.sessionId = *reply->sessionId;
        session.playerId = *reply->playerId;
        session.key = *reply->key;
        if (read != nullptr && read->cipherMade) {
            session.cipherMade = true;
            session.cipher = std::move(read->cipher);
        }
        // The creation time is taken when the reply is handled and passed on later, so the seconds
        // a slow look-up costs count as part of the session's age.
        session.createdAt = (m_services.sessionClock ? m_services.sessionClock : Quarn::Core::UDP::ISessionClock::System())->UnixTimeMilliseconds();
        m_replySession = std::move(session);
        // The session's port is 16 bits; the wire's is 32.
        if (reply->port && (*reply->port < 1 || *reply->port > 65535))
            throw base::ArgumentOutOfRangeException(
                {}, base::Format("the port {0} in matchmaking response is outside 1 to 65535", *reply->port));
        // Assigned even when the reply has no port, which clears the one from an earlier search;
        // ContinueAfterResolve then uses the default. The range check above is what allows the
        // later cast to 16 bits to lose nothing.
        m_replyPort = reply->port;

        std::string host = reply->host.value_or("");
        Log("Resolving IP address for host " + host);
        if (IsBlank(host)) {
            host = HostOfUrl(m_services.backendBaseUrl ? m_services.backendBaseUrl() : std::string());
            Log("host not returned in matchmaking response - falling back to resolving IP address for host " + host);
        }
        // A cancel handshake still running gives way to the new session.
        if (m_cancelRunning) {
            // Undone by hand and not through EndCancelHandshake, as only the old client is
            // concerned: the request now in m_matchRequest belongs to the search this reply
            // answers and has to stay.
            m_cancelRunning = false;
            if (m_cancelClient) m_cancelClient->Stop();
            m_cancelClient.reset();
            m_disconnectRequestHandle.reset();
            m_cancelRequest = 0;
        }
        // The look-up runs on a worker; its answer is taken by the frame (UpdateMatchmaking).
        auto state = std::make_shared<ResolveState>();
        // The state, the phase and the start time are all set before the job is posted. The limit
        // therefore counts the time the job waits for a free thread as well as the look-up itself.
        m_resolve = state;
        m_waitPhase = WaitPhase::Resolving;
        m_waitStartedAt = RealNow();
        // The resolver and the host are copied into the job, which uses nothing of the manager and
        // so can finish after the manager has gone.
        auto resolver = m_services.resolveHost;
        // The job holds the state weakly: a search that has gone (cancelled, failed at its
        // limit, replaced) is answered by no one, and the own look-ups skip a job still
        // waiting for a thread when its search goes.
        auto job = [weakState = std::weak_ptr<ResolveState>(state), resolver, host] {
            std::vector<std::string> addresses;
            // No exception may leave the job, since one that escapes a thread's function ends the
            // program. A resolver that throws, or none at all, becomes an empty answer, which
            // ContinueAfterResolve turns into a failed search.
            try {
                if (resolver) addresses = resolver(host);
            } catch (...) {
                addresses.clear();
            }
            // Locked only after the look-up, so a job stuck in the resolver does not keep the
            // state of an abandoned search alive.
            const auto answered = weakState.lock();
            if (!answered) return;
            std::lock_guard lock(answered->mutex);
            answered->addresses = std::move(addresses);
            answered->done = true;
        };
        if (m_services.runOnWorker) {
            m_services.runOnWorker(std::move(job));
        } else if (!m_lookups->Post(state, std::move(job))) {
            // A refused job will never answer, so the phase is put back before throwing; the
            // failure then goes out in this frame instead of at the look-up limit. A supplied
            // runOnWorker reports no refusal, and there only the limit ends a job that never runs.
            m_resolve.reset();
            m_waitPhase = WaitPhase::None;
            throw base::InvalidOperationException(base::Format("the host look-up was refused: {0} look-ups already waiting",
                                                               m_lookups->MostWaiting()));
        }
    } catch (const std::exception& error) {
        LogError(std::string("Exception: ") + error.what());
        OnMatchmakingFailed(std::string("Exception: ") + error.what());
    }
}

void MatchMakingManager::ContinueAfterResolve(const std::vector<std::string>& addresses, bool expired) {
    // Dropped at once, on expiry too: from here a late answer finds no state to write to.
    m_resolve.reset();
    std::optional<UDPEndpoint> endpoint;
    if (!expired) {
        // A plain IPv4 address ends the scan. An IPv4-mapped one is kept, but the scan goes on, so
        // a plain address later in the list replaces it. Other IPv6 addresses and unreadable text
        // are passed over, and a list of only those leaves no endpoint.
        for (const std::string& address : addresses) {
            int32_t port = k_defaultPort;
            if (m_replyPort) {
                port = *m_replyPort;
                Log(base::Format("Using port {0} for UDP session", port));
            } else {
                Log(base::Format("Port not returned in matchmaking response, using default: {0}", port));
            }
            MostRecentUDPPort = port;
            std::array<uint8_t, 4> v4{};
            std::array<uint8_t, 16> v6{};
            if (inet_pton(AF_INET, address.c_str(), v4.data()) == 1) {
                endpoint = UDPEndpoint::IPv4(v4, static_cast<uint16_t>(port));
                break;
            }
            if (inet_pton(AF_INET6, address.c_str(), v6.data()) == 1) {
                // The mapped form is ten zero bytes, two bytes of 0xFF, then the four IPv4 bytes.
                // With 10, 0, 0, 7 in bytes 12 to 15, the endpoint becomes the IPv4 address made
                // of those four.
                const bool mapped = std::all_of(v6.begin(), v6.begin() + 10, [](uint8_t b) { return b == 0; }) && v6[10] == 0xFF &&
                                    v6[11] == 0xFF;
                if (mapped) endpoint = UDPEndpoint::IPv4({v6[12], v6[13], v6[14], v6[15]}, static_cast<uint16_t>(port));
            }
        }
    }
    // Reached by an expired look-up, an empty answer and a list without usable addresses alike.
    // There is no client yet, so OnMatchmakingFailed takes its EndMatch branch, which also clears
    // the wait phase.
    if (!endpoint) {
        OnMatchmakingFailed("Could not resolve address as IPv4.");
        return;
    }
    try {
        if (m_replySession) {
            // Moved out and cleared, so the key and the cipher are used for one session only. The
            // secret is set before the networking client is made, and the client therefore starts
            // with a session that is complete.
            ReplySession reply = std::move(*m_replySession);
            m_replySession.reset();
            m_pendingSession = std::make_shared<SessionInfo>(Quarn::Core::UDP::ProtocolIds::QZ, QZUDPMessageFactory::c_ProtocolVersion,
                                                             reply.serverId, reply.sessionId, reply.playerId, true,
                                                             m_services.sessionClock, reply.createdAt);
            m_pendingSession->SetUpdateRequestPerSecond(5);
            if (reply.cipherMade) {
                m_pendingSession->SetSecret(std::move(reply.key), std::move(reply.cipher));
            } else {
                m_pendingSession->SetSecret(std::move(reply.key));
            }
        }
        m_pendingSession->SetIPAddress(*endpoint);
        // The callback holds a bare `this`, so the manager has to outlive the client's use of it;
        // the destructor stops the client for that reason.
        auto onError = [this](const std::string& error) { OnError(error); };
        auto* awaiter = m_matchRequest->m_matchmakingAwaiter.get();
        if (m_services.makeNetworkingClient) {
            m_matchRequest->m_networkingClient = m_services.makeNetworkingClient(awaiter, m_pendingSession, onError);
        } else {
            m_matchRequest->m_networkingClient = std::make_shared<ClientToServerNetworking>(
                awaiter, m_pendingSession, std::make_shared<Quarn::Core::UDP::KilnQuarnUDPClient>(), m_services.udpLogger,
                onError);
        }
        // The client was given the session when it was made, and GetSessionInfo reaches it through
        // the client from now on.
        m_pendingSession.reset();
        StartWaiting();
    } catch (const std::exception& error) {
        LogError(std::string("Exception: ") + error.what());
        // Only the wording of the reason depends on this: a std::system_error, which carries an
        // operating system error code, is reported as a socket failure. Either way the search
        // ends.
        const bool socket = dynamic_cast<const std::system_error*>(&error) != nullptr;
        OnMatchmakingFailed((socket ? "SocketException: " : "Exception: ") + std::string(error.what()));
    }
}

// Prepares the wait without starting the client. StepWaiting calls Start on a later update, also
// when it was StepWaiting itself that led here through ContinueAfterResolve.
void MatchMakingManager::StartWaiting() {
    m_matchRequest->m_matchmakingAwaiter->SetNetworkingClient(m_matchRequest->m_networkingClient);
    m_waitPhase = WaitPhase::Starting;
    m_waitStartedAt = RealNow();
}

void MatchMakingManager::StepWaiting() {
    if (!m_matchRequest) {
        m_waitPhase = WaitPhase::None;
        return;
    }
    if (m_waitPhase == WaitPhase::Resolving) {
        bool done = false;
        std::vector<std::string> addresses;
        {
            // The answer is copied and the lock released before going on. ContinueAfterResolve
            // resets m_resolve, and doing that inside this block would destroy the mutex while it
            // is held.
            std::lock_guard lock(m_resolve->mutex);
            done = m_resolve->done;
            if (done) addresses = m_resolve->addresses;
        }
        // The answer is looked at before the limit, so one that arrives in the very frame the
        // limit passes is still used.
        if (done) return ContinueAfterResolve(addresses, false);
        if (RealNow() - m_waitStartedAt >= m_settings.resolveTimeLimitSeconds) ContinueAfterResolve({}, true);
        return;
    }
    if (m_waitPhase == WaitPhase::Starting) {
        m_matchRequest->m_networkingClient->Start();
        m_waitPhase = WaitPhase::Waiting;
        // The clock restarts here, so the race-ready limit covers only the time since the client
        // was started and not the look-up before it.
        m_waitStartedAt = RealNow();
    }
    // A copy of the shared pointer, because calls made below can end the match and free the
    // request while the awaiter is still being used.
    auto awaiter = m_matchRequest->m_matchmakingAwaiter;
    switch (awaiter->State()) {
        case MatchmakingAwaiter::MatchmakingState::Waiting:
            awaiter->Update();
            if (awaiter->State() == MatchmakingAwaiter::MatchmakingState::Waiting) {
                if (RealNow() - m_waitStartedAt >= m_settings.raceReadyTimeLimitSeconds) {
                    m_waitPhase = WaitPhase::None;
                    LogError("MatchMakingManager::waitForMatchMake :: No race-ready message within the limit.");
                    OnMatchmakingFailed("Match making timed out waiting for the race.");
                }
                return;
            }
            // Update has moved the awaiter out of Waiting, so going round once more handles the
            // success or failure in this same frame. It goes no deeper, as the Waiting case is no
            // longer taken.
            return StepWaiting();
        case MatchmakingAwaiter::MatchmakingState::Success:
            // Cleared before the race is built: the searcher's callback runs inside
            // OnReceivedRaceReady and may start a new search, whose own phase must not be wiped
            // afterwards.
            m_waitPhase = WaitPhase::None;
            try {
                OnReceivedRaceReady();
            } catch (const std::exception& error) {
                // Checked again because the request may already be gone when the exception
                // arrives. OnMatchmakingFailed then also disposes of a race that had been created
                // before the throw.
                if (m_matchRequest && m_matchRequest->m_networkingClient) {
                    m_matchRequest->m_networkingClient->AddLog("Match making failed with exception.");
                    m_matchRequest->m_networkingClient->AddLog(error.what());
                }
                OnMatchmakingFailed(std::string("Exception: ") + error.what());
            }
            return;
        case MatchmakingAwaiter::MatchmakingState::Failure:
            m_waitPhase = WaitPhase::None;
            m_matchRequest->m_networkingClient->AddLog("Match making failed with error message from server.");
            LogError("MatchMakingManager::waitForMatchMake :: Match making failed with error message from server.");
            OnMatchmakingFailed("Match making failed with error message from server.");
            return;
    }
}

void MatchMakingManager::OnReceivedRaceReady() {
    MatchRequest& request = *m_matchRequest;
    auto message = request.m_matchmakingAwaiter->GetRaceReady();
    // Published before any check, so the state reads ConnectedToMatch from here on. Every refusal
    // below is a throw, which StepWaiting catches and turns into a failed search.
    RaceReadyMessage = message;
    const std::string trackGuid = message->TrackDataGUID.ToString();
    if (!m_services.simData || !m_services.simData->TryGetTrackData(trackGuid, request.TrackData))
        throw base::Exception(base::Format("Couldn't find ClientTrackData with the GUID or name: {0}", trackGuid));
    if (m_services.driversInSelectedLoadoutOwned && !m_services.driversInSelectedLoadoutOwned())
        throw base::Exception("The player's Selected Loadout contains drivers they do not own.");
    if (m_services.opponentFound) m_services.opponentFound();
    if (m_services.setRivalProfile) {
        // The `||` binds tighter than the `?`, so the minimum is 0 both for a GP match and when no
        // service supplies a requirement; other matches use the current series' figure.
        const int32_t minimumHighestFlags =
            request.Type == MatchmakeType::GP || !m_services.currentSeriesFlagRequirement ? 0 : m_services.currentSeriesFlagRequirement();
        m_services.setRivalProfile(message->Rival, minimumHighestFlags);
    }

    if (request.IsDebugMatch) {
        if (m_services.setupRivalMedals) m_services.setupRivalMedals(nullptr);
        if (!m_services.fakeServer) throw base::InvalidOperationException("No local race host.");
        m_race = m_services.fakeServer->CreateLocalClientRace(*this, *message, request.TrackData);
        if (m_services.setGameRace) m_services.setGameRace(m_race);
        request.m_networkingClient->SetClient(*m_race);
        m_race->Connect(request.m_networkingClient);
        // The race has taken over as the link's receiver, so the awaiter lets go of the
        // networking. The callback on the next line may free the request, and for that reason
        // nothing after it uses `request`.
        request.m_matchmakingAwaiter->SetNetworkingClient(nullptr);
        if (auto onComplete = std::exchange(request.OnComplete, nullptr)) onComplete(true);
        if (m_services.setUnresolvedRace) m_services.setUnresolvedRace(true);
        return;
    }

    if (m_services.setupRivalMedals) {
        const auto& medals = message->Rival.PlayerMedalData;
        m_services.setupRivalMedals(medals ? &*medals : nullptr);
    }

    // The race server and the backend must agree on who this player is. A reply with playerId 1
    // and a race-ready message with PlayerTeamIndex 0 stop here; a missing session is reported as
    // -1.
    SessionInfo* session = request.m_networkingClient->GetSessionInfo().get();
    if (session == nullptr || message->PlayerTeamIndex != static_cast<int32_t>(session->playerId))
        throw base::Exception(base::Format("Mismatch between RaceReady.PlayerTeamIndex: {0} and session player id: {1}",
                                           message->PlayerTeamIndex, session ? static_cast<int32_t>(session->playerId) : -1));

    // The rules and the server track are copied, so the race works on its own objects and not on
    // the track data that stays with the request.
    auto rules = std::make_shared<pitlune::GameRules>(*request.TrackData->GameRules);
    ServerRaceTeamsRequest teamsRequest;
    teamsRequest.type = request.Type;
    // Bare pointers into the message and the request, both of which stay alive throughout the
    // CreateTeamsData call.
    teamsRequest.raceReady = message.get();
    teamsRequest.track = request.TrackData.get();
    teamsRequest.featureRace = request.FeatureRace ? &*request.FeatureRace : nullptr;
    teamsRequest.difficulty = request.FeatureRaceDifficulty;
    ServerRaceTeamsServices teams = m_services.teams;
    teams.simData = m_services.simData;
    auto client = request.m_networkingClient;
    // The log function owns a share of the client, so freeing the request does not by itself free
    // the client. This is one reason why DestroyMatchRequest stops it explicitly.
    teams.networkLog = [client](std::string_view line) { client->AddLog(line); };
    std::shared_ptr<const ClientRaceTeamsData> teamsData = CreateTeamsData(teamsRequest, teams);
    if (m_services.loadoutsSupportedByLocalCardContent && !m_services.loadoutsSupportedByLocalCardContent(*teamsData))
        throw base::Exception("The sim is trying to make the client use cards that it has no content for. Aborting race.");

    Messages::RaceReady ready = *message;
    // The rival index is blanked on a copy; RaceReadyMessage keeps what the server sent.
    if (request.Type == MatchmakeType::FeatureRace) ready.RivalTeamIndex = -1;
    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*request.TrackData->ServerTrackData);
    ClientRace::TrackInfo info{serverTrack, serverTrack->weather,
                               m_services.teams.currentSeriesIndex ? m_services.teams.currentSeriesIndex() : 0};
    m_race = std::make_shared<ClientRace>(rules, ready, info, teamsData, RaceServices());
    if (request.Type == MatchmakeType::FeatureRace && request.FeatureRace && m_services.makeFeatureRace) {
        m_race->SetFeatureRace(m_services.makeFeatureRace(*m_race, *request.FeatureRace, request.FeatureRaceDifficulty));
    }
    if (m_services.setGameRace) m_services.setGameRace(m_race);
    *m_holdRaceStop = false;
    // The race gets the wrapper and the manager keeps the real client. The race is connected
    // before SetClient makes it the receiver, so the first message it is handed finds it ready to
    // send as well. The awaiter is released only after that.
    m_race->Connect(std::make_shared<RaceSessionNetworking>(client, m_holdRaceStop));
    m_raceStartWatchFrom = RealNow();
    client->SetClient(*m_race);
    request.m_matchmakingAwaiter->SetNetworkingClient(nullptr);
    // The searcher's callback may end the match, freeing the request and its session: what
    // the session log and the wager need is read before it runs.
    const MatchmakeType type = request.Type;
    const int32_t sessionId = static_cast<int32_t>(session->sessionID);
    if (auto onComplete = std::exchange(request.OnComplete, nullptr)) onComplete(true);
    LogSessionEvent(base::Format("Start session {0} in {1} vs {2}, Soft Currency: {3} Num Crates: {4}", message->PlayerTeamIndex,
                                 sessionId, message->Rival.Name, m_services.softCurrency ? m_services.softCurrency() : 0, 0));
    ApplyRaceWager(type);
    if (m_services.setUnresolvedRace) m_services.setUnresolvedRace(true);
}

void MatchMakingManager::ApplyRaceWager(MatchmakeType type) {
    if (type == MatchmakeType::FeatureRace) return;
    // Three outcomes: no wager service means 0, a service without an answer is logged and also
    // takes 0, and an amount is subtracted. With 1000 held and a wager of 250 the new balance is
    // 750. The RaceWagerTaken event goes out in all three cases.
    const std::optional<int64_t> wager = m_services.wager ? m_services.wager(type) : std::optional<int64_t>(0);
    if (!wager) {
        LogError(type == MatchmakeType::Duel ? "Can't deduct wager – Current Series is null"
                                             : "Can't deduct wager – current GP race player difficulty tier is null");
    }
    Route(pitlune::QZEventCode::RaceWagerTaken);
    if (m_services.setSoftCurrency && m_services.softCurrency)
        m_services.setSoftCurrency(m_services.softCurrency() - wager.value_or(0), k_raceEntryCurrencyChangeReason);
}

// ---- failure, cancel, watch ----

void MatchMakingManager::OnError(const std::string& error) {
    // Ends nothing itself. Forcing the session to disconnect lets the awaiter fail, and
    // StepWaiting does the teardown on an update. The client may be the caller here, so its
    // request is not freed underneath it.
    LogError(base::Format("Error in mode {0}, Matchmaking state: {1}: {2}",
                          pitlune::ToString(m_race ? m_race->GetRaceMode() : pitlune::RaceMode::None),
                          static_cast<int32_t>(GetMatchmakingState()), error));
    if (m_matchRequest && m_matchRequest->m_matchmakingAwaiter) {
        // The awaiter turns to Failure when its session is lost; a reported error ends the wait the same way.
        if (auto client = m_matchRequest->m_networkingClient; client && client->GetSessionInfo())
            client->GetSessionInfo()->ForceDisconnect();
    }
}

void MatchMakingManager::ReportInQueueIfDue() {
    // The flag is cleared before the service is called, so a service that calls back into the
    // manager cannot cause a second report.
    if (!std::exchange(m_inQueueReportDue, false)) return;
    if (m_services.matchmakingInQueue) m_services.matchmakingInQueue();
}

void MatchMakingManager::OnMatchmakingFailed(const std::string& reason) {
    ReportInQueueIfDue();
    // The callback is taken out just below, before either teardown, since both can free the
    // request that holds it. It is called as the last step, after the reports and the popup event.
    Route(pitlune::MultiplayerEventCode::MatchmakingFailed);
    LogError("MatchMakingManager::onMatchmakingFailed. " + reason);
    // The searcher hears of the failure once, after the match has gone (a callback that
    // starts a new search finds the manager free).
    std::function<void(bool)> onComplete = m_matchRequest ? std::exchange(m_matchRequest->OnComplete, nullptr) : nullptr;
    // The race server holds a player's slot until its time-out: a session that started is
    // told first, through the cancel's handshake.
    if (m_matchRequest && m_matchRequest->m_networkingClient && m_matchRequest->m_networkingClient->GetSessionInfo()) {
        m_waitPhase = WaitPhase::None;
        EndMatchDueToMatchmakingCancel();
    } else {
        EndMatch({});
    }
    ReportMatchmakingFailed(reason);
    if (m_services.setUnresolvedRace) m_services.setUnresolvedRace(false);
    Route(pitlune::QuarnUIInternalEventCode::TryClosePopup, pitlune::PopupNames::LoadingPopup);
    if (onComplete) onComplete(false);
}

void MatchMakingManager::CancelMatchmake() {
    ReportInQueueIfDue();
    if (!m_matchRequest) return;
    LogWarning("MatchMakingManager::CancelMatchmake");
    const std::string path(ToEndpoint(m_matchRequest->Type));
    // A failed abandon is only logged: the request may have been answered already, and the
    // teardown has to happen either way.
    if (!m_services.abandonFirstRequestWithURL || !m_services.abandonFirstRequestWithURL(path))
        Log("MatchMakingManager::CancelMatchmake :: Unable to abandon matchmaking request.");
    // Tested again because abandoning the request calls out of the manager, and the match may have
    // been ended from there.
    if (m_matchRequest) EndMatchDueToMatchmakingCancel();
    ReportMatchmakingFailed("User cancelled");
}

void MatchMakingManager::ReportMatchmakingFailed(const std::string& reason) const {
    if (!m_services.matchmakingFailed) return;
    // No matchmake request sent (a local match): no time spent waiting for one.
    const double since = m_lastMatchmakingTime > -1.0e8 ? Now() - m_lastMatchmakingTime : 0.0;
    // With the request sent at 120.0 and the failure at 134.5, the time reported is 14.5. Both
    // callers tear down first, so the state named here is the one left after that.
    m_services.matchmakingFailed(reason, static_cast<float>(since), StateName(GetMatchmakingState()));
}

std::string_view MatchMakingManager::StateName(State state) {
    switch (state) {
        case State::None: return "None";
        case State::CallingMatchmake: return "CallingMatchmake";
        case State::InMatchmakingQueue: return "InMatchmakingQueue";
        case State::CancellingMatchmaking: return "CancellingMatchmaking";
        case State::ConnectedToMatch: return "ConnectedToMatch";
    }
    return "None";
}

void MatchMakingManager::EndMatchDueToMatchmakingCancel() {
    m_waitPhase = WaitPhase::None;
    m_resolve.reset();
    *m_holdRaceStop = true;
    // Disposing of the race makes it stop its networking, but the hold around this line swallows
    // that stop. Without it the client would be stopped before the disconnect message below could
    // be sent.
    DestroyRaceInstance({});
    *m_holdRaceStop = false;
    std::shared_ptr<INetworkingClient> client = m_matchRequest ? m_matchRequest->m_networkingClient : nullptr;
    std::shared_ptr<Quarn::Core::UDP::MessageHandle> handle;
    if (client) handle = client->SendMessageToServerWithHandle(std::make_shared<Quarn::Core::UDP::UDPBaseDisconnectMessage>());
    // No handle means either no client, as in a search still waiting for its reply, or a message
    // the client would not send. There is nothing to wait for, so the request goes now.
    if (!handle) {
        LogError("Cancel Matchmaking Error: Could not send disconnect to server, stopping UDP client now");
        DestroyMatchRequest();
        return;
    }
    if (m_cancelRunning) {
        LogError("A previous disconnect task was still alive");
        // A second cancel of the same match finds its own client here and must not stop it, as the
        // new handshake is about to use it. Only a client left from another search is stopped.
        if (m_cancelClient && m_cancelClient != client) m_cancelClient->Stop();
    }
    // The handshake keeps the session's networking; the request stays (its state is
    // CancellingMatchmaking) until the handshake ends, unless a new search replaces it first.
    m_cancelClient = client;
    // The request is certain to exist at this point: a handle needs a client, and the client came
    // from the request.
    m_cancelRequest = m_matchRequest->Serial;
    m_disconnectRequestHandle = handle;
    m_cancelRunning = true;
    m_cancelRound = 0;
    // A negative time means no wait is set, which lets the first step through at once.
    m_cancelWaitUntil = -1.0;
    // Its first round runs now: an acknowledgement already in ends it without a wait.
    StepCancelHandshake();
}

void MatchMakingManager::EndCancelHandshake() {
    m_cancelRunning = false;
    m_disconnectRequestHandle.reset();
    if (m_cancelClient) m_cancelClient->Stop();
    m_cancelClient.reset();
    // The request is freed only if it is the one being cancelled. When a new search has replaced
    // it, the serials differ and the new request stays.
    if (m_matchRequest && m_matchRequest->Serial == m_cancelRequest) m_matchRequest.reset();
    m_cancelRequest = 0;
}

void MatchMakingManager::StepCancelHandshake() {
    if (!m_cancelRunning) return;
    // With a retry time of t, the client is updated at 0, t and 2t, and the handshake is given up
    // at 3t. The acknowledgement is looked at only in those rounds, right after the update that
    // may have brought it in.
    if (m_cancelWaitUntil >= 0.0 && Now() < m_cancelWaitUntil) return;
    // After the third wait without an acknowledgement the request goes.
    if (m_cancelRound >= k_maxDisconnectRetries) return EndCancelHandshake();
    m_cancelClient->Update();
    if (m_disconnectRequestHandle && m_disconnectRequestHandle->WasReceived()) return EndCancelHandshake();
    ++m_cancelRound;
    m_cancelWaitUntil = Now() + k_disconnectRetryTimeSeconds;
}

void MatchMakingManager::DestroyMatchRequest() {
    // Stopped explicitly because others, such as the race's wrapper and the team data's log
    // function, can still share the client after the request has gone.
    if (m_matchRequest && m_matchRequest->m_networkingClient) m_matchRequest->m_networkingClient->Stop();
    m_matchRequest.reset();
}

// Loss is a whole percentage, cut and not rounded: 109 lost of 1000 is 10.9, stored as 10, and
// passes; 12 of 100 is 12 and fails. A loss of -1 means unknown. With statistics but no packets
// yet, that -1 passes the loss test and latency alone decides; without statistics the connection
// counts as good.
MatchMakingManager::ConnectionQualityData MatchMakingManager::MeasureQuality(bool hasStatistics, int64_t lostPackets,
                                                                             int64_t totalPackets, double roundTripMs) {
    ConnectionQualityData data;
    if (hasStatistics && totalPackets > 0) {
        data.m_packetLoss = static_cast<int16_t>(std::trunc(static_cast<double>(lostPackets) / static_cast<double>(totalPackets) * 100.0));
    } else {
        data.m_packetLoss = -1;
    }
    // Clamped to what 16 bits hold before the cast. The verdict on the next line uses the
    // unclamped round trip.
    data.m_latency = static_cast<int16_t>(std::trunc(std::clamp(roundTripMs, 0.0, 32767.0)));
    data.m_isGoodConnection = !hasStatistics || (roundTripMs <= k_poorConnectionMinLatency && data.m_packetLoss < 11);
    return data;
}

void MatchMakingManager::MonitorConnectionQuality(SessionInfo& session) {
    const auto& stats = session.debugStats;
    // The first counter is widened before the addition so that the sum is made in 64 bits and
    // cannot overflow a narrower type.
    const int64_t lost = static_cast<int64_t>(stats.totalPacketsLostFromRemote.load()) + stats.totalPacketsLostToRemote.load();
    const int64_t total = static_cast<int64_t>(stats.totalPacketsSent.load()) + stats.totalPacketsReceived.load();
    const ConnectionQualityData data = MeasureQuality(session.keepDebugStats, lost, total, session.runningExponentialRTT.load());
    // Only a change between good and bad goes further; a steady connection costs the measurement
    // and nothing else.
    if (data.m_isGoodConnection == IsGoodConnection) return;
    IsGoodConnection = data.m_isGoodConnection;
    if (m_matchRequest && m_matchRequest->m_networkingClient)
        m_matchRequest->m_networkingClient->AddLog(base::Format("Connection Quality is {0}, Packet Loss is {1}, Latency is {2}",
                                                                IsGoodConnection ? "Good" : "Bad", data.m_packetLoss,
                                                                data.m_latency));
    // The message to the race is limited by the interval, the local event is not: a change that
    // comes too soon after the last message is routed to the screens without being sent.
    if (m_race && Now() - m_lastConnectionQualitySentTime > k_connectionQualitySendInterval) {
        m_lastConnectionQualitySentTime = Now();
        m_race->CmdConnectionQualityChanged(IsGoodConnection ? pitlune::ConnectionQuality::Good : pitlune::ConnectionQuality::Bad,
                                            data.m_packetLoss, data.m_latency);
    }
    Route(pitlune::MultiplayerEventCode::ConnectionQualityChange, data);
}

void MatchMakingManager::UpdateMatchmaking() {
    ReportInQueueIfDue();
    // The wait is stepped before the session is asked for, because it can create the client or
    // free the whole request. The steps after it fetch the session and the race again instead of
    // relying on earlier values.
    if (m_waitPhase != WaitPhase::None) StepWaiting();
    StepCancelHandshake();
    StepRoundupRetry();
    if (SessionInfo* session = GetSessionInfo()) {
        const auto state = session->GetState();
        if (state != SessionInfo::SessionConnectionState::Disconnected) {
            // A closed session counts as lost only if something was once received on it and a race
            // is held that has not finished. During a cancel the race is already gone, so the
            // session closing then is not taken for a lost match.
            MonitorConnectionQuality(*session);
        } else if (session->timeLastReceived.load() > 0 && m_race && m_race->GetRaceMode() != pitlune::RaceMode::Finished) {
            HandleDisconnection();
        }
    }
    WatchRaceStart();
    if (m_race) m_race->Update(0.0f);
}

// A live race that never leaves mode None (its qualifying results were dropped, or never came)
// is ended at the limit through the error path, then as a lost session: the round-up is fetched
// and the unresolved flag cleared, as for a server that went away. The session watch above does
// not count this side's own cut as lost, so the watch hands the match over itself.
void MatchMakingManager::WatchRaceStart() {
    // A negative time means the watch is off. It is set in OnReceivedRaceReady for server races
    // only, and DestroyRaceInstance switches it off along with the race.
    if (m_raceStartWatchFrom < 0.0) return;
    if (!m_race || m_race->GetRaceMode() != pitlune::RaceMode::None) {
        m_raceStartWatchFrom = -1.0;
        return;
    }
    if (RealNow() - m_raceStartWatchFrom < m_settings.raceStartTimeLimitSeconds) return;
    // Switched off before the two calls, so the limit is acted on once for each race.
    m_raceStartWatchFrom = -1.0;
    OnError("The race did not start within the limit.");
    HandleDisconnection();
}

void MatchMakingManager::HandleDisconnection() {
    // The reports and events below run code outside the manager, which may lead back here. The
    // flag makes such a call do nothing, so the loss is reported once.
    if (m_isDisconnecting) {
        Log("Discarding extra request to HandleDisconnection as we are already disconnecting.");
        return;
    }
    m_isDisconnecting = true;
    const pitlune::RaceMode mode = m_race ? m_race->GetRaceMode() : pitlune::RaceMode::None;
    // A race under way is reported as the rival's win. One still in None has no result to report:
    // the unresolved race is handed to its service and the flag cleared. Any other mode, such as
    // Finished, needs neither.
    switch (mode) {
        case pitlune::RaceMode::Qualifying:
        case pitlune::RaceMode::QualifyingEndCountdown:
        case pitlune::RaceMode::RaceCountdown:
        case pitlune::RaceMode::Race: ReportRaceLost("disconnected"); break;
        case pitlune::RaceMode::None:
            if (m_race && m_services.unresolvedRace) m_services.unresolvedRace();
            if (m_services.setUnresolvedRace) m_services.setUnresolvedRace(false);
            break;
        default: break;
    }
    LogError("MatchMakingManager::HandleDisconnection. Race mode: " + std::string(pitlune::ToString(mode)));
    // The logs are written before EndMatch, which stops the client and frees the request.
    if (m_matchRequest && m_matchRequest->m_networkingClient) {
        m_matchRequest->m_networkingClient->AddLog("Disconnected from Match, race mode: " + std::string(pitlune::ToString(mode)));
        m_matchRequest->m_networkingClient->WriteLogs();
    }
    Route(pitlune::MultiplayerEventCode::DisconnectedFromMatch);
    EndMatch({});
    // The winnings go to an empty callback; what remains of the round-up is its side effect,
    // storing the new last match id. The race has gone by now, so rewards for the winner only come
    // out as not earned.
    RequestRoundup([](const RaceWinnings&) {}, {});
    m_isDisconnecting = false;
}

void MatchMakingManager::HandleRebootDuringRace() {
    ReportRaceLost("forcedreboot");
    EndMatch({});
}

// Calls the supplied raceComplete itself and not the wrapped one from RaceServices, so it has to
// clear the unresolved flag on its own.
void MatchMakingManager::ReportRaceLost(std::string_view reason) {
    if (m_services.raceServices.raceComplete) m_services.raceServices.raceComplete(reason, pitlune::RaceResult::RivalWon);
    if (m_services.setUnresolvedRace) m_services.setUnresolvedRace(false);
    if (m_services.raceDisconnected) m_services.raceDisconnected();
}

ClientRaceServices MatchMakingManager::RaceServices() const {
    ClientRaceServices services = m_services.raceServices;
    // The race's own report of its finish resolves it, as the lost session's report does.
    services.raceComplete = [report = m_services.raceServices.raceComplete, resolve = m_services.setUnresolvedRace](
                                std::string_view reason, pitlune::RaceResult result) {
        if (report) report(reason, result);
        if (resolve) resolve(false);
    };
    return services;
}

void MatchMakingManager::WriteLogs() {
    if (m_matchRequest && m_matchRequest->m_networkingClient) m_matchRequest->m_networkingClient->WriteLogs();
}

// ---- round-up and end ----

void MatchMakingManager::WaitForWinnings(std::function<void(const RaceWinnings&)> callback,
                                         std::function<void(int64_t, const std::string&)> onFailure) {
    // No delay: the request goes on the next frame.
    m_roundupRetry = RoundupRetry{RealNow(), std::move(callback), std::move(onFailure)};
}

void MatchMakingManager::StepRoundupRetry() {
    if (!m_roundupRetry || RealNow() < m_roundupRetry->at) return;
    RoundupRetry retry = std::move(*m_roundupRetry);
    // Cleared before the request is sent, because a reply that comes straight back may store a new
    // retry through HandleRoundup, and a later reset would erase it.
    m_roundupRetry.reset();
    RequestRoundup(std::move(retry.callback), std::move(retry.onFailure));
}

void MatchMakingManager::RequestRoundup(std::function<void(const RaceWinnings&)> callback,
                                        std::function<void(int64_t, const std::string&)> onFailure) {
    Log("Requesting RaceRoundup Endpoint. Expecting match ID to change, was '" +
        (m_services.lastMatchId ? m_services.lastMatchId() : std::string()) + "' before.");
    if (!m_services.sendRequest) return;
    MatchMakingRequest request;
    request.endpoint = std::string(k_raceRoundupEndpoint);
    request.method = "GET";
    // The crates are listed when the request is made and travel with it, so the comparison in
    // HandleRoundup does not depend on what is held when the reply arrives.
    std::vector<std::string> held = m_services.heldCrateRecords ? m_services.heldCrateRecords() : std::vector<std::string>{};
    request.onSuccess = [this, held = std::move(held), callback, onFailure](const std::string& replyJson) {
        HandleRoundup(replyJson, held, callback, onFailure);
    };
    request.onFailure = [this, onFailure](int64_t status, const std::string& message) {
        LogError(base::Format("Error ({0}) getting match winnings: {1}", status, message));
        if (onFailure) onFailure(status, message);
    };
    m_services.sendRequest(std::move(request));
}

void MatchMakingManager::HandleRoundup(const std::string& replyJson, const std::vector<std::string>& heldCrates,
                                       const std::function<void(const RaceWinnings&)>& callback,
                                       const std::function<void(int64_t, const std::string&)>& onFailure) {
    std::shared_ptr<pitlune::RaceRoundupResponse> reply;
    try {
        reply = base::ReadWire<pitlune::RaceRoundupResponse>(replyJson, "RaceRoundupResponse");
    } catch (const std::exception& error) {
        LogError(base::Format("Error ({0}) getting match winnings: {1}", 0, error.what()));
        if (onFailure) onFailure(0, error.what());
        return;
    }
    const std::string matchId = reply->lastMatchId.value_or("");
    Log("Received RaceRoundup Endpoint: lastMatchId = '" + matchId + "'");
    const std::string previous = m_services.lastMatchId ? m_services.lastMatchId() : std::string();
    // An unchanged id means the backend has not closed the match yet. With 2 retries left, the
    // first two such replies each schedule another request, and the third is taken as it is.
    if (matchId == previous && m_getWinningsRetriesRemaining > 0) {
        LogError(base::Format("LastMatchID has not been updated, {0} retries remaining", m_getWinningsRetriesRemaining));
        --m_getWinningsRetriesRemaining;
        m_roundupRetry = RoundupRetry{RealNow() + k_getWinningsRetryDelaySeconds, callback, onFailure};
        return;
    }
    // Stored only once a reply is accepted; during the retries the old id has to stay, since it is
    // what each reply is compared with.
    if (m_services.setLastMatchId) m_services.setLastMatchId(matchId);
    m_getWinningsRetriesRemaining = 0;
    RaceWinnings winnings;
    // A reply without a user falls back to the amount from before the match, so the change comes
    // out as 0.
    const int64_t post = reply->user ? reply->user->softCurrency : m_preMatchSoftCurrency;
    Log(base::Format("Post match soft currency {0}", post));
    winnings.CurrencyChange = post - m_preMatchSoftCurrency;
    Log(base::Format("Currency change {0}", winnings.CurrencyChange));
    if (const auto& rewards = reply->gpLoadoutChallengeRewards) {
        // A reward for the winner only needs both the win and the completed challenge, and the win
        // is known only while the race is still held. Without a race the result is taken as a draw
        // and neither side earns it. Other rewards depend on completion alone.
        if (rewards->winnerOnly) {
            const pitlune::RaceResult result = m_race ? m_race->GetServerRaceResult() : pitlune::RaceResult::Draw;
            winnings.PlayerEarnedLoadoutChallengeReward =
                m_race && result == pitlune::RaceResult::PlayerWon && reply->gpLoadoutChallengePlayerCompleted;
            winnings.RivalEarnedLoadoutChallengeReward =
                m_race && result == pitlune::RaceResult::RivalWon && reply->gpLoadoutChallengeRivalCompleted;
        } else {
            winnings.PlayerEarnedLoadoutChallengeReward = reply->gpLoadoutChallengePlayerCompleted;
            winnings.RivalEarnedLoadoutChallengeReward = reply->gpLoadoutChallengeRivalCompleted;
        }
        if (rewards->rewards)
            for (const auto& reward : *rewards->rewards)
                if (reward) winnings.Rewards.push_back(*reward);
    }
    // The reply lists every crate held after the race: those held before it are not won.
    if (reply->crates)
        for (const auto& crate : *reply->crates) {
            if (!crate) continue;
            std::string id = crate->id.value_or("");
            // With a and b held before and a, b and c in the reply, only c is added to the prizes.
            if (std::find(heldCrates.begin(), heldCrates.end(), id) == heldCrates.end()) winnings.CratePrizes.push_back(std::move(id));
        }
    if (callback) callback(winnings);
}

void MatchMakingManager::EndMatch(std::function<void()> trackUnloaded) {
    ReportInQueueIfDue();
    m_waitPhase = WaitPhase::None;
    m_resolve.reset();
    // The race goes before the request, so its Dispose can still use the networking that
    // DestroyMatchRequest then stops. A cancel handshake in progress is left to run.
    DestroyRaceInstance(std::move(trackUnloaded));
    DestroyMatchRequest();
}

void MatchMakingManager::DestroyRaceInstance(std::function<void()> trackUnloaded) {
    m_raceStartWatchFrom = -1.0;
    if (m_services.fakeServer) m_services.fakeServer->AbortRace();
    // Without a race there is no track to unload, and `trackUnloaded` is not called.
    if (!m_race) return;
    // A forfeit is the player's loss, reported to the race server: no result is left owed (the
    // race never finishes on the phone, so its finish does not resolve it).
    if (m_race->DidPlayerForfeit && m_services.setUnresolvedRace) m_services.setUnresolvedRace(false);
    m_race->Dispose();
    // The local pointer keeps the race alive to the end of this function, while m_race is already
    // null for any code the unloading calls.
    auto race = std::move(m_race);
    m_race.reset();
    auto clear = [this, trackUnloaded = std::move(trackUnloaded)] {
        if (m_services.setGameRace) m_services.setGameRace(nullptr);
        if (trackUnloaded) trackUnloaded();
    };
    // The unloader decides when `clear` runs, possibly some frames later, so the game keeps its
    // pointer to the race until the track has gone. With no unloader it is cleared at once.
    if (m_services.unloadTrack) {
        m_services.unloadTrack(clear);
    } else {
        clear();
    }
}

void MatchMakingManager::SetupFakeNetworking() {
    if (m_services.fakeServer && m_race) m_services.fakeServer->Connect(*m_race);
}

// Together with SetFakeServer this lets the two be set in either order: whichever comes second
// passes the sim data on. Here a null is passed on as well; there it is not.
void MatchMakingManager::SetSimData(SimDataManager* simData) {
    m_services.simData = simData;
    if (m_services.fakeServer) m_services.fakeServer->SetSimData(simData);
}

void MatchMakingManager::SetFakeServer(FakeServer* fakeServer) {
    m_services.fakeServer = fakeServer;
    if (fakeServer && m_services.simData) fakeServer->SetSimData(m_services.simData);
}

bool MatchMakingManager::CreateEasyMatch(const pitlune::LocalRaceConfig& raceConfig,
                                         const pitlune::LocalRaceConfig::Modifiers& modifiers) {
    Log("Creating an easy match from '" + raceConfig.name + "'");
    // The lambda captures by reference, which holds because CreateLocalMatch calls it before
    // returning and does not store it. The functions below depend on the same.
    return CreateLocalMatch([&](FakeServer& host) { return host.CreateEasyRace(raceConfig, modifiers); }, true);
}

bool MatchMakingManager::CreateFTUEMatch(const pitlune::LocalRaceConfig& raceConfig, int32_t laps) {
    Log("Creating the practice match from '" + raceConfig.name + "'");
    return CreateLocalMatch([&](FakeServer& host) { return host.CreateTutorialRace(raceConfig, laps); }, false);
}

bool MatchMakingManager::CreateTrackTestingMatch(const FakeServer::TrackTest& test) {
    Log("Creating a track test on '" + (test.track ? test.track->TrackDataGuid() : std::string("no track")) + "', seed " +
        std::to_string(test.seed));
    return CreateLocalMatch([&](FakeServer& host) { return host.CreateTrackTestRace(test); }, false);
}

bool MatchMakingManager::TryCreateLocalServerFeatureRace(const FeatureRaceSelection& featureRace,
                                                         FeatureRaceDifficultyType difficulty, bool isDebugRace) {
    std::optional<FakeServer::LocalFeatureRace> local =
        m_services.localFeatureRace ? m_services.localFeatureRace(featureRace, difficulty) : std::nullopt;
    // Returns before CreateLocalMatch, so when no local version of the race exists, a match
    // already held is left untouched.
    if (!local) return false;
    local->isDebug = isDebugRace;
    return CreateLocalMatch([&](FakeServer& host) { return host.CreateFeatureRace(*local); }, false, &featureRace, difficulty);
}

bool MatchMakingManager::CreateLocalMatch(const std::function<FakeServer::EasyRace(FakeServer&)>& make, bool easy,
                                          const FeatureRaceSelection* featureRace, FeatureRaceDifficultyType difficulty) {
    // Set before the host is checked, so it stays true even if no race can be made, and nothing in
    // this function sets it back; later searches are local until the mode changes.
    IsLocalMatch = true;
    // A match still held (a race not ended) goes first: one race at a time.
    if (m_matchRequest || m_race) EndMatch({});
    FakeServer* host = m_services.fakeServer;
    if (!host) {
        LogError("Exception: No local race host for the easy match.");
        return false;
    }
    host->DestroyRace();
    m_preMatchSoftCurrency = m_services.softCurrency ? m_services.softCurrency() : 0;
    m_getWinningsRetriesRemaining = 0;
    // The match request the race screens read the track from; its networking is the host's link.
    m_matchRequest = std::make_unique<MatchRequest>(featureRace ? MatchmakeType::FeatureRace : MatchmakeType::Duel, true,
                                                    ++m_lastRequestSerial);
    if (featureRace) {
        m_matchRequest->FeatureRace = *featureRace;
        m_matchRequest->FeatureRaceDifficulty = difficulty;
    }
    try {
        FakeServer::EasyRace local = make(*host);
        // No awaiter and no wait phase are used here: the track and the race-ready message come
        // straight from the host, and once the link is set the state reads ConnectedToMatch.
        m_matchRequest->TrackData = local.track;
        RaceReadyMessage = std::make_shared<Messages::RaceReady>(local.ready);
        if (m_services.setupRivalMedals) m_services.setupRivalMedals(nullptr);
        m_race = std::move(local.race);
        // The race's challenges before its first message: the host's first tick sends their init.
        if (featureRace && m_services.makeFeatureRace) m_race->SetFeatureRace(m_services.makeFeatureRace(*m_race, *featureRace, difficulty));
        if (m_services.setGameRace) m_services.setGameRace(m_race);
        // The race is connected to the host before StartRace, so the host's first messages have a
        // receiver.
        SetupFakeNetworking();
        m_matchRequest->m_networkingClient = host->Link();
        host->StartRace();
        if (!easy) return true;
        // Both sides are told: the host's race through its flag, the client's race through the
        // index the host picked.
        if (host->Race()) host->Race()->IsEasyRace = true;
        m_race->SetEasyRace(host->EasyRaceIndex());
        return true;
    } catch (const std::exception& error) {
        LogError(std::string("Exception: ") + error.what());
        // Clears whatever had been built before the throw, including the request made above. The
        // caller hears only the false; no matchmaking failure is reported.
        EndMatch({});
        return false;
    }
}

}  // namespace QZSimulation

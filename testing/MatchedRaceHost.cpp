#include "testing/MatchedRaceHost.h"

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/codec/SimulationInstanceSignal.h"

#include <httplib.h>

namespace pitlune::testing {

namespace {

// "https://127.0.0.1:<port>/" -> 127.0.0.1 and the port.
std::pair<std::string, int> HostAndPort(const std::string& url) {
    std::string rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find('/'));
    const std::size_t colon = rest.rfind(':');
    return {rest.substr(0, colon), std::stoi(rest.substr(colon + 1))};
}

}  // namespace

MatchedRaceHost::MatchedRaceHost(MatchedRaceHostSettings settings)
    : m_settings(std::move(settings)), m_host(k_serviceId, m_log) {
    if (!m_settings.clock) throw base::ArgumentNullException("clock");
}

MatchedRaceHost::~MatchedRaceHost() { StopAll(); }

std::optional<FixtureGame::RaceAllocation> MatchedRaceHost::Allocate(const std::string&, const std::string& path,
                                                                     const nlohmann::json&) {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return std::nullopt;
    auto match = std::make_unique<Match>();
    match->matchId = base::Guid::NewGuid().ToString();
    match->key = base::Guid::NewGuid().ToString();
    LiveRaceOptions options = m_settings.race;
    options.players = 1;
    options.secrets = {match->key};
    if (path == "api/game/featureraces/matchmake") options.featureRacePayload = m_settings.featureRacePayload;
    auto init = LiveRaceInit::Build(m_settings.designFolder, options, m_log);
    init.matchId = match->matchId;
    std::string base = m_settings.backendBaseUrl;
    if (!base.empty() && base.back() == '/') base.pop_back();
    init.ClusterUrl = base + "/match/" + match->matchId;
    const uint8_t raceId = m_nextRaceId++;
    match->race = std::make_unique<LiveServerRace>(init, raceId, m_settings.clock);
    match->race->Race().SetServiceToken(m_settings.serviceToken);
    const std::size_t route = m_host.PlayerCount();
    m_host.Attach(match->race->Networking());
    FixtureGame::RaceAllocation allocation;
    allocation.host = "127.0.0.1";
    allocation.port = m_host.PlayerEndpoint(route).port;
    allocation.sessionId = raceId;
    allocation.playerId = 0;
    allocation.serviceId = k_serviceId;
    allocation.key = match->key;
    allocation.matchId = match->matchId;
    m_matches.push_back(std::move(match));
    return allocation;
}

void MatchedRaceHost::Step() {
    std::vector<Match*> matches;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) return;
        for (const auto& match : m_matches) matches.push_back(match.get());
    }
    for (Match* match : matches) {
        match->race->Step();
        PerformSignals(*match);
    }
}

void MatchedRaceHost::PerformSignals(Match& match) {
    for (const auto& signal : match.race->Race().ReceiveSignals()) {
        const auto* request = dynamic_cast<const Quarn::Core::UDP::SimulationInstanceSignalHttpRequest*>(signal.get());
        if (request == nullptr) continue;  // metrics go nowhere here
        const auto [host, port] = HostAndPort(request->url);
        httplib::SSLClient client(host, port);
        client.set_ca_cert_path(m_settings.caFile.c_str());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        httplib::Headers headers;
        for (const auto& [name, value] : request->headers) headers.emplace(name, value);
        const std::string path = request->url.substr(request->url.find('/', request->url.find("://") + 3));
        auto reply = client.Post(path, headers, request->httpRequestBody, "application/json");
        ++m_signalsPosted;
        auto response = std::make_shared<Quarn::Core::UDP::SimulationInstanceSignalHttpResponse>();
        response->type = Quarn::Core::UDP::SimulationInstanceSignalTypes::HttpResponse;
        response->requestId = request->requestId;
        response->statusCode = reply ? reply->status : 0;
        response->responseBody = reply ? reply->body : std::string();
        match.race->Race().SendSignal(response);
    }
}

void MatchedRaceHost::StopAll() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_host.Stop();
}

std::size_t MatchedRaceHost::RaceCount() const {
    std::lock_guard lock(m_mutex);
    return m_matches.size();
}

LiveServerRace& MatchedRaceHost::Race(std::size_t index) {
    std::lock_guard lock(m_mutex);
    return *m_matches.at(index)->race;
}

const std::string& MatchedRaceHost::MatchId(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_matches.at(index)->matchId;
}

}  // namespace pitlune::testing
